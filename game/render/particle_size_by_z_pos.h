#pragma once

#include <cstdint>

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class ParticleSystem;
}  // namespace engine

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
