#pragma once
// ParticleSystem: a small emitter of coloured squares (or of a sprite). Particles are born at
// `emissionRate` per second (plus bursts from Emit) within `coneAngle` degrees of the object's
// up direction, move at `startSpeed` under `gravity`, fade from `startColor` to `endColor` over
// their `lifetime` and die. The pool is sized once to `maxParticles`: steady emission allocates
// nothing. Play, Pause, Stop and Simulate drive it; paused it neither moves nor emits.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/runtime/sprite_renderer.h"

namespace engine {

class ParticleSystem : public Drawable {
  PF_OBJECT(ParticleSystem, Drawable)

 public:
  float emissionRate = 10;  // particles per second
  float lifetime = 1;  // seconds
  float startSpeed = 1;  // world units per second
  float startSize = 0.1f;  // world units
  float endSize = -1;  // below 0: the start size all life long
  float coneAngle = 30;  // degrees either side of the object's up direction
  Vector2 gravity{0, 0};
  Color startColor = Color::white();
  Color endColor = Color::white();
  int maxParticles = 1000;
  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;  // seconds of emission when not looping
  uint32_t randomSeed = 1;
  bool simulateInWorldSpace = true;
  std::string spriteSheet, spriteName;  // optional: particles show this sprite

  struct Particle {
    Vector2 position, velocity;
    float age = 0, life = 1;
  };

  void Play();
  void Pause();
  // Stops emitting; with `clear` the living particles go too.
  void Stop(bool clear = false);
  void Clear();
  // Advances by `seconds` at once (in steps no longer than 1/30 s), as if that much time had
  // passed; `restart` clears and starts over first.
  void Simulate(float seconds, bool restart = false);
  // Emits `count` particles now (up to the pool's room).
  void Emit(int count);
  // Emits one particle at a point of the object's local space (up to the pool's room).
  void EmitAt(Vector3 localPosition);

  bool IsPlaying() const { return m_Playing && !m_Paused; }
  bool IsPaused() const { return m_Paused; }
  bool IsEmitting() const { return m_Playing && !m_Stopped; }
  int ParticleCount() const { return static_cast<int>(m_Count); }
  const Particle& GetParticle(int i) const { return m_Particles[static_cast<size_t>(i)]; }
  float Time() const { return m_Time; }
  Color ColorAt(float ageFraction) const;

  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  static void DeclareFields(Fields<ParticleSystem>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Step(float dt);
  void EnsurePool();
  float Random01();

  std::vector<Particle> m_Particles;
  size_t m_Count = 0;
  std::vector<Vertex> m_Vertices;
  std::vector<uint32_t> m_Indices;
  SpriteReference m_Sprite;
  float m_Time = 0, m_EmitDebt = 0;
  uint32_t m_Rng = 1;
  bool m_Playing = false, m_Paused = false, m_Stopped = false;
};

}  // namespace engine
