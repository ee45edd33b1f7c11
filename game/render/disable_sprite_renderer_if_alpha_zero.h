#pragma once

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

// Switches its sprite renderer off while the sprite is fully transparent, and on again.
class DisableSpriteRendererIfAlphaZero : public engine::Component {
  PF_OBJECT(DisableSpriteRendererIfAlphaZero, engine::Component)

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};
