#pragma once
// The actors a light beam meets (see light_beam.h):
// - LightBeamBlocker: stops beams on its blocking faces.
// - LightBeamReflector: a mirror printed on the paper. It turns a beam by a quarter turn, or stops
//   it on a blocking face; seen through a fold (a back-side mirror laid onto the paper) its faces
//   turn with the fold and its slope flips when the fold line is near a right angle.
// - LightBeamReciever: the goal of a beam puzzle. Lit through a blocking face it raises
//   onLightRecieved (scenes bind it to doors and the like); it stays lit by default and remembers
//   the emitters that lit it.
// - LightBeamOmniPortal: the beam passes it: the trace jumps to its paired portal (each one's
//   target GUID names the other) and goes on in the same direction. Without a visible partner it
//   stops the beam like a blocker.

#include <string>
#include <vector>

#include "engine/event/scene_event.h"
#include "game/actors/static_actor.h"
#include "game/puzzles/light_beam.h"

class LightBeamBlocker : public GameActor, public ILightBeamBlocker {
  PF_OBJECT(LightBeamBlocker, GameActor)

 public:
  static void DeclareFields(engine::Fields<LightBeamBlocker>& f);

  MapNodeDirectionFlag m_BlockedIncomingDirectionFlag = MapNodeDirectionFlag::Everything;
  LightBoundsOffset m_LightBoundsOffset;

  GameActor* gameActor() override { return this; }
  MapNodeDirectionFlag GetBeamBlockingSides() const override { return m_BlockedIncomingDirectionFlag; }
  BeamRect GetWorldVisualLightCollisionsRect() const override;
  bool CanBlockBeam(MapNodeDirection) const override { return true; }
  void NotifyBeamBlocked(LightBeamEmitterActor*, MapNodeDirection) override {}
  void NotifyBeamUnblocked(LightBeamEmitterActor*, MapNodeDirection) override {}
  bool ShouldSerialize() const override { return false; }
};

class LightBeamReflector : public StaticActor, public ILightBeamBlocker, public ILightBeamReflector {
  PF_OBJECT(LightBeamReflector, StaticActor)

 public:
  static void DeclareFields(engine::Fields<LightBeamReflector>& f);

  bool m_InitialSlopeSign = false;
  MapNodeDirectionFlag m_BlockedIncomingDirectionFlag = MapNodeDirectionFlag::None;
  LightBoundsOffset m_LightBoundsOffset;
  engine::SceneEvent onLightReflected, onLightRemoved;
  std::string m_ReflectSfx, m_StopReflectSfx;

  bool GetSlopeSign() const { return m_InitialSlopeSign != m_SlopeSignMod; }
  int foldIndex() const { return m_FoldIndex; }
  void OnEarlyMapChanged() override;

  GameActor* gameActor() override { return this; }
  MapNodeDirectionFlag GetBeamBlockingSides() const override;
  BeamRect GetWorldVisualLightCollisionsRect() const override;
  bool CanBlockBeam(MapNodeDirection) const override { return true; }
  void NotifyBeamBlocked(LightBeamEmitterActor*, MapNodeDirection) override {}
  void NotifyBeamUnblocked(LightBeamEmitterActor*, MapNodeDirection) override {}

  MapNodeDirection ReflectIncomingDir(MapNodeDirection direction) const override;
  void NotifyBeamReflection(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;
  void NotifyBeamInactive(LightBeamEmitterActor* emitter) override;

 private:
  void UpdateFold();

  bool m_SlopeSignMod = false;
  int m_FoldIndex = -1;
  float m_FoldAngle = 0;
};

class LightBeamReciever : public GameActor, public ILightBeamBlocker {
  PF_OBJECT(LightBeamReciever, GameActor)

 public:
  static void DeclareFields(engine::Fields<LightBeamReciever>& f);

  MapNodeDirectionFlag m_BlockedIncomingDirectionFlag = MapNodeDirectionFlag::Everything;
  LightBoundsOffset m_LightBoundsOffset;
  bool m_KeepLights = true;
  engine::SceneEvent onLightRecieved, onLightRemoved, onSaveStateRecieved;
  bool isOn = false;
  std::string m_OnSfx;

  const std::vector<std::string>& incommingGuids() const { return m_IncommingGuids; }

  GameActor* gameActor() override { return this; }
  MapNodeDirectionFlag GetBeamBlockingSides() const override { return m_BlockedIncomingDirectionFlag; }
  BeamRect GetWorldVisualLightCollisionsRect() const override;
  bool CanBlockBeam(MapNodeDirection) const override { return true; }
  void NotifyBeamBlocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;
  void NotifyBeamUnblocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;

  // Interim: until saved records hold lists, a receiver is not saved; a restored level lights it
  // again from the beam.
  bool ShouldSerialize() const override { return false; }

 private:
  std::vector<std::string> m_IncommingGuids;
};

class LightBeamOmniPortal : public LightBeamEmitterActor {
  PF_OBJECT(LightBeamOmniPortal, LightBeamEmitterActor)

 public:
  static void DeclareFields(engine::Fields<LightBeamOmniPortal>& f);

  std::string m_TargetPortalGUID;
  engine::SceneEvent onPortalBeamRecieved, onPortalBeamRemoved;
  std::string lightRecievedSfx, lightRemovedSfx;

  // The paired portal (each one's target names the other), or null.
  LightBeamOmniPortal* GetTargetPortal() const;
  const std::vector<MapNodeDirection>& incommingDirections() const { return m_IncommingDirections; }
  const std::vector<std::string>& incommingGuids() const { return m_IncommingGuids; }

  void NotifyBeamBlocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;
  void NotifyBeamUnblocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;

 private:
  std::vector<MapNodeDirection> m_IncommingDirections;
  std::vector<std::string> m_IncommingGuids;
};
