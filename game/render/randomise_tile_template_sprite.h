#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
struct Sprite;
}  // namespace engine

// Shows a random sprite of all but the last of `sprites` whenever the object has moved.
class RandomiseTileTemplateSprite : public engine::Component {
  PF_OBJECT(RandomiseTileTemplateSprite, engine::Component)

 public:
  std::vector<const engine::Sprite*> sprites;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Vector3 m_LastPosition;
};
