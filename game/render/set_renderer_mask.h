#pragma once

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class SpriteRenderer;
class Tilemap;
enum class SpriteMaskInteraction : uint8_t;
}  // namespace engine

// Sets how its sprite meets sprite masks, for authored events.
class SetRendererMask : public engine::Component {
  PF_OBJECT(SetRendererMask, engine::Component)

 public:
  static void DeclareFields(engine::Fields<SetRendererMask>& f);
  void SetNone();
  void SetVisibleInsideMask();
  void SetVisibleOutsideMask();

  engine::Ref<engine::Tilemap> m_TilemapRenderer;  // optional: masked along with the sprite

 protected:
  void Awake() override;

 private:
  void Set(engine::SpriteMaskInteraction interaction);
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};
