#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class SpriteRenderer;
}  // namespace engine

// Tints every sprite below its object with one colour while that colour changes.
class CutsceneColorAllChildren : public engine::Component {
  PF_OBJECT(CutsceneColorAllChildren, engine::Component)

 public:
  static void DeclareFields(engine::Fields<CutsceneColorAllChildren>& f);
  engine::Color color = engine::Color::white();

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Color m_LastColor = engine::Color::clear();
  std::vector<engine::Ref<engine::SpriteRenderer>> m_SpriteRenderers;
};
