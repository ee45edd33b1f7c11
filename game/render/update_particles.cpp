/*
 * Looks up the particle system on its own object once, on waking, then advances it by a constant
 * step on each fixed-framerate tick.
 */
#include "game/render/update_particles.h"

#include "engine/runtime/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_DEFINE_TYPE(UpdateParticles, "Project.UpdateParticles", FixedFramerateBehaviour)

void UpdateParticles::Awake() { m_ParticleSystem = GetComponent<engine::ParticleSystem>(); }

void UpdateParticles::FixedFramerateUpdate() {
  if (engine::ParticleSystem* particles = m_ParticleSystem.Get()) particles->Simulate(1.0f / FRAMES_PER_SECOND);
}
