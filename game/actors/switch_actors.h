#pragma once
// The level's switches, all actors that look at their cells as the folded paper shows them
// (`ActorUtils::SeeCell`) after the map is rebuilt, and find the character by the modifier it
// carries (combined, with no walk flags: it changes nothing on its node):
// - LeverActor: toggled by walking onto it (`PlayerWalkedOnto`), a tap or the gamepad's interact
//   press; it switches the remote-activable actors it names, in order (the quick pair when a saved
//   state is restored).
// - PressurePadActor: goes down while an actor presses one of its cells and opens a door, comes up
//   and closes it when nothing does (unless it has no down resistance: then it stays down). Pads
//   are authored on the front side.
// - TriggerActor: fires once, the first time the character stands on it, and stays fired across a
//   save and reload.
// - TriggerToggleActor: an enter event when the character steps on it, an exit when it leaves.
// Their sounds go through `ActorUtils::PostSound` (never an empty name, never while a level is being
// prepared).

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "game/actors/game_actor.h"

namespace engine {
class SpriteAnimator;
}
class ActorTransaction;
class DoorActor;
class GamepadInterface;
class MapManager;
class MapTransactions;

// The walk-on rule of a lever or a cat, after each completed move: only the player's moves count,
// on the actor's visible node; an actor on the back (or one under a fold on the front) is never
// reached by walking. True when the player, free to interact, has just come to stand on the
// actor's node as its target; `movedOnto` remembers that until the player leaves the node.
bool PlayerWalkedOnto(const GameActor& actor, const ActorTransaction* transaction, bool& movedOnto);

class LeverActor : public GameActor {
  PF_OBJECT(LeverActor, GameActor)

 public:
  static constexpr const char* kStateTypeName = "Project.LeverActor+LeverActorData";
  static void DeclareFields(engine::Fields<LeverActor>& f);

  engine::SceneEvent onLeverOn, onLeverOff, onQuickLeverOn, onQuickLeverOff;

  bool state() const { return m_State; }
  void SetTargets(std::vector<std::string> guids) { m_ActorTriggers = std::move(guids); }
  void SetStartState(bool value) { m_StartState = value; }
  // Nothing when the lever already has the state.
  void ActivateLever(bool state);
  void QuickActivateLever(bool state);
  void SwitchLever() { ActivateLever(!m_State); }

  void PlayerInteract() override;
  void OnJoyInteractStart() override { m_JoyInteractDown = true; }
  void OnJoyInteractEnd() override;
  bool ShouldSerialize() const override { return m_State != m_StartState; }
  bool CaptureState(SaveRecords::ActorState& state) const override;
  void RestoreState(const SaveRecords::ActorState& state) override;

  std::string m_OnSfx, m_OffSfx;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Switch(bool state, bool quick);
  void OnActorMoved(ActorTransaction* transaction);

  bool m_StartState = false;
  std::vector<std::string> m_ActorTriggers;
  engine::Ref<GamepadInterface> m_GamepadInterface;
  bool m_PlayerMovedToLever = false;
  bool m_State = false;
  bool m_JoyInteractDown = false;
  // The map's successful moves, heard while enabled.
  engine::Subscriptions m_MoveSubscriptions{this};
};

class PressurePadActor : public GameActor {
  PF_OBJECT(PressurePadActor, GameActor)

 public:
  static void DeclareFields(engine::Fields<PressurePadActor>& f);

  engine::SceneEvent onActivated, onDeactivated;
  std::string onSfx = "Gameplay/PressurePad/On";
  std::string offSfx = "Gameplay/PressurePad/Off";
  bool downResistance = true;
  float heightOffset = 0;

  bool activated() const { return m_Activated; }
  bool activatedByActor() const { return m_ActivatedByActor; }
  void SetDoorToOpen(DoorActor* door);
  bool ShouldSerialize() const override { return false; }
  void OnActivateBySection() override;
  void OnDeactivateBySection() override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  // Looks for what presses the pad on the map just rebuilt.
  void PressureTest(MapManager* map);
  void Activate();
  void Deactivate();
  void Unsubscribe();

  engine::Ref<engine::SpriteAnimator> animator;
  engine::Ref<DoorActor> doorToOpen;
  bool m_ActivatedByActor = false;
  bool m_Activated = false;
  float m_TimeDown = 0;
  std::vector<GameActor*> m_ActorsInside;
  std::vector<GameActor*> m_Found;
  // The late map change, heard while the pad's section is active and it is enabled.
  engine::Subscriptions m_LateMapSubscriptions{this};
};

// Where the character stands on one of the trigger's cells as the folded paper shows them.
class TriggerActorBase : public GameActor {
  PF_OBJECT(TriggerActorBase, GameActor)

 public:
  bool triggered() const { return m_Triggered; }
  bool ShouldSerialize() const override { return m_Triggered; }

 protected:
  bool PlayerOnCell() const;
  bool m_Triggered = false;
};

class TriggerActor : public TriggerActorBase {
  PF_OBJECT(TriggerActor, TriggerActorBase)

 public:
  static constexpr const char* kStateTypeName = "Project.TriggerActor+TriggerActorData";
  static void DeclareFields(engine::Fields<TriggerActor>& f);

  engine::SceneEvent onTrigger;
  float triggerDelay = 0;

  void OnEarlyMapChanged() override;
  // The fired flag is saved with the plain record, so a fired trigger stays fired.
  bool CaptureState(SaveRecords::ActorState& state) const override;
  void RestoreState(const SaveRecords::ActorState& state) override;

 protected:
  void Update() override;

 private:
  void Fire();
  bool m_Waiting = false;
  float m_WaitLeft = 0;
};

class TriggerToggleActor : public TriggerActorBase {
  PF_OBJECT(TriggerToggleActor, TriggerActorBase)

 public:
  static void DeclareFields(engine::Fields<TriggerToggleActor>& f);

  engine::SceneEvent onEnter, onExit;

  void Trigger(bool value);
  void OnEarlyMapChanged() override;
};
