#pragma once
// The actors a light beam meets (see light_beam.h):
// - LightBeamBlocker: stops beams on its blocking faces.
// - LightBeamReflector: a mirror printed on the paper. It turns a beam by a quarter turn, or stops
//   it on a blocking face; seen through a fold (a back-side mirror laid onto the paper) its faces
//   turn with the fold and its slope flips when the fold line is near a right angle.
// - LightBeamReciever: the goal of a beam puzzle. Lit through a blocking face it raises
//   onLightRecieved (scenes bind it to doors and the like); it stays lit by default and remembers
//   the emitters that lit it. A lit receiver is saved with the level (the emitters' GUIDs joined in
//   one text field: actor states hold no lists): restored, it is lit again and raises
//   onSaveStateRecieved once per remembered emitter found in the level.
// - LightBeamPortal: a one-way portal. A beam that enters its mouth (travelling against the way the
//   portal itself shines) switches its paired portal on, which shines a beam of its own from the
//   next rebuild; the beam leaving the mouth switches the partner off. A beam counts as in the
//   mouth only while its emitter shines, is seen and still ends there (checked at every early map
//   change). A portal under a flap neither shines nor feeds its partner until the fold opens again.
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

  // Its saved state: the GUIDs of the emitters that lit it, each in the hyphenated form, in list
  // order. Saved records hold no lists, so the list is one text of GUIDs joined by commas.
  struct LightBeamRecieverData {
    static constexpr const char* kTypeName = "Project.LightBeamReciever+LightBeamRecieverData";
    static constexpr char kSeparator = ',';
    std::vector<std::string> incommingEmmiters;

    void WriteTo(SaveRecords::ActorState& state) const;
    // False for a record of another type or without the field; empty items are skipped.
    bool ReadFrom(const SaveRecords::ActorState& state);
    static std::vector<StateField> StateFields();
  };

  const std::vector<std::string>& incommingGuids() const { return m_IncommingGuids; }

  GameActor* gameActor() override { return this; }
  MapNodeDirectionFlag GetBeamBlockingSides() const override { return m_BlockedIncomingDirectionFlag; }
  BeamRect GetWorldVisualLightCollisionsRect() const override;
  bool CanBlockBeam(MapNodeDirection) const override { return true; }
  void NotifyBeamBlocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;
  void NotifyBeamUnblocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;

  // Saved once an emitter has lit it.
  bool ShouldSerialize() const override { return !m_IncommingGuids.empty(); }
  bool CaptureState(SaveRecords::ActorState& state) const override;
  // Appends the saved emitters (the list is not cleared first), lights the receiver without its
  // sound, and raises onSaveStateRecieved once for each emitter of the list the level has. A text that
  // is no GUID is skipped with a warning.
  void RestoreState(const SaveRecords::ActorState& state) override;

 private:
  std::vector<std::string> m_IncommingGuids;
};

class LightBeamPortal : public LightBeamEmitterActor {
  PF_OBJECT(LightBeamPortal, LightBeamEmitterActor)

 public:
  static void DeclareFields(engine::Fields<LightBeamPortal>& f);

  std::string m_TargetPortalGUID;
  engine::SceneEvent onPortalBeamRecieved, onPortalBeamRemoved, onPortalActivated, onPortalDecativated;

  bool portalIncoming() const { return m_PortalIncoming; }
  bool portalOutgoing() const { return m_PortalOutgoing; }
  const std::vector<std::string>& incommingGuids() const { return m_IncommingGuids; }
  // The travelling direction ends in the mouth: the opposite of nodeDirection is matchDirection.
  static bool DirectionFlippedMatches(MapNodeDirection nodeDirection, MapNodeDirection matchDirection);

  // Switches the paired portals (each one's target names the other) on or off: a visible partner
  // shines as told, a hidden one stays dark but remembers it for when it is seen again.
  void SetTargetPortalActive(bool value);
  // Re-applies both flags against the portal's visibility; a beam counts as in the mouth while its
  // emitter shines, is seen and still ends here.
  void CheckPortal();
  void OnEarlyMapChanged() override;

  void NotifyBeamBlocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;
  void NotifyBeamUnblocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) override;

 private:
  std::vector<std::string> m_IncommingGuids;
  std::vector<engine::Ref<LightBeamEmitterActor>> m_MouthEmitters;  // whose beams entered the mouth
  bool m_PortalIncoming = false;
  bool m_PortalOutgoing = false;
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
