#pragma once
// Doors: actors on one node whose own map modifier blocks it while they are closed. A DoorActor
// opens and closes on command (a lever or fading sequence through IRemoteActivable, a pressure pad,
// a key). A KeyDoorActor opens when the character reaches it with its key collected and not yet
// used (on the step into its node, `PlayerActor::MoveToPosition`, or by standing there), and uses
// the key up; a MultiKeyDoorActor needs all of its keys, or a minimum number of them, counts each
// key as it becomes available and uses up the keys it counted. The keys are the level instance's
// `LevelCollectables`.
//
// The door's modifier follows its state: switched off when it opens, on when it closes. Only an
// open door is saved; a restored one takes its modifier from the state saved. A key door whose key
// is available lets the character's path search into its node (the modifier adds nothing); when the
// key is no longer available, the authored modifier comes back. A collected key has the map
// rebuilt, so a key door that looked at the keys earlier in the same rebuild lets the character in
// at once.
//
// Two components that are not actors dress a door: a DoubleDoor is a gate of two leaves in front of
// a door actor, which opens once both leaves are pushed open (their animations call it through
// `AnimationEventDoubleDoor`) and keeps the door's node blocked while either leaf stands in the
// way; a StoneDoor only moves its animator's "Open" on authored events. The pictures of doors,
// keys, levers, pads, the ladder, the origami and the exit are drawn by tools/switches into
// data/Actors/Switches.

#include <string>
#include <vector>

#include "engine/event/scene_event.h"
#include "game/actors/node_modifier_actor.h"
#include "game/actors/remote_activable.h"

namespace engine {
class SpriteAnimator;
}
class GamepadInterface;
class LevelCollectables;

class DoorActor : public NodeModifierActor, public IRemoteActivable {
  PF_OBJECT(DoorActor, NodeModifierActor)

 public:
  struct DoorActorData {
    static constexpr const char* kTypeName = "Project.DoorActor+DoorActorData";
    bool isCoveredByFold = false;
    bool isOpen = false;
    NodeModifierType modifierType = NodeModifierType::Override;
    NodeWalkFlags walkFlags = NodeWalkFlags::None;

    void WriteTo(SaveRecords::ActorState& state) const;
    bool ReadFrom(const SaveRecords::ActorState& state);
    static std::vector<StateField> StateFields();
  };

  static void DeclareFields(engine::Fields<DoorActor>& f);

  bool isOpen() const { return m_IsOpen; }
  // Nothing on an open door; else the open sound (not while a level is restored), the animators'
  // "Open" (and "Collapse"), the state and a free node.
  virtual void OpenDoor();
  // Closing a closed door plays the close sound again.
  void CloseDoor();

  void OnRemoteQuickActivate() override { OpenDoor(); }
  void OnRemoteQuickDeactivate() override { CloseDoor(); }
  void OnRemoteActivate() override { OpenDoor(); }
  void OnRemoteDeactivate() override { CloseDoor(); }

  // Only an open door is saved.
  bool ShouldSerialize() const override { return m_IsOpen; }
  bool CaptureState(SaveRecords::ActorState& state) const override;
  void RestoreState(const SaveRecords::ActorState& state) override;

  std::string SfxOpenEventName = "Gameplay/Doors/LargeStoneDoor";
  std::string SfxCloseEventName = "Gameplay/Doors/LargeStoneDoor";

 protected:
  void Start() override;
  // The current level's record of keys; null outside a level.
  static LevelCollectables* Collectables();
  // The authored modifier type and flags (taken when the door starts).
  NodeModifierType authoredModifierType() const { return m_AuthoredType; }
  NodeWalkFlags authoredWalkFlags() const { return m_AuthoredFlags; }
  // The modifier lets the character in (a key is available) or takes its authored type back.
  void SetUnlocked(bool unlocked);
  // The door's node on the paper as the gameplay folds show it.
  engine::Vector2Int PaperNode() const;
  // The character stands on the door's node.
  bool PlayerOnDoor() const;

 private:
  friend struct TestAccess;
  void SetAnimatorsOpen(bool open, bool collapse);

  engine::Ref<engine::SpriteAnimator> m_Animator;
  engine::Ref<engine::SpriteAnimator> m_SecondAnimator;
  bool triggerCollapseAnimation = true;
  bool m_IsOpen = false;
  bool m_AuthoredTaken = false;
  NodeModifierType m_AuthoredType = NodeModifierType::Override;
  NodeWalkFlags m_AuthoredFlags = NodeWalkFlags::None;
};

class KeyDoorActor : public DoorActor {
  PF_OBJECT(KeyDoorActor, DoorActor)

 public:
  static void DeclareFields(engine::Fields<KeyDoorActor>& f);

  const std::string& keyGUID() const { return m_KeyGUID; }
  void SetKeyGUID(const std::string& guid) { m_KeyGUID = guid; }
  // The key is collected and not yet used.
  bool CanBeUnlockedByKey() const;
  // Also uses the key up (every call, whoever opens the door).
  void OpenDoor() override;
  void PlayerInteract() override;
  bool OverrideTargetNodePosition(engine::Vector2Int& nodePosition) override;
  void OnEarlyMapChanged() override;

 private:
  void CheckForKey();

  std::string m_KeyGUID;
};

class MultiKeyDoorActor : public DoorActor {
  PF_OBJECT(MultiKeyDoorActor, DoorActor)

 public:
  static void DeclareFields(engine::Fields<MultiKeyDoorActor>& f);

  engine::SceneEvent KeyAdded;
  engine::SceneEvent keyUsed;
  engine::SceneEvent DoorOpen;

  void SetKeyGUIDs(std::vector<std::string> guids, int minimumKeys) {
    m_KeyGUIDs = std::move(guids);
    m_MinimumKeys = minimumKeys;
  }
  const std::vector<std::string>& keysCompleted() const { return m_KeysCompletedList; }
  // Before the door wakes, which binds the prompt to it.
  void SetGamepadInterface(GamepadInterface* prompt);
  // Enough keys are collected and not yet used; counts the available ones, in listed order.
  virtual bool CanBeUnlockedByKeys();
  // Uses up the counted keys (at most the minimum), except while a level is restored.
  void OpenDoor() override;
  void PlayerInteract() override;
  bool OverrideTargetNodePosition(engine::Vector2Int& nodePosition) override;
  void OnEarlyMapChanged() override;
  void OnJoyInteractStart() override { PlayerInteract(); }

 protected:
  void Awake() override;

 private:
  void AddKey(const std::string& guid);
  void CheckForKeys();

  bool m_UnblockOnOpen = true;
  int m_MinimumKeys = 0;
  std::vector<std::string> m_KeyGUIDs;
  engine::Ref<GamepadInterface> m_GamepadInterface;
  std::vector<std::string> m_KeysCompletedList;
};

class DoubleDoor : public engine::Component {
  PF_OBJECT(DoubleDoor, engine::Component)

 public:
  static void DeclareFields(engine::Fields<DoubleDoor>& f);

  // A leaf pushed open by its animation (true) or swinging back (false); the gate opens once both
  // leaves are pushed, and closes when one swings back.
  void TriggerLeftDoor(bool value);
  void TriggerRightDoor(bool value);
  // A leaf comes into the way of the door's node, or leaves it.
  void EnableLeft();
  void EnableRight();
  void DisableLeft();
  void DisableRight();

  bool activated() const { return m_Activated; }
  void SetParts(engine::SpriteAnimator* left, engine::SpriteAnimator* right, DoorActor* door);

 protected:
  void Awake() override;

 private:
  void TriggerLeaf(engine::Ref<engine::SpriteAnimator>& animator, bool& triggered, bool value);
  void Trigger();
  void Activate();
  void Deactivate();
  void SetLeavesOpen(bool open);
  void SetLeafInTheWay(bool& leaf, bool value);
  void EvaluateModifier();

  engine::Ref<engine::SpriteAnimator> leftDoorAnimator;
  engine::Ref<engine::SpriteAnimator> rightDoorAnimator;
  engine::Ref<DoorActor> blockingDoor;
  bool leftDoorTriggered = false;
  bool rightDoorTriggered = false;
  bool leftDoorEnabled = false;
  bool rightDoorEnabled = false;
  bool m_Activated = false;
};

class StoneDoor : public engine::Component {
  PF_OBJECT(StoneDoor, engine::Component)

 public:
  static void DeclareFields(engine::Fields<StoneDoor>& f);
  void Open();
  void Close();

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::SpriteAnimator> animator;
};
