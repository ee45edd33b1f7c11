/*
 * Both mirrors pass the incoming direction and their own slope sign to LightBeams::MirrorTurn, so
 * a boulder and a weight with the same sign bend a beam alike. The weight also posts a sound when
 * it is told that a beam is reflected or has become inactive.
 */
#include "game/puzzles/light_beam_pushables.h"

#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"

PF_REGISTER_TYPE(BoulderActorReflector, "Project.BoulderActorReflector", BoulderActor)
PF_REGISTER_TYPE(PushableWeightActorReflector, "Project.PushableWeightActorReflector", PushableWeightActor)

void BoulderActorReflector::DeclareFields(engine::Fields<BoulderActorReflector>& f) {
  f.Add("m_SlopeSign", &BoulderActorReflector::m_SlopeSign);
}

MapNodeDirection BoulderActorReflector::ReflectIncomingDir(MapNodeDirection direction) const {
  return LightBeams::MirrorTurn(direction, m_SlopeSign);
}

void PushableWeightActorReflector::DeclareFields(engine::Fields<PushableWeightActorReflector>& f) {
  f.Add("m_SlopeSign", &PushableWeightActorReflector::m_SlopeSign)
      .Add("m_ReflectSfx", &PushableWeightActorReflector::m_ReflectSfx)
      .Add("m_StopReflectSfx", &PushableWeightActorReflector::m_StopReflectSfx);
}

MapNodeDirection PushableWeightActorReflector::ReflectIncomingDir(MapNodeDirection direction) const {
  return LightBeams::MirrorTurn(direction, m_SlopeSign);
}

// Emitter and direction are ignored, so every notification posts the sound, even while a beam from
// another emitter is already being reflected.
void PushableWeightActorReflector::NotifyBeamReflection(LightBeamEmitterActor*, MapNodeDirection) {
  ActorUtils::PostSound(m_ReflectSfx);
}

void PushableWeightActorReflector::NotifyBeamInactive(LightBeamEmitterActor*) {
  ActorUtils::PostSound(m_StopReflectSfx);
}
