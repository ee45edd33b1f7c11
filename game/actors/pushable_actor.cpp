/*
 * Lets the player select a pushable object by pointer or gamepad, offers the cells it can be moved
 * to, and hands the chosen one to the player's StartPushOrPull(). Both routes share
 * SelectPushableActor() and DeselectPushableActor(), which take and give back the player lock, the
 * pooled target list and the drag subscriptions as one set. While selected, Update() refills the
 * target list every frame; the pointer route picks from it when the drag ends, the gamepad route
 * whenever the stick moves. The transaction callbacks then tie the rolling sound and the fold
 * state to the move itself. The boulder adds a texture matrix that turns with its visible motion.
 */
#include "game/actors/pushable_actor.h"

#include <array>
#include <cmath>

#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/actors/menu_highlights.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/actors/pushable_actor_ui_handle.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/input/gamepad_interface.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"

PF_REGISTER_TYPE(PushableActor, "Project.PushableActor", GameActor)
PF_DEFINE_TYPE(PushableWeightActor, "Project.PushableWeightActor", PushableActor)
PF_DEFINE_TYPE(BoulderActor, "Project.BoulderActor", PushableActor)

namespace {

PlayerActor* Player() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  return players ? players->playerActor() : nullptr;
}

bool JoystickCursor() {
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  return input && input->isUsingJoystickAsCursor();
}

// Lets pushPullPositions() return a reference at all times, so callers can loop over it without
// testing for a selection.
const std::vector<engine::Vector2Int> kNoPositions;

}  // namespace

// Portals pass this mask to CanMoveFromTo() when they look for room in front of the exit.
PushableActor::PushableActor() { SetWalkMask(NodeWalkFlags::Pushable); }

void PushableActor::DeclareFields(engine::Fields<PushableActor>& f) {
  f.Add("m_Highlighter", &PushableActor::m_Highlighter)
      .Add("m_GamepadInterface", &PushableActor::m_GamepadInterface)
      .Add("m_BlockedIncomingDirectionFlag", &PushableActor::m_BlockedIncomingDirectionFlag)
      .Add("SFX_Roll", &PushableActor::SFX_Roll);
}

PushableActorUIHandle* PushableActor::highlighter() const { return m_Highlighter.Get(); }

// The list exists only from selection to deselection; after that it belongs to the pool again, so
// the returned reference must not be kept.
const std::vector<engine::Vector2Int>& PushableActor::pushPullPositions() const {
  return m_PushPullPositions ? *m_PushPullPositions : kNoPositions;
}

void PushableActor::PostSound(const char* eventName) const { ActorUtils::PostSound(eventName, this); }

// ---- Life --------------------------------------------------------------------------------------------

void PushableActor::Awake() {
  GameActor::Awake();
  if (GamepadInterface* prompt = m_GamepadInterface.Get()) prompt->Setup(this);
}

void PushableActor::OnDestroy() {
  SubscribeDrag(false);
  SubscribeJoyDrag(false);
  // An object destroyed while still selected holds a pooled list, which has to be returned here
  // because no deselection runs.
  if (m_PushPullPositions) ListPool<engine::Vector2Int>::Release(m_PushPullPositions);
  GameActor::OnDestroy();
}

void PushableActor::Update() {
  GameActor::Update();
  UpdateHighlightInfo();
}

void PushableActor::OnActivateBySection() {
  GameActor::OnActivateBySection();
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  m_InteractSubscriptions.Add(input, &InputManager::onInteractDown, [this] { OnPlayerInteractDown(); });
  m_InteractSubscriptions.Add(input, &InputManager::onInteractUp, [this] { OnPlayerInteractUp(); });
}

void PushableActor::OnDeactivateBySection() {
  GameActor::OnDeactivateBySection();
  m_InteractSubscriptions.Clear();
  // Covers both routes. The cancel does nothing unless the gamepad made the selection; the call
  // after it then ends a pointer selection, or returns at once if the cancel has already
  // deselected.
  OnJoyInteractCancel();
  DeselectPushableActor();
}

void PushableActor::SubscribeDrag(bool subscribe) {
  // Clearing first makes the call repeatable: subscribing twice still leaves one handler per
  // event. SubscribeJoyDrag() follows the same pattern.
  m_DragSubscriptions.Clear();
  if (!subscribe) return;
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  m_DragSubscriptions.Add(input, &InputManager::onDragStarted, [this] { OnPlayerDragStarted(); });
  m_DragSubscriptions.Add(input, &InputManager::onDragEnded, [this] { OnPlayerDragEnded(); });
}

void PushableActor::SubscribeJoyDrag(bool subscribe) {
  m_JoyDragSubscriptions.Clear();
  if (!subscribe) return;
  m_JoyDragSubscriptions.Add(GlobalManagers::WhilePlaying<InputManager>(), &InputManager::onJoyDrag,
                             [this] { OnJoyDrag(); });
}

// ---- Highlight and targets -------------------------------------------------------------------------------

void PushableActor::UpdateHighlightInfo() {
  PushableActorUIHandle* handle = m_Highlighter.Get();
  // The targets are worked out again each frame, so they follow changes to the map and a switch
  // between pointer and gamepad during the selection.
  if (m_IsSelected) {
    HighlightPossiblePositions();
    if (handle) handle->SetEnabled(true);
    return;
  }
  if (!handle) return;
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapTransform* m = mapTransform();
  // An object that is covered, in an inactive section or already moving offers no handle, and
  // neither does any object while the player may not interact.
  bool enabled = !isCoveredByFold() && isActiveBySection() && players && players->canInteract() &&
                 m_DoesNodePositionContains && map && m && !hasTransaction();
  if (enabled) {
    MapNode* node = nullptr;
    // The order matters: the graph is tested before it is asked, and node is read only after
    // HasNode() has filled it in.
    enabled = map->mapGraph() && map->mapGraph()->HasNode(m->mapPosition().nodePosition, node) && node &&
              !node->isOutsidePaper;
  }
  handle->SetEnabled(enabled);
  if (enabled) {
    const engine::Rect r = GetWorldSelectionRect();
    handle->SetSelectionRect(r, r.center());
  }
}

void PushableActor::HighlightPossiblePositions() {
  // Emptied before the sheet test, so that leaving early can't keep targets from an earlier frame
  // on offer.
  if (m_PushPullPositions) m_PushPullPositions->clear();
  if (!activePaperSheet()) {
    engine::Log::Warning(kNoSheetWarning);
    // DeselectPushableActor() calls this method in turn; its m_IsDeselecting flag is what ends the
    // loop between the two.
    DeselectPushableActor();
    return;
  }
  if (!m_PushPullPositions) return;
  if (JoystickCursor()) {
    // The pad pushes away from the player or pulls toward it only.
    const std::array<MapNodeDirection, 2> directions{FindPlayerFacingDirection(false), FindPlayerFacingDirection(true)};
    ActorUtils::GetPushPullPositions(*m_PushPullPositions, *this, false, directions);
  } else {
    ActorUtils::GetPushPullPositions(*m_PushPullPositions, *this);
  }
  if (MenuHighlights* menus = MenuHighlights::Bound()) menus->HighlightPaperPositions(*m_PushPullPositions);
}

// Gives the direction from this object to the player, or the opposite one when inverse is set.
// With the object on (3, 2) and the player on (2, 2), d is (-1, 0), the pull; inverse gives (1,
// 0), the push.
MapNodeDirection PushableActor::FindPlayerFacingDirection(bool inverse) const {
  PlayerActor* player = Player();
  const MapTransform* p = player ? player->mapTransform() : nullptr;
  const MapTransform* m = mapTransform();
  if (!p || !m) return MapNodeDirection::None;
  const engine::Vector2Int d = p->mapPosition().nodePosition - m->mapPosition().nodePosition;
  return MapUtils::VectorIntToNodeDir(inverse ? engine::Vector2Int() - d : d);
}

bool PushableActor::CanLeanAt(engine::Vector2Int nodePosition) const {
  const MapModifier* modifier = mapModifier();
  const MapTransform* m = mapTransform();
  if (!modifier || !modifier->IsBlockingNode() || !m) return false;
  // An offset that matches no node direction comes back as None and is refused.
  return MapUtils::VectorIntToNodeDir(nodePosition - m->mapPosition().nodePosition) != MapNodeDirection::None;
}

// ---- Selection by pointer ----------------------------------------------------------------------------------

void PushableActor::OnPlayerInteractDown() {
  PushableActorUIHandle* handle = m_Highlighter.Get();
  // Every pushable in an active section hears the press, and the highlighted handle singles out
  // the one that was meant. The gamepad is turned away because it selects through
  // OnJoyInteractStart().
  if (JoystickCursor() || !handle || !handle->highlighted() || !isMatchingPlayerRotation()) return;
  if (InputManager* input = GlobalManagers::WhilePlaying<InputManager>()) input->MarkUseDrag();
  SelectPushableActor();
  PlayerInteract();
}

void PushableActor::SelectPushableActor() {
  // Both routes may call this on an object that is already selected; returning here keeps the
  // lock, the list and the sound to one each per selection.
  if (m_IsSelected) return;
  if (!m_PushPullPositions) m_PushPullPositions = ListPool<engine::Vector2Int>::Get();
  // Paired with UnlockNextFrame() in DeselectPushableActor(). A new way of ending the selection
  // has to go through that method or the player stays locked.
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    players->Lock(PlayerLocksFlags::PushAndPull);
  SubscribeDrag(true);
  m_IsDragging = false;
  m_IsSelected = true;
  PostSound(WHOOSHIN_SFX);
}

void PushableActor::OnPlayerDragStarted() {
  // Tells OnPlayerInteractUp() that this is no tap, so the selection survives the release until
  // OnPlayerDragEnded() has read the targets.
  m_IsDragging = true;
  onDragging.Raise();
  OnStartUserMoved();
  if (PushableActorUIHandle* handle = m_Highlighter.Get()) handle->BeginDrag(this);
}

void PushableActor::OnPlayerDragEnded() {
  if (PushableActorUIHandle* handle = m_Highlighter.Get()) handle->EndDrag();
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  if (!input || input->isUsingJoystickAsCursor()) {
    OnEndUserMoved();
    return;
  }
  // Chosen before anything is ended, because deselecting returns the target list to the pool.
  const engine::Vector2Int chosen = MathUtils::FindClosestPosition(pushPullPositions(), input->cursorNodePosition());
  OnEndUserMoved();
  CheckAndDoSelectedPosition(chosen);
}

void PushableActor::OnPlayerInteractUp() {
  // A plain tap selects and deselects again.
  if (!m_IsDragging) DeselectPushableActor();
}

void PushableActor::CheckAndDoSelectedPosition(engine::Vector2Int nodePosition) {
  const MapTransform* m = mapTransform();
  // Without a map transform the requested cell stands in for the object's own, so the test below
  // fails and the call only deselects.
  const engine::Vector2Int a = m ? m->mapPosition().nodePosition : nodePosition;
  // Only straight moves to another cell pass. From (3, 2), the cell (5, 2) is accepted, (4, 3) is
  // refused as diagonal, and (3, 2) itself means the object was put back.
  if ((nodePosition.x == a.x || nodePosition.y == a.y) && nodePosition != a)
    if (PlayerActor* player = Player()) player->StartPushOrPull(this, nodePosition);
  DeselectPushableActor();
}

void PushableActor::DeselectPushableActor() {
  // Asking for the targets without a sheet deselects again: one deselection at a time.
  if (!m_IsSelected || m_IsDeselecting) return;
  m_IsDeselecting = true;
  HighlightPossiblePositions();
  // Comes after the call above, which still writes to the list.
  if (m_PushPullPositions) ListPool<engine::Vector2Int>::Release(m_PushPullPositions);
  if (MenuHighlights* menus = MenuHighlights::Bound()) menus->ClearHighlightPaperPositions();
  // The lock is lifted in the next frame and not at once, so whatever runs later in this frame
  // still finds PushAndPull set.
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    players->UnlockNextFrame(PlayerLocksFlags::PushAndPull);
  SubscribeDrag(false);
  m_IsDragging = false;
  m_IsSelected = false;
  m_IsDeselecting = false;
  PostSound(WHOOSHOUT_SFX);
}

// ---- Selection by gamepad ------------------------------------------------------------------------------------

void PushableActor::OnJoyInteractStart() {
  if (m_IsJoySelected && !userMoving()) return;
  OnStartUserMoved();
  m_IsJoySelected = true;
  PlayerInteract();
  SelectPushableActor();
  PlayerActor* player = Player();
  const MapTransform* p = player ? player->mapTransform() : nullptr;
  const MapTransform* m = mapTransform();
  // Turns the player's body toward the object: from (2, 2) to an object on (3, 2) the direction is
  // (1, 0).
  if (p && m)
    if (PlayerAnimationController* animation = player->animationController())
      animation->ChangeBodyDirection(engine::Vector2(m->mapPosition().nodePosition - p->mapPosition().nodePosition));
  SubscribeJoyDrag(true);
}

void PushableActor::OnJoyDrag() {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  const ActorTransaction* live = moves ? moves->FindActorTransactionByActor(this, true) : nullptr;
  // Waits for the object's current move unless that is already finishing, so a held stick can push
  // on cell after cell. The second half leaves alone a user move that the gamepad didn't start.
  if ((live && !live->isFinishing()) || (userMoving() && !m_IsJoySelected)) return;
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  const MapTransform* m = mapTransform();
  if (!input || !m) return;
  const engine::Vector2 stick = input->joyMovementOffset();
  // The stick's angle in quarter turns. A stick at (0.9, 0.5) gives about 0.32, rounded to 0,
  // which is the cell to the right; (-0.2, 0.9) gives about 1.14, rounded to 1, the cell above. An
  // exact half such as 0.5 goes to 0, so that diagonal counts as horizontal.
  const float a = std::atan2(stick.y, stick.x) / (engine::Mathf::kPi / 2);
  // Quarter turns, halves to the even one.
  const float q = std::nearbyint(a);
  // The cosine of a quarter turn is a tiny number and not exactly 0 in floating point, so both
  // parts are rounded to whole cells.
  const engine::Vector2Int d(int(std::lround(std::cos(q * engine::Mathf::kPi / 2))),
                             int(std::lround(std::sin(q * engine::Mathf::kPi / 2))));
  if (std::abs(d.x) + std::abs(d.y) < 1) return;
  const engine::Vector2Int target = m->mapPosition().nodePosition + d;
  // The stick only proposes a cell; it must also be in the current list, which in gamepad mode
  // holds at most the push and the pull targets.
  for (engine::Vector2Int p : pushPullPositions())
    if (p == target) {
      if (PlayerActor* player = Player()) player->StartPushOrPull(this, target);
      return;
    }
}

void PushableActor::OnJoyInteractCancel() {
  // Makes the call harmless when the gamepad holds no selection, and leaves one made by the
  // pointer untouched.
  if (!m_IsJoySelected) return;
  m_IsJoySelected = false;
  DeselectPushableActor();
  OnEndUserMoved();
  SubscribeJoyDrag(false);
}

void PushableActor::OnJoyInteractEnd() { OnJoyInteractCancel(); }

// ---- Map and moves ---------------------------------------------------------------------------------------------

void PushableActor::OnEarlyMapChanged() {
  GameActor::OnEarlyMapChanged();
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapTransform* m = mapTransform();
  // Kept for UpdateHighlightInfo(), which reads it every frame; the map itself is asked only when
  // it has changed.
  m_DoesNodePositionContains = map && m && map->DoesNodePositionContains(m->mapPosition().nodePosition, gameObject());
}

bool PushableActor::UpdateMapModifier() {
  if (!GameActor::UpdateMapModifier()) return false;
  mapModifier()->SetModifierType(NodeModifierType::Override);
  return true;
}

void PushableActor::OnTransactionStarted(ActorTransaction& transaction) {
  GameActor::OnTransactionStarted(transaction);
  PostSound(SFX_Roll.c_str());
}

// A move ends either here or in OnTransactionCompleted(), so both stop the rolling sound, which
// could otherwise outlast the move.
void PushableActor::OnTransactionCanceled(ActorTransaction& transaction) {
  GameActor::OnTransactionCanceled(transaction);
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) audio->StopEvent(SFX_Roll);
}

void PushableActor::OnTransactionCompleted(ActorTransaction& transaction) {
  GameActor::OnTransactionCompleted(transaction);
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) audio->StopEvent(SFX_Roll);
}

void PushableActor::OnTransactionIssued(ActorTransaction& transaction) {
  GameActor::OnTransactionIssued(transaction);
  // A move that ends under a fold marks the object covered as soon as it is issued. The modifier
  // is updated after that, so the update already sees the new state.
  if (transaction.moveInfo.underFold) SetCoveredByFold(true);
  UpdateMapModifier();
}

// ---- Save state ------------------------------------------------------------------------------------------------

bool PushableActor::CaptureState(SaveRecords::ActorState& state) const { return GameActor::CaptureState(state); }

void PushableActor::RestoreState(const SaveRecords::ActorState& state) {
  PushableActorData d;
  // The record is read into a local first, so one of the wrong kind leaves the actor as it was.
  if (!d.ReadFrom(state)) {
    engine::Log::Warning("Actor state of '{0}' is not a pushable's record, ignoring...", gameObject()->Name());
    return;
  }
  RestoreActorData(d);
}

// ---- Weight and boulder ----------------------------------------------------------------------------------------

void PushableWeightActor::CheckForFoldChange(const MapNode& node) {
  (void)node;
  // Any pending fold change uncovers the weight, whatever its type and whichever node is passed.
  // Resetting it to None makes sure it is handled once.
  if (foldChange() == FoldChangeType::None) return;
  SetCoveredByFold(false);
  SetFoldChange(FoldChangeType::None);
  SetFootprintDirty();
}

void BoulderActor::Update() {
  PushableActor::Update();
  const engine::Vector2 f = visualFacingDirection();
  const float v = visualVelocity();
  const float dt = engine::Time::deltaTime();
  // A boulder at rest keeps its last matrix, so it stops in the pose it rolled into instead of
  // snapping back.
  if (v == 0) return;
  // Its BoulderRotatingMaterial hands the matrix to the sprite's shader ("_RotationMatrix").
  const engine::Matrix4x4 step = engine::Matrix4x4::TRS(
      engine::Vector3(0, -f.y * v * dt, 0), engine::Quaternion::AngleAxis(f.x * v * dt * 100, engine::Vector3(0, 0, 1)),
      engine::Vector3::one());
  // Each frame's small step is multiplied onto the sum of the earlier ones. With speed 2 and a
  // frame of 0.02 seconds, facing (1, 0) adds a turn of 4 and no shift, while facing (0, 1) adds a
  // shift of -0.04 in y and no turn.
  boulderTextureMatrix = boulderTextureMatrix * step;
}
