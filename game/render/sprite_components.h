#pragma once
// Small authored helpers of decoration sprites: frame animation of a sprite or a sprite mask,
// sprite matching, switching a sprite off while it is transparent, scaling by alpha, tinting a
// whole branch, and a random sprite for tile templates. They keep no game state.

#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class GameObject;
class ParticleSystem;
class SpriteMask;
class SpriteRenderer;
class Tilemap;
enum class SpriteMaskInteraction : uint8_t;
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
  float m_Wait = 0;       // seconds until the next frame shows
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

class DisableSpriteRendererIfAlphaZero : public engine::Component {
  PF_OBJECT(DisableSpriteRendererIfAlphaZero, engine::Component)

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};

class ScaleSpriteByAlpha : public engine::Component {
  PF_OBJECT(ScaleSpriteByAlpha, engine::Component)

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  float m_LastAlpha = 0;
};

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

class SpriteMaskMatchSprite : public engine::Component {
  PF_OBJECT(SpriteMaskMatchSprite, engine::Component)

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteMask> m_SpriteMask;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};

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

// Drops one particle at a time at each of its active sub-objects in turn (in a shuffled order),
// as often as its emitter's rate asks. Without sub-objects or without a rate it drops nothing.
class EmitParticlesFromTransforms : public engine::Component {
  PF_OBJECT(EmitParticlesFromTransforms, engine::Component)

 public:
  engine::Vector3 m_SpawnVariance{0.4f, 0.4f, 0};
  static void DeclareFields(engine::Fields<EmitParticlesFromTransforms>& f);

  size_t emitterCount() const { return m_Emitters.size(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> m_Emitters;
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;
  size_t m_ActiveEmitter = 0;
  float m_Rate = 0;  // seconds between drops; 0 for none
  float m_Wait = 0;
  bool m_SkipFrame = false;  // a drop waits one frame before its next wait starts
};

// Authored size range of particles by depth; it only keeps its emitter.
class ParticleSizeByZPos : public engine::Component {
  PF_OBJECT(ParticleSizeByZPos, engine::Component)

 public:
  float m_RangeMin = 0, m_RangeMax = 1;
  float m_sizeMin = 0, m_sizeMax = 0;
  static void DeclareFields(engine::Fields<ParticleSizeByZPos>& f);

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;
};

class DestroyOnEnable : public engine::Component {
  PF_OBJECT(DestroyOnEnable, engine::Component)

 protected:
  void OnEnable() override;
};
