#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class SpriteMask;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

// Shows its sprites one after another at a fixed rate. Without sprites, or at a rate of 0 or
// less, it shows nothing new.
class AnimateSpriteRenderer : public engine::Component {
  PF_OBJECT(AnimateSpriteRenderer, engine::Component)

 public:
  static void DeclareFields(engine::Fields<AnimateSpriteRenderer>& f);
  std::vector<const engine::Sprite*> m_SpriteAnimation;
  int m_FramesPerSecond = 12;

  int nextFrame() const { return m_Count; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  float m_animSpeed = 0;  // seconds per frame
  float m_Wait = 0;  // seconds until the next frame shows
  int m_Count = 0;
};

// The same for a sprite mask; it runs only while enabled and starts its wait again when enabled.
class AnimateSpriteMask : public engine::Component {
  PF_OBJECT(AnimateSpriteMask, engine::Component)

 public:
  static void DeclareFields(engine::Fields<AnimateSpriteMask>& f);
  std::vector<const engine::Sprite*> m_SpriteAnimation;
  int m_FramesPerSecond = 12;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteMask> m_SpriteMask;
  float m_animSpeed = 0;
  float m_Wait = 0;
  int m_Count = 0;
};
