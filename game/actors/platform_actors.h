#pragma once
// Platforms that stand on the map as actors:
// - MovingPlatformActor walks one cell per move (a Stationary move) from its start node toward
//   start + m_EndOffset while active, and back toward its start while not; an interaction (a tap or
//   a lever naming it) flips the direction. What stands on its footprint gets a StationaryTeleport
//   of the same step and duration, in the order found (row by row, the map's modifier order per
//   cell), and its picture slides with the platform's; a passenger still moving is asked to cancel
//   and the platform waits a frame. It saves only its place, not `active`: one restored at its far
//   end heads home again with whatever stands on it.
// - RisingPlatformActor rises and drops as a door opens and closes (switched by levers, pads and
//   powered nodes); by default it stays risen once it has risen.
// - ToggablePlatformActor only plays its toggle animation and remembers the toggle.
// - PlatformBlockerActor is a node-modifier actor whose modifier, when switched on, waits until no
//   other actor stands on its node as the folds show it.

#include <string>
#include <vector>

#include "game/actors/door_actor.h"
#include "game/actors/node_modifier_actor.h"

namespace engine {
class SpriteAnimator;
}

class MovingPlatformActor : public GameActor {
  PF_OBJECT(MovingPlatformActor, GameActor)

 public:
  static void DeclareFields(engine::Fields<MovingPlatformActor>& f);

  // The unit step from one node toward another, each coordinate rounded ((3, 1) gives (1, 0),
  // (3, 2) the diagonal (1, 1)); (0, 0) at the goal.
  static engine::Vector2Int StepToward(engine::Vector2Int from, engine::Vector2Int to);

  bool active = false;
  std::string dragSfx = "Gameplay/Draggable/WaterDrag";

  engine::Vector2Int startPosition() const { return m_StartPosition; }
  engine::Vector2Int endOffset() const { return m_EndOffset; }
  void SetEndOffset(engine::Vector2Int offset) { m_EndOffset = offset; }
  // The node it heads for.
  engine::Vector2Int goal() const { return active ? m_StartPosition + m_EndOffset : m_StartPosition; }
  // The actors carried by the current step, in the order they were found (row by row over the
  // footprint, the modifiers of a cell in the map's order): they are moved in that order.
  const std::vector<engine::Ref<GameActor>>& carried() const { return m_Carried; }

  void PlayerInteract() override;
  bool ShouldSerialize() const override { return true; }
  void OnTransactionCanceled(ActorTransaction& transaction) override;
  void OnTransactionCompleted(ActorTransaction& transaction) override;

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  // The step check: one cell toward the goal, with what stands on the platform.
  virtual void TryStep();

 private:
  friend struct TestAccess;
  void AddCarried(GameActor* actor);

  engine::Vector2Int m_EndOffset;
  engine::Vector2Int m_StartPosition;
  bool m_StartTaken = false;
  std::vector<engine::Ref<GameActor>> m_Carried;
};

// Saved and restored as a door is; the walkability change comes from its modifier, switched with
// its state.
class RisingPlatformActor : public DoorActor {
  PF_OBJECT(RisingPlatformActor, DoorActor)

 public:
  static void DeclareFields(engine::Fields<RisingPlatformActor>& f);

  bool staysRised = true;

  // Nothing when risen already; else the open sound, the animators and the state.
  virtual void RisePlatform() { OpenDoor(); }
  // Nothing with staysRised; else drops as a door closes.
  void DropPlatform();

  void OnRemoteQuickDeactivate() override { DropPlatform(); }
  void OnRemoteDeactivate() override { DropPlatform(); }
};

class ToggablePlatformActor : public GameActor {
  PF_OBJECT(ToggablePlatformActor, GameActor)

 public:
  static void DeclareFields(engine::Fields<ToggablePlatformActor>& f);

  bool toggled() const { return m_bToggled; }
  // Fires "ToggleOn" or "ToggleOff" on the animator when there is one.
  void ChangeToggleStatus(bool value);
  bool ShouldSerialize() const override { return m_bToggled; }

 private:
  engine::Ref<engine::SpriteAnimator> m_Animator;
  bool m_bToggled = false;
};

class PlatformBlockerActor : public NodeModifierActor {
  PF_OBJECT(PlatformBlockerActor, NodeModifierActor)

 public:
  static void DeclareFields(engine::Fields<PlatformBlockerActor>& f);

  bool checkForActors = true;
  bool wantToEnable() const { return m_WantToEnable; }

  // With checkForActors, waits (wantToEnable) while any modifier stands on the blocker's node as
  // the folds show it.
  void EnableModifier() override;
  void DisableModifier() override;
  void OnEarlyMapChanged() override;

 private:
  bool m_WantToEnable = false;
};
