#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"
#include "game/render/fixed_framerate_behaviour.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

// Ticks its particle emitter at the 60-a-second step.
class UpdateParticles : public FixedFramerateBehaviour {
  PF_OBJECT(UpdateParticles, FixedFramerateBehaviour)

 protected:
  void Awake() override;
  void FixedFramerateUpdate() override;

 private:
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;
};
