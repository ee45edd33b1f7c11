#pragma once
// Pushables that are mirrors: a boulder or a weight the player pushes into a beam. A beam met on one
// of the pushable's blocking faces stops there; met on any other face it leaves by a quarter turn
// (the mirror's slope sign, as for the mirrors printed on the paper). The boulder is silent; the
// weight plays its sounds as a beam starts and stops passing it. Both are saved as pushables.

#include <string>

#include "game/actors/pushable_actor.h"
#include "game/puzzles/light_beam.h"

class BoulderActorReflector : public BoulderActor, public ILightBeamReflector {
  PF_OBJECT(BoulderActorReflector, BoulderActor)

 public:
  static void DeclareFields(engine::Fields<BoulderActorReflector>& f);

  bool m_SlopeSign = false;

  bool GetSlopeSign() const { return m_SlopeSign; }
  MapNodeDirection ReflectIncomingDir(MapNodeDirection direction) const override;
  void NotifyBeamReflection(LightBeamEmitterActor*, MapNodeDirection) override {}
  void NotifyBeamInactive(LightBeamEmitterActor*) override {}
};

class PushableWeightActorReflector : public PushableWeightActor, public ILightBeamReflector {
  PF_OBJECT(PushableWeightActorReflector, PushableWeightActor)

 public:
  static void DeclareFields(engine::Fields<PushableWeightActorReflector>& f);

  bool m_SlopeSign = false;
  std::string m_ReflectSfx, m_StopReflectSfx;

  bool GetSlopeSign() const { return m_SlopeSign; }
  MapNodeDirection ReflectIncomingDir(MapNodeDirection direction) const override;
  void NotifyBeamReflection(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;
  void NotifyBeamInactive(LightBeamEmitterActor* emitter) override;
};
