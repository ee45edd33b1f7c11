#pragma once

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

// Scales its object with its sprite's alpha.
class ScaleSpriteByAlpha : public engine::Component {
  PF_OBJECT(ScaleSpriteByAlpha, engine::Component)

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  float m_LastAlpha = 0;
};
