/*
 * Declares a component that follows another renderer's sprite: targetSprite is the authored
 * source, while m_SpriteRenderer is the destination, looked up on the component's own object in
 * Awake.
 */
#pragma once

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class SpriteRenderer;
}  // namespace engine

// Shows the sprite its target renderer shows.
class SpriteMatchSprite : public engine::Component {
  PF_OBJECT(SpriteMatchSprite, engine::Component)

 public:
  static void DeclareFields(engine::Fields<SpriteMatchSprite>& f);
  engine::Ref<engine::SpriteRenderer> targetSprite;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};
