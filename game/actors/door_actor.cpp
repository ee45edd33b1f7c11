/*
 * Blocks a map node while a door is closed, frees it once the door opens, and decides when a
 * locked door may open. Map changes and interactions make the key doors look up their keys in the
 * level's collectables, loosen or restore the node's modifier through SetUnlocked, and open when
 * the character stands there. Opening goes through the virtual OpenDoor, so a key door spends its
 * keys whoever gives the command. Start has to take the authored modifier before SetUnlocked has
 * any effect. The two-leaf gate drives a door actor from its leaves' calls, and the stone door
 * only sets an animator flag.
 */
#include "game/actors/door_actor.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"
#include "game/input/gamepad_interface.h"
#include "game/input/input_manager.h"
#include "game/levels/level_collectables.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"

PF_REGISTER_TYPE(DoorActor, "Project.DoorActor", NodeModifierActor)
PF_REGISTER_TYPE(KeyDoorActor, "Project.KeyDoorActor", DoorActor)
PF_REGISTER_TYPE(MultiKeyDoorActor, "Project.MultiKeyDoorActor", DoorActor)
PF_REGISTER_TYPE(DoubleDoor, "Project.DoubleDoor", engine::Component)
PF_REGISTER_TYPE(StoneDoor, "Project.StoneDoor", engine::Component)

namespace {

// WriteTo stores the enum cast to an integer, so these numbers have to stay equal to the values of
// NodeModifierType.
const std::vector<std::pair<std::string, int64_t>> kTypeOptions{{"Override", 0}, {"Combine", 1}, {"Ignore", 2}};
// Flags add up, so 5 is Player with Draggable. All is -1, the value with every bit set.
const std::vector<std::pair<std::string, int64_t>> kFlagOptions{
    {"None", 0}, {"Player", 1}, {"Pushable", 2}, {"Draggable", 4}, {"All", -1}};

// The constant exists for the call that initialises it, which registers the record when the
// program starts. It has to stay below the two option tables: StateFields copies them, and objects
// of one source file are initialised from top to bottom.
const bool kDoorActorDataRegistered =
    StateTypes::RegisterRecord(DoorActor::DoorActorData::kTypeName, DoorActor::DoorActorData::StateFields());

// Hashed once and shared by the door actors, the gate and the stone door, so their animator
// controllers have to use these exact parameter names.
const int kOpenHash = engine::SpriteAnimator::StringToHash("Open");
const int kCollapseHash = engine::SpriteAnimator::StringToHash("Collapse");

// The cursor's node as a tap chooses it, only where a visible, closed, uncovered door's selection
// area lies under it.
bool DoorUnderCursor(const DoorActor& door) {
  if (door.isOpen() || door.isCoveredByFold() || !door.IsNodeVisible() || !GlobalManagers::isPlaying()) return false;
  InputManager* input = GlobalManagers::inputManager();
  return input && door.OverlapsSelectionMapPosition(input->cursorNodePositionNotSnapped() + MathUtils::halfDirOne);
}

}  // namespace

std::vector<StateField> DoorActor::DoorActorData::StateFields() {
  using Kind = StateField::Kind;
  // The names have to match the keys in WriteTo and ReadFrom, and ReadFrom refuses a record that
  // lacks one of the four.
  return {{"isCoveredByFold", Kind::Bool, {}},
          {"isOpen", Kind::Bool, {}},
          {"modifierType", Kind::Enum, kTypeOptions},
          {"walkFlags", Kind::Flags, kFlagOptions}};
}

void DoorActor::DoorActorData::WriteTo(SaveRecords::ActorState& state) const {
  state.type = kTypeName;
  state.Set("isCoveredByFold", isCoveredByFold);
  state.Set("isOpen", isOpen);
  state.Set("modifierType", int64_t(modifierType));
  state.Set("walkFlags", int64_t(walkFlags));
}

// All or nothing: values go into locals first, so a record that fails leaves this object as it
// was.
bool DoorActor::DoorActorData::ReadFrom(const SaveRecords::ActorState& state) {
  bool covered = false, open = false;
  int64_t type = 0, flags = 0;
  if (!state.Get("isCoveredByFold", covered) || !state.Get("isOpen", open) || !state.Get("modifierType", type) ||
      !state.Get("walkFlags", flags))
    return false;
  // Checked before the cast, so a number outside the enum, such as 3, never becomes a modifier
  // type.
  if (type < int64_t(NodeModifierType::Override) || type > int64_t(NodeModifierType::Ignore)) return false;
  isCoveredByFold = covered;
  isOpen = open;
  modifierType = NodeModifierType(type);
  // Narrowing through int32_t keeps -1 as every bit set.
  walkFlags = NodeWalkFlags(int32_t(flags));
  return true;
}

void DoorActor::DeclareFields(engine::Fields<DoorActor>& f) {
  f.Add("m_Animator", &DoorActor::m_Animator)
      .Add("m_SecondAnimator", &DoorActor::m_SecondAnimator)
      .Add("triggerCollapseAnimation", &DoorActor::triggerCollapseAnimation)
      .Add("SfxOpenEventName", &DoorActor::SfxOpenEventName)
      .Add("SfxCloseEventName", &DoorActor::SfxCloseEventName)
      .Method("OpenDoor", &DoorActor::OpenDoor)
      .Method("CloseDoor", &DoorActor::CloseDoor);
}

void DoorActor::Start() {
  NodeModifierActor::Start();
  // Taken once. SetUnlocked later overwrites the modifier's type and flags, so reading them again
  // could take the unlocked state for the authored one.
  if (const MapModifier* m = mapModifier(); m && !m_AuthoredTaken) {
    m_AuthoredTaken = true;
    m_AuthoredType = m->modifierType();
    m_AuthoredFlags = m->walkFlags();
  }
}

LevelCollectables* DoorActor::Collectables() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelInstance* level = levels ? levels->levelInstance() : nullptr;
  return level ? &level->levelCollectables() : nullptr;
}

// Either animator may be unset, as a door can have one picture or two.
void DoorActor::SetAnimatorsOpen(bool open, bool collapse) {
  for (engine::SpriteAnimator* a : {m_Animator.Get(), m_SecondAnimator.Get()}) {
    if (!a) continue;
    a->SetBool(kOpenHash, open);
    if (collapse) a->SetTrigger(kCollapseHash);
  }
}

// The return on an open door keeps the sound and the Collapse trigger from repeating. An override
// that calls this still runs its own lines afterwards, which is how KeyDoorActor marks its key
// used on each call.
void DoorActor::OpenDoor() {
  if (m_IsOpen) return;
  engine::Log::Info("Door '{0}' opened", gameObject()->Name());
  ActorUtils::PostSound(SfxOpenEventName, this);
  SetAnimatorsOpen(true, triggerCollapseAnimation);
  m_IsOpen = true;
  // The node is free as soon as the door is open, whatever its picture still shows.
  DisableModifier();
}

// Has no early return, so a restored closed door gets its animators and modifier set even though
// it already counts as closed.
void DoorActor::CloseDoor() {
  ActorUtils::PostSound(SfxCloseEventName, this);
  SetAnimatorsOpen(false, false);
  m_IsOpen = false;
  EnableModifier();
}

// Before Start has taken the authored values there is nothing to go back to, and locking would
// write the members' defaults over the level's own modifier, so the call does nothing.
void DoorActor::SetUnlocked(bool unlocked) {
  if (!m_AuthoredTaken) return;
  if (unlocked)
    SetNodeModifier(NodeModifierType::Combine, NodeWalkFlags::None);
  else
    SetNodeModifier(m_AuthoredType, m_AuthoredFlags);
}

// Without a map transform the answer is node (0, 0), which looks like any other node to the
// caller.
engine::Vector2Int DoorActor::PaperNode() const {
  const MapTransform* t = mapTransform();
  return t ? MapUtils::GetPaperGameplayNodePosition(t->mapPosition()) : engine::Vector2Int();
}

bool DoorActor::PlayerOnDoor() const {
  // Has to come first, because the next line uses the player manager without a null check.
  if (!GlobalManagers::isPlaying()) return false;
  const PlayerActor* player = GlobalManagers::playerManager()->playerActor();
  const MapManager* map = GlobalManagers::mapManager();
  return player && map && map->DoesNodePositionContains(PaperNode(), player->gameObject());
}

bool DoorActor::CaptureState(SaveRecords::ActorState& state) const {
  DoorActorData d;
  d.isCoveredByFold = isCoveredByFold();
  d.isOpen = m_IsOpen;
  if (const MapModifier* m = mapModifier()) {
    d.modifierType = m->modifierType();
    d.walkFlags = m->walkFlags();
  }
  // Cleared first so that no value of an earlier capture stays in the record. A door without a
  // modifier saves the defaults of DoorActorData.
  state = {};
  d.WriteTo(state);
  return true;
}

void DoorActor::RestoreState(const SaveRecords::ActorState& state) {
  DoorActorData d;
  if (!d.ReadFrom(state)) {
    engine::Log::Warning("Actor state of '{0}' is not a door's record, ignoring...", gameObject()->Name());
    return;
  }
  // The order matters: opening or closing sets animators and the modifier's switch, then the saved
  // type and flags go in, and last the switch is set again from the saved state. OpenDoor is
  // virtual, so restoring an open KeyDoorActor also marks its key used.
  SetCoveredByFold(d.isCoveredByFold);
  if (d.isOpen)
    OpenDoor();
  else
    CloseDoor();
  SetNodeModifier(d.modifierType, d.walkFlags);
  // The record holds no modifier switch: the state it saves decides it, so a restored open door
  // never stays blocked.
  if (d.isOpen)
    DisableModifier();
  else
    EnableModifier();
}

// ---- KeyDoorActor --------------------------------------------------------------------------------

void KeyDoorActor::DeclareFields(engine::Fields<KeyDoorActor>& f) { f.Add("m_KeyGUID", &KeyDoorActor::m_KeyGUID); }

bool KeyDoorActor::CanBeUnlockedByKey() const {
  const LevelCollectables* keys = Collectables();
  return keys && keys->HasKey(m_KeyGUID) && !keys->IsKeyUsed(m_KeyGUID);
}

// Works both ways: an available key lets the path search in, and a key no longer available brings
// the authored modifier back.
void KeyDoorActor::CheckForKey() { SetUnlocked(CanBeUnlockedByKey()); }

void KeyDoorActor::OpenDoor() {
  DoorActor::OpenDoor();
  if (LevelCollectables* keys = Collectables()) keys->SetKeyUsed(m_KeyGUID, true);
}

// Only refreshes the modifier and does not open the door. OnEarlyMapChanged opens it when the
// character already stands on the node.
void KeyDoorActor::PlayerInteract() {
  DoorActor::PlayerInteract();
  if (!isOpen() && IsNodeVisible()) CheckForKey();
}

// A tap anywhere on the selection area is turned into the door's own node. When false is returned,
// nodePosition is left untouched.
bool KeyDoorActor::OverrideTargetNodePosition(engine::Vector2Int& nodePosition) {
  if (!DoorUnderCursor(*this)) return false;
  nodePosition = PaperNode();
  return true;
}

void KeyDoorActor::OnEarlyMapChanged() {
  DoorActor::OnEarlyMapChanged();
  if (!IsNodeVisible() || isOpen()) return;
  CheckForKey();
  // Asked after CheckForKey has updated the modifier. A character already on the node when the key
  // becomes available needs no further step to open the door.
  if (PlayerOnDoor() && CanBeUnlockedByKey()) OpenDoor();
}

// ---- MultiKeyDoorActor ---------------------------------------------------------------------------

void MultiKeyDoorActor::DeclareFields(engine::Fields<MultiKeyDoorActor>& f) {
  f.Add("m_UnblockOnOpen", &MultiKeyDoorActor::m_UnblockOnOpen)
      .Add("m_MinimumKeys", &MultiKeyDoorActor::m_MinimumKeys)
      .Add("m_KeyGUIDs", &MultiKeyDoorActor::m_KeyGUIDs)
      .Add("m_GamepadInterface", &MultiKeyDoorActor::m_GamepadInterface)
      .Add("KeyAdded", &MultiKeyDoorActor::KeyAdded)
      .Add("keyUsed", &MultiKeyDoorActor::keyUsed)
      .Add("DoorOpen", &MultiKeyDoorActor::DoorOpen);
}

void MultiKeyDoorActor::SetGamepadInterface(GamepadInterface* prompt) {
  m_GamepadInterface = engine::Ref<GamepadInterface>(prompt);
}

void MultiKeyDoorActor::Awake() {
  DoorActor::Awake();
  if (GamepadInterface* prompt = m_GamepadInterface.Get()) prompt->Setup(this);
}

// Counts a key once, so KeyAdded is raised once for it however often the keys are checked while it
// stays available.
void MultiKeyDoorActor::AddKey(const std::string& guid) {
  const LevelCollectables* keys = Collectables();
  if (std::find(m_KeysCompletedList.begin(), m_KeysCompletedList.end(), guid) != m_KeysCompletedList.end() ||
      (keys && keys->IsKeyUsed(guid)))
    return;
  m_KeysCompletedList.push_back(guid);
  KeyAdded.Raise();
}

// Not a plain query: it adds newly available keys to m_KeysCompletedList, raising KeyAdded, and
// drops those no longer available. The list lasts between calls, so a key counted earlier stays
// ahead of one counted later, and OpenDoor spends them in that order.
bool MultiKeyDoorActor::CanBeUnlockedByKeys() {
  const LevelCollectables* keys = Collectables();
  bool all = true;
  for (const std::string& guid : m_KeyGUIDs) {
    if (keys && keys->HasKey(guid) && !keys->IsKeyUsed(guid)) {
      AddKey(guid);
      continue;
    }
    m_KeysCompletedList.erase(std::remove(m_KeysCompletedList.begin(), m_KeysCompletedList.end(), guid),
                              m_KeysCompletedList.end());
    all = false;
  }
  // With keys A, B and C, a minimum of 2 and only A and C available, all is false but the list
  // holds two, so the door may open. A minimum of 0 asks for each listed key, and an empty list of
  // keys passes.
  if (m_MinimumKeys >= 1) return all || int(m_KeysCompletedList.size()) >= m_MinimumKeys;
  return all;
}

void MultiKeyDoorActor::CheckForKeys() {
  const bool enough = CanBeUnlockedByKeys();
  if (GamepadInterface* prompt = m_GamepadInterface.Get()) prompt->SetInteractable(enough);
  // With m_UnblockOnOpen false the modifier stays as authored while the door is closed, and only
  // opening frees the node.
  if (m_UnblockOnOpen) SetUnlocked(enough);
}

void MultiKeyDoorActor::OpenDoor() {
  // Stops a second call from raising DoorOpen again and spending further keys.
  if (isOpen()) return;
  DoorActor::OpenDoor();
  DoorOpen.Raise();
  if (GamepadInterface* prompt = m_GamepadInterface.Get()) prompt->SetInteractable(false);
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // A door restored as open still raises DoorOpen, but spends no keys and raises no keyUsed.
  if (levels && levels->isPreparingLevelScene()) return;
  LevelCollectables* keys = Collectables();
  int used = 0;
  // The door already counts as open here, so a map change or interaction arriving during keyUsed
  // returns before it could alter this list.
  for (const std::string& guid : m_KeysCompletedList) {
    if (keys) keys->SetKeyUsed(guid, true);
    keyUsed.Raise();
    // With a minimum of 2 and three keys counted, the loop ends after the second and the third
    // stays unused. A minimum of 0 spends all that were counted.
    if (m_MinimumKeys != 0 && ++used >= m_MinimumKeys) break;
  }
}

void MultiKeyDoorActor::PlayerInteract() {
  DoorActor::PlayerInteract();
  // Unlike KeyDoorActor, an interaction opens this door directly, wherever the character stands.
  // The keys are checked last because that check changes the list and may raise KeyAdded.
  if (!isOpen() && IsNodeVisible() && CanBeUnlockedByKeys()) OpenDoor();
}

bool MultiKeyDoorActor::OverrideTargetNodePosition(engine::Vector2Int& nodePosition) {
  const MapModifier* m = mapModifier();
  const PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  const PlayerActor* player = players ? players->playerActor() : nullptr;
  if (!m || !player || !DoorUnderCursor(*this)) return false;
  // The node of the door's box nearest the character: its first cell from the near side, the node
  // just past its last cell from the far side.
  const engine::RectInt r = m->GetWorldCollisionsRect();
  const engine::Vector2Int p = player->mapTransform()->mapPosition().nodePosition;
  // Each axis is clamped on its own. For a box with x from 3 to 5, a character at x 1 gets 3, one
  // at 4 keeps 4 and one at 9 gets 5.
  nodePosition = {int(std::nearbyint(std::clamp(float(p.x), float(r.xMin()), float(r.xMax())))),
                  int(std::nearbyint(std::clamp(float(p.y), float(r.yMin()), float(r.yMax()))))};
  return true;
}

void MultiKeyDoorActor::OnEarlyMapChanged() {
  DoorActor::OnEarlyMapChanged();
  if (!IsNodeVisible() || isOpen()) return;
  CheckForKeys();
  if (PlayerOnDoor() && CanBeUnlockedByKeys()) OpenDoor();
}

// ---- DoubleDoor ----------------------------------------------------------------------------------

void DoubleDoor::DeclareFields(engine::Fields<DoubleDoor>& f) {
  f.Add("leftDoorAnimator", &DoubleDoor::leftDoorAnimator)
      .Add("rightDoorAnimator", &DoubleDoor::rightDoorAnimator)
      .Add("blockingDoor", &DoubleDoor::blockingDoor)
      .Method("TriggerLeftDoor", &DoubleDoor::TriggerLeftDoor)
      .Method("TriggerRightDoor", &DoubleDoor::TriggerRightDoor)
      .Method("EnableLeft", &DoubleDoor::EnableLeft)
      .Method("EnableRight", &DoubleDoor::EnableRight)
      .Method("DisableLeft", &DoubleDoor::DisableLeft)
      .Method("DisableRight", &DoubleDoor::DisableRight);
}

// Only reports the missing door. The leaves still animate without it, as each later use checks the
// reference.
void DoubleDoor::Awake() {
  if (!blockingDoor.Get()) engine::Log::Error("Double door '{0}' has no blocking door", gameObject()->Name());
}

void DoubleDoor::SetParts(engine::SpriteAnimator* left, engine::SpriteAnimator* right, DoorActor* door) {
  leftDoorAnimator = engine::Ref<engine::SpriteAnimator>(left);
  rightDoorAnimator = engine::Ref<engine::SpriteAnimator>(right);
  blockingDoor = engine::Ref<DoorActor>(door);
}

// Sets the leaf's own animation first, then lets Trigger judge both flags, so the order in which
// the leaves are pushed does not matter.
void DoubleDoor::TriggerLeaf(engine::Ref<engine::SpriteAnimator>& animator, bool& triggered, bool value) {
  if (engine::SpriteAnimator* a = animator.Get()) a->SetBool(kCollapseHash, value);
  triggered = value;
  Trigger();
}

void DoubleDoor::TriggerLeftDoor(bool value) { TriggerLeaf(leftDoorAnimator, leftDoorTriggered, value); }
void DoubleDoor::TriggerRightDoor(bool value) { TriggerLeaf(rightDoorAnimator, rightDoorTriggered, value); }

void DoubleDoor::Trigger() {
  // One leaf alone changes nothing. If a leaf swings back, the gate closes only if it had opened,
  // so a half-pushed gate plays no close sound.
  if (leftDoorTriggered && rightDoorTriggered)
    Activate();
  else if (m_Activated)
    Deactivate();
}

void DoubleDoor::SetLeavesOpen(bool open) {
  for (engine::SpriteAnimator* a : {leftDoorAnimator.Get(), rightDoorAnimator.Get()})
    if (a) a->SetBool(kOpenHash, open);
}

void DoubleDoor::Activate() {
  SetLeavesOpen(true);
  m_Activated = true;
  DoorActor* door = blockingDoor.Get();
  if (!door) return;
  door->OpenDoor();
  // The door frees its node as it opens; a leaf still in the way keeps it blocked.
  if (leftDoorEnabled || rightDoorEnabled) door->EnableModifier();
}

void DoubleDoor::Deactivate() {
  SetLeavesOpen(false);
  m_Activated = false;
  // CloseDoor switches the modifier on by itself, so the leaves' flags need no look here.
  if (DoorActor* door = blockingDoor.Get()) door->CloseDoor();
}

void DoubleDoor::SetLeafInTheWay(bool& leaf, bool value) {
  leaf = value;
  EvaluateModifier();
}

void DoubleDoor::EnableLeft() { SetLeafInTheWay(leftDoorEnabled, true); }
void DoubleDoor::EnableRight() { SetLeafInTheWay(rightDoorEnabled, true); }
void DoubleDoor::DisableLeft() { SetLeafInTheWay(leftDoorEnabled, false); }
void DoubleDoor::DisableRight() { SetLeafInTheWay(rightDoorEnabled, false); }

// The door's node stays blocked while either leaf stands in the way, whatever the door's state.
void DoubleDoor::EvaluateModifier() {
  DoorActor* door = blockingDoor.Get();
  if (!door) return;
  if (leftDoorEnabled || rightDoorEnabled)
    door->EnableModifier();
  else
    door->DisableModifier();
}

// ---- StoneDoor -----------------------------------------------------------------------------------

void StoneDoor::DeclareFields(engine::Fields<StoneDoor>& f) {
  f.Add("animator", &StoneDoor::animator).Method("Open", &StoneDoor::Open).Method("Close", &StoneDoor::Close);
}

void StoneDoor::Awake() {
  // An authored animator wins; otherwise the one on the same object is used, and with neither,
  // Open and Close do nothing.
  if (!animator.Get()) animator = engine::Ref<engine::SpriteAnimator>(GetComponent<engine::SpriteAnimator>());
}

void StoneDoor::Open() {
  if (engine::SpriteAnimator* a = animator.Get()) a->SetBool(kOpenHash, true);
}

void StoneDoor::Close() {
  if (engine::SpriteAnimator* a = animator.Get()) a->SetBool(kOpenHash, false);
}
