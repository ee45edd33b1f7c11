#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class GameObject;
class ParticleSystem;
}  // namespace engine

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
