#pragma once

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
class SpriteMask;
class SpriteRenderer;
}  // namespace engine

// Gives its sprite mask the sprite its sprite renderer shows.
class SpriteMaskMatchSprite : public engine::Component {
  PF_OBJECT(SpriteMaskMatchSprite, engine::Component)

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteMask> m_SpriteMask;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};
