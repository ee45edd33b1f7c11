/*
 * Registers the four authored floats as named fields and looks up, once in Awake, the particle
 * system on the same object.
 */
#include "game/render/particle_size_by_z_pos.h"

#include "engine/runtime/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(ParticleSizeByZPos, "Project.ParticleSizeByZPos", engine::Component)

void ParticleSizeByZPos::DeclareFields(engine::Fields<ParticleSizeByZPos>& f) {
  // Keys repeat the members' exact spelling, including the capital R and the small s.
  f.Add("m_RangeMin", &ParticleSizeByZPos::m_RangeMin)
      .Add("m_RangeMax", &ParticleSizeByZPos::m_RangeMax)
      .Add("m_sizeMin", &ParticleSizeByZPos::m_sizeMin)
      .Add("m_sizeMax", &ParticleSizeByZPos::m_sizeMax);
}

void ParticleSizeByZPos::Awake() { m_ParticleSystem = GetComponent<engine::ParticleSystem>(); }
