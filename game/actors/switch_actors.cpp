/*
 * Turns player movement and weight on the map into switched states and raised events. A lever
 * toggles when the character arrives on its cell or is interacted with, and passes its state to
 * the actors named in its list. A pad splits the work: a late map change only records whether it
 * is pressed, and the next active Update moves it and its door. The two triggers compare the
 * player's cell with their footprint on early map changes, one firing once and the other on
 * entering and leaving. Saved states are restored without the sounds and player animation of a
 * live switch.
 */
#include "game/actors/switch_actors.h"

#include <algorithm>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_manager.h"
#include "game/actors/actor_utils.h"
#include "game/actors/door_actor.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/actors/remote_activable.h"
#include "game/input/gamepad_interface.h"
#include "game/levels/level_manager.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"

PF_REGISTER_TYPE(LeverActor, "Project.LeverActor", GameActor)
PF_DEFINE_TYPE(TriggerActorBase, "Project.TriggerActorBase", GameActor)
PF_REGISTER_TYPE(PressurePadActor, "Project.PressurePadActor", GameActor)
PF_REGISTER_TYPE(TriggerActor, "Project.TriggerActor", TriggerActorBase)
PF_REGISTER_TYPE(TriggerToggleActor, "Project.TriggerToggleActor", TriggerActorBase)

namespace {

// The field name here must stay the same as the one LeverActor's CaptureState sets and its
// RestoreState reads.
const bool kLeverStateRegistered =
    StateTypes::RegisterRecord(LeverActor::kStateTypeName, {{"state", StateField::Kind::Bool, {}}});

// A trigger's record is the plain actor's fields plus one flag, because its CaptureState and
// RestoreState let GameActor handle the common part.
std::vector<StateField> TriggerFields() {
  std::vector<StateField> fields = GameActor::GameActorData::StateFields();
  fields.push_back({"triggered", StateField::Kind::Bool, {}});
  return fields;
}
const bool kTriggerStateRegistered = StateTypes::RegisterRecord(TriggerActor::kStateTypeName, TriggerFields());

PlayerActor* Player() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  return players ? players->playerActor() : nullptr;
}
bool Preparing() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  return levels && levels->isPreparingLevelScene();
}
void ShakeCamera() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  if (PlayerCamera* camera = players ? players->playerCamera() : nullptr) camera->ShakeCamera(1, 1);
}
// Gives null when there is no map, no graph or no node at p, so callers need a single check.
MapNode* LiveNode(engine::Vector2Int p) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapGraph* graph = map ? map->mapGraph() : nullptr;
  MapNode* node = nullptr;
  return graph && graph->HasNode(p, node) ? node : nullptr;
}

}  // namespace

// ---- LeverActor ---------------------------------------------------------------------------------

void LeverActor::DeclareFields(engine::Fields<LeverActor>& f) {
  f.Add("m_StartState", &LeverActor::m_StartState)
      .Add("m_ActorTriggers", &LeverActor::m_ActorTriggers)
      .Add("m_GamepadInterface", &LeverActor::m_GamepadInterface)
      .Add("onLeverOn", &LeverActor::onLeverOn)
      .Add("onLeverOff", &LeverActor::onLeverOff)
      .Add("onQuickLeverOn", &LeverActor::onQuickLeverOn)
      .Add("onQuickLeverOff", &LeverActor::onQuickLeverOff)
      .Add("m_OnSfx", &LeverActor::m_OnSfx)
      .Add("m_OffSfx", &LeverActor::m_OffSfx)
      .Method("SwitchLever", &LeverActor::SwitchLever);
}

void LeverActor::Awake() {
  GameActor::Awake();
  if (GamepadInterface* prompt = m_GamepadInterface.Get()) prompt->Setup(this);
}

void LeverActor::OnEnable() {
  GameActor::OnEnable();
  // Enabling puts the lever back to its authored state silently: neither its targets nor its
  // events hear of it.
  m_State = m_StartState;
  if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>())
    m_MoveSubscriptions.Add(map->mapTransactions(), &MapTransactions::onSuccessfulActorTransaction,
                            [this](ActorTransaction* t) { OnActorMoved(t); });
}

void LeverActor::OnDisable() {
  GameActor::OnDisable();
  // Dropped here because OnEnable adds a new subscription each time; a leftover one would handle
  // one move twice.
  m_MoveSubscriptions.Clear();
}

// Tells the listed actors of the new state, with the quick calls for a restore and the normal ones
// for a live switch. Sound, events and player animation are left to the two callers.
void LeverActor::Switch(bool state, bool quick) {
  if (m_State == state) return;
  // Set before the targets are called, so a target that asks for the same state again returns at
  // the check above.
  m_State = state;
  for (const std::string& guid : m_ActorTriggers) {
    GameActor* actor = GameActorReference(guid).gameActor();
    if (!actor) {
      engine::Log::Warning("Lever '{0}' names no loaded actor '{1}'", gameObject()->Name(), guid);
      continue;
    }
    IRemoteActivable* target = IRemoteActivable::Find(*actor->gameObject());
    // Runs for a listed actor even if it has no remote interface; only the activation calls below
    // need one.
    actor->PlayerInteract();
    if (!target) continue;
    if (quick)
      state ? target->OnRemoteQuickActivate() : target->OnRemoteQuickDeactivate();
    else
      state ? target->OnRemoteActivate() : target->OnRemoteDeactivate();
  }
}

void LeverActor::ActivateLever(bool state) {
  // Switch makes the same test but reports nothing back, so without this one an unchanged lever
  // would still play its sound and raise its event.
  if (m_State == state) return;
  engine::Log::Info("Lever '{0}' switched {1}", gameObject()->Name(), state ? "on" : "off");
  Switch(state, false);
  ActorUtils::PostSound(state ? m_OnSfx : m_OffSfx, this);
  (state ? onLeverOn : onLeverOff).Raise();
  if (PlayerActor* player = Player())
    if (PlayerAnimationController* animation = player->animationController())
      state ? animation->PullLeverOn() : animation->PullLeverOff();
}

// The quiet way to set the lever: targets get their quick calls and the quick events are raised,
// with no sound and no pull animation.
void LeverActor::QuickActivateLever(bool state) {
  if (m_State == state) return;
  Switch(state, true);
  (state ? onQuickLeverOn : onQuickLeverOff).Raise();
}

void LeverActor::PlayerInteract() {
  GameActor::PlayerInteract();
  ActivateLever(!m_State);
}

void LeverActor::OnJoyInteractEnd() {
  // A release counts only after a press on this lever; clearing the flag first gives one toggle
  // per press.
  if (!m_JoyInteractDown) return;
  m_JoyInteractDown = false;
  PlayerInteract();
}

// Tells whether this transaction brought the player onto the actor's cell. The caller keeps
// movedOnto between calls as a latch: for an actor on (3,2), the first move that ends there sets
// it and returns true, further transactions on (3,2) return false, and one that leaves the player
// on (4,2) clears it for the next visit. The early returns leave the latch as it was.
bool PlayerWalkedOnto(const GameActor& actor, const ActorTransaction* transaction, bool& movedOnto) {
  PlayerActor* player = Player();
  const MapTransform* t = actor.mapTransform();
  if (!player || !t || !transaction || transaction->gameActor.Get() != player || !actor.IsNodeVisible()) return false;
  engine::Vector2Int p = t->mapPosition().nodePosition;
  const ActorUtils::CellSight sight = ActorUtils::SeeCell(actor, p);
  if (sight == ActorUtils::CellSight::NoSheet || sight == ActorUtils::CellSight::BackNotTurnedUp) return false;
  const engine::Vector2Int at = player->mapTransform()->mapPosition().nodePosition;
  bool walkedOnto = false;
  if (t->mapPosition().worldSide == WorldSide::Front) {
    MapNode* node = LiveNode(p);
    if (node && node->hasFold()) return false;
    // Both the player's target and its present position must be this cell, so merely passing
    // through towards another cell does not count. The manager needs no null check, since Player()
    // got the character from it.
    if (node && GlobalManagers::WhilePlaying<PlayerManager>()->canInteract() && !movedOnto &&
        player->targetMovePosition() == p && at == p) {
      movedOnto = true;
      walkedOnto = true;
    }
  }
  if (at != p) movedOnto = false;
  return walkedOnto;
}

void LeverActor::OnActorMoved(ActorTransaction* transaction) {
  if (PlayerWalkedOnto(*this, transaction, m_PlayerMovedToLever)) PlayerInteract();
}

bool LeverActor::CaptureState(SaveRecords::ActorState& state) const {
  // The record is emptied and GameActor's capture is not called, so a lever saves its on/off state
  // and nothing else.
  state = {};
  state.type = kStateTypeName;
  state.Set("state", m_State);
  return true;
}

void LeverActor::RestoreState(const SaveRecords::ActorState& state) {
  bool on = false;
  if (state.type != kStateTypeName || !state.Get("state", on)) {
    engine::Log::Warning("Actor state of '{0}' is not a lever's record, ignoring...", gameObject()->Name());
    return;
  }
  // Nothing happens if the saved state equals the present one. A lever that starts off and was
  // saved on runs the quick path, which brings its targets along.
  QuickActivateLever(on);
}

// ---- PressurePadActor --------------------------------------------------------------------------

void PressurePadActor::DeclareFields(engine::Fields<PressurePadActor>& f) {
  f.Add("downResistance", &PressurePadActor::downResistance)
      .Add("animator", &PressurePadActor::animator)
      .Add("onActivated", &PressurePadActor::onActivated)
      .Add("onDeactivated", &PressurePadActor::onDeactivated)
      .Add("heightOffset", &PressurePadActor::heightOffset)
      .Add("doorToOpen", &PressurePadActor::doorToOpen)
      .Add("onSfx", &PressurePadActor::onSfx)
      .Add("offSfx", &PressurePadActor::offSfx);
}

void PressurePadActor::SetDoorToOpen(DoorActor* door) { doorToOpen = door; }

void PressurePadActor::OnActivateBySection() {
  GameActor::OnActivateBySection();
  // A second activation without a deactivation between keeps the existing subscription, so the
  // test runs once per map change.
  if (!m_LateMapSubscriptions.Empty()) return;
  // The handler runs only while the map raises its event: the map is there.
  if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>())
    m_LateMapSubscriptions.Add(map->onLateMapChanged, [this, map] { PressureTest(map); });
}

void PressurePadActor::OnDeactivateBySection() {
  GameActor::OnDeactivateBySection();
  Unsubscribe();
}

void PressurePadActor::OnDisable() {
  GameActor::OnDisable();
  Unsubscribe();
}

void PressurePadActor::Unsubscribe() { m_LateMapSubscriptions.Clear(); }

// Rebuilds the list of actors on the footprint and decides whether one of them presses the pad. It
// only stores the answer in m_ActivatedByActor; Update acts on it.
void PressurePadActor::PressureTest(MapManager* map) {
  const MapTransform* t = mapTransform();
  if (!t || !map) return;
  bool pressed = false;
  m_Found.clear();
  static std::vector<MapModifier*> s_Modifiers;
  const engine::RectInt rect = GetCollisionsRect();
  const engine::Vector2Int node = t->mapPosition().nodePosition;
  // Pads are authored on the front side: only there does an actor press one.
  const bool front = t->mapPosition().worldSide == WorldSide::Front;
  // The maximum edges are excluded: a rect of x 0 to 2 and y 0 to 1 at node (5,3) covers (5,3) and
  // (6,3). Off the front side no cell is visited, so the pad counts as unpressed and the actors
  // inside are released below.
  for (int y = rect.yMin(); y < rect.yMax() && front; ++y)
    for (int x = rect.xMin(); x < rect.xMax(); ++x) {
      const engine::Vector2Int p = node + engine::Vector2Int{x, y};
      MapNode* live = LiveNode(p);
      if (!live) continue;
      // The list is static and shared between pads, so it is emptied before each cell to keep
      // earlier results out of this one.
      s_Modifiers.clear();
      map->GetMapModifiersAtPosition(p, s_Modifiers);
      // An open cell is pressed by what the map reports for its node, after the loop. A folded
      // cell or one outside the paper is judged actor by actor instead.
      const bool open = !live->hasFold() && !live->isOutsidePaper;
      for (MapModifier* m : s_Modifiers) {
        auto* owner = dynamic_cast<GameActor*>(m ? m->actor() : nullptr);
        // The pad's own modifier lies on these cells too and must not count as a visitor.
        if (!owner || owner == this) continue;
        m_Found.push_back(owner);
        // An actor that spans two cells may appear twice in m_Found, but enters m_ActorsInside
        // once.
        if (std::find(m_ActorsInside.begin(), m_ActorsInside.end(), owner) == m_ActorsInside.end())
          m_ActorsInside.push_back(owner);
        if (open) continue;
        const MapTransform* ot = owner->mapTransform();
        // On a cell that is not open, an actor presses only from the paper side, while trying to
        // block the node, and only if the cell is outside the paper or the actor is covered by the
        // fold.
        if (ot && ot->mapPosition().worldSide == WorldSide::Paper && m->IsTryingToBlockNode() &&
            (live->isOutsidePaper || owner->isCoveredByFold()))
          pressed = true;
      }
      if (open && map->DoesNodeIsModifiedByModifier(live)) pressed = true;
    }
  s_Modifiers.clear();
  // An actor that has left gets its picture offset reset before it is dropped, since Update
  // adjusts only those still in the list and would leave it raised.
  for (auto it = m_ActorsInside.begin(); it != m_ActorsInside.end();) {
    if (std::find(m_Found.begin(), m_Found.end(), *it) == m_Found.end()) {
      (*it)->SetVisualPivotOffset({0, 0});
      it = m_ActorsInside.erase(it);
    } else {
      ++it;
    }
  }
  m_ActivatedByActor = pressed;
}

void PressurePadActor::Update() {
  GameActor::Update();
  // Time counts double, so the pad sinks in half a second: 0.25 s after activation m_TimeDown is
  // 0.5 and the actors stand at half of heightOffset, and from 0.5 s on at zero. An inactive pad
  // holds the value at 0, which gives the full offset.
  m_TimeDown = m_Activated ? m_TimeDown + 2 * engine::Time::deltaTime() : 0;
  if (!isCoveredByFold()) {
    const float t = std::clamp(m_TimeDown, 0.0f, 1.0f);
    for (GameActor* actor : m_ActorsInside) actor->SetVisualPivotOffset({0, heightOffset * (1 - t)});
  }
  // Outside the active section the offsets above still follow, but the pad does not change state.
  if (!isActiveBySection()) return;
  // With downResistance the pad follows the pressure both ways. Without it, the last branch sends
  // the pad down at its first active update even when nobody is on it, and no branch brings it up
  // again.
  if (m_ActivatedByActor && !m_Activated)
    Activate();
  else if (!m_ActivatedByActor && m_Activated && downResistance)
    Deactivate();
  else if (!m_ActivatedByActor && !m_Activated && !downResistance)
    Activate();
}

void PressurePadActor::Activate() {
  if (DoorActor* door = doorToOpen.Get()) door->OpenDoor();
  if (engine::SpriteAnimator* a = animator.Get()) a->SetBool("Pressed", true);
  // Update tests this flag each frame, so it must be set here or the pad would activate again on
  // the next one.
  m_Activated = true;
  onActivated.Raise();
  PlayerInteract();
  // While the level scene is being prepared, a pad already under weight takes its state without
  // sound or camera shake.
  if (Preparing()) return;
  ActorUtils::PostSound(onSfx, this);
  ShakeCamera();
}

void PressurePadActor::Deactivate() {
  if (DoorActor* door = doorToOpen.Get()) door->CloseDoor();
  if (!Preparing()) {
    ActorUtils::PostSound(offSfx, this);
    ShakeCamera();
  }
  if (engine::SpriteAnimator* a = animator.Get()) a->SetBool("Pressed", false);
  onDeactivated.Raise();
  // Cleared after the event, so handlers of onDeactivated run while the pad still counts as
  // activated.
  m_Activated = false;
  PlayerInteract();
}

// ---- Triggers ----------------------------------------------------------------------------------

bool TriggerActorBase::PlayerOnCell() const {
  // True if the player's node is one of the footprint's cells and that cell is seen from this
  // actor; a cell hidden from sight does not count even with the player on it.
  const PlayerActor* player = Player();
  const MapTransform* t = mapTransform();
  if (!player || !t) return false;
  const engine::Vector2Int at = player->mapTransform()->mapPosition().nodePosition;
  const engine::RectInt rect = GetCollisionsRect();
  const engine::Vector2Int node = t->mapPosition().nodePosition;
  for (int y = rect.yMin(); y < rect.yMax(); ++y)
    for (int x = rect.xMin(); x < rect.xMax(); ++x) {
      engine::Vector2Int cell = node + engine::Vector2Int{x, y};
      if (ActorUtils::SeeCell(*this, cell) != ActorUtils::CellSight::Seen) continue;
      if (cell == at) return true;
    }
  return false;
}

void TriggerActor::DeclareFields(engine::Fields<TriggerActor>& f) {
  f.Add("triggerDelay", &TriggerActor::triggerDelay).Add("onTrigger", &TriggerActor::onTrigger);
}

void TriggerActor::OnEarlyMapChanged() {
  GameActor::OnEarlyMapChanged();
  // One firing, however often the character is found on it while a delay runs.
  if (m_Triggered || m_Waiting || !PlayerOnCell()) return;
  // A delay of zero or less fires within the map change itself; a positive one is counted down by
  // Update.
  if (triggerDelay > 0) {
    m_Waiting = true;
    m_WaitLeft = triggerDelay;
  } else {
    Fire();
  }
}

void TriggerActor::Update() {
  GameActor::Update();
  if (!m_Waiting) return;
  // Leaving the cell does not stop the countdown. With a delay of 0.5 and frames of 0.2 s, the
  // remainder goes 0.3, 0.1, -0.1, and the third frame fires.
  m_WaitLeft -= engine::Time::deltaTime();
  if (m_WaitLeft <= 0) Fire();
}

void TriggerActor::Fire() {
  // Both flags change before the event, so a map change caused by a handler cannot fire the
  // trigger a second time.
  m_Waiting = false;
  m_Triggered = true;
  engine::Log::Info("Trigger '{0}' fired", gameObject()->Name());
  onTrigger.Raise();
}

bool TriggerActor::CaptureState(SaveRecords::ActorState& state) const {
  if (!GameActor::CaptureState(state)) return false;
  // The base call has filled in the record under its own type name; replacing it lets RestoreState
  // recognise a trigger's record.
  state.type = kStateTypeName;
  state.Set("triggered", m_Triggered);
  return true;
}

void TriggerActor::RestoreState(const SaveRecords::ActorState& state) {
  bool triggered = false;
  SaveRecords::ActorState plain = state;
  // The copy goes to GameActor under the plain type name, while the original keeps the trigger's
  // name for the check below.
  plain.type = GameActorData::kTypeName;
  // Checked before anything is applied, so a record of another type or one lacking the flag leaves
  // the actor unchanged.
  if (state.type != kStateTypeName || !state.Get("triggered", triggered)) {
    engine::Log::Warning("Actor state of '{0}' is not a trigger's record, ignoring...", gameObject()->Name());
    return;
  }
  GameActor::RestoreState(plain);
  // Only the flag is set: a trigger that had fired stays spent, and onTrigger is not raised again
  // by loading.
  m_Triggered = triggered;
}

void TriggerToggleActor::DeclareFields(engine::Fields<TriggerToggleActor>& f) {
  f.Add("onEnter", &TriggerToggleActor::onEnter).Add("onExit", &TriggerToggleActor::onExit);
}

void TriggerToggleActor::Trigger(bool value) {
  (value ? onEnter : onExit).Raise();
  m_Triggered = value;
}

void TriggerToggleActor::OnEarlyMapChanged() {
  GameActor::OnEarlyMapChanged();
  // Events come only from a difference between this and m_Triggered: entering raises onEnter,
  // staying through further map changes raises nothing, and leaving raises onExit.
  const bool on = PlayerOnCell();
  if (on && !m_Triggered) Trigger(true);
  if (!on && m_Triggered) Trigger(false);
}
