/*
 * Turns a group of tiles, and whatever stands on them, about a centre node in quarter steps. A
 * pointer drag or the gamepad first builds up a user angle that is only drawn; ApplyChanges then
 * snaps the sum to a quarter and has each tile issue a map move. A user turn runs
 * OnStartUserMoved, previews, ApplyChanges, OnEndUserMoved, and that order matters because the
 * last call clears the angle and the tiles' carried actors. Tiles find their carried actor again
 * after each late map change while their section is active.
 */
#include "game/actors/rotating_platform.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_map_hooks.h"
#include "game/actors/actor_utils.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/input/input_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"

PF_REGISTER_TYPE(RotatingPlatform, "Project.RotatingPlatform", engine::Component)
PF_REGISTER_TYPE(RotatingPlatformTile, "Project.RotatingPlatformTile", GameActor)

namespace {
// The registration runs as a static initialiser; the constant exists only to trigger it.
const bool kStateRegistered =
    StateTypes::Register<RotatingPlatform::RotatingActorData>("Project.RotatingPlatform+RotatingActorData");
// The pointer's turn reaches 99 % of the way in 0.3 s.
constexpr float kDragEase = 15.35057f;
// A grab-axis change above this in one frame is a flick.
constexpr float kFlick = 0.1f;

}  // namespace

using engine::Mathf;
using engine::Vector2;
using engine::Vector2Int;

// ---- Platform ----------------------------------------------------------------------------------

void RotatingPlatform::DeclareFields(engine::Fields<RotatingPlatform>& f) {
  f.Add("m_RotationAngle", &RotatingPlatform::m_RotationAngle)
      .Add("m_MapNodePosition", &RotatingPlatform::m_MapNodePosition)
      .Add("dragSfx", &RotatingPlatform::dragSfx)
      .Add("onStartDrag", &RotatingPlatform::onStartDrag)
      .Add("onEndDrag", &RotatingPlatform::onEndDrag)
      .Method("RotateLeft", &RotatingPlatform::RotateLeft)
      .Method("RotateRight", &RotatingPlatform::RotateRight);
}

// Works in degrees and does not wrap: 130 gives 90, 140 gives 180, and 360 stays 360.
float RotatingPlatform::SnapToQuarter(float degrees) { return 90.0f * Mathf::Round(degrees / 90.0f); }

Vector2Int RotatingPlatform::TurnedNode(Vector2Int node, Vector2Int centre, float radians) {
  // Rounding is needed because a turned offset is rarely whole in floating point: 0.9999999 would
  // truncate to 0 and lose a node. A half turn of (4, 2) about (3, 2) gives the offset (-1, 0) and
  // so the node (2, 2).
  const Vector2 turned = MathUtils::Rotate(Vector2(node - centre), radians);
  return centre + Vector2Int(int32_t(std::lround(turned.x)), int32_t(std::lround(turned.y)));
}

// The committed angle is stored in degrees, while the user angle and the tiles' rotations are in
// radians.
float RotatingPlatform::rotation() const { return m_RotationAngle * Mathf::kDeg2Rad; }

RotatingPlatformTile* RotatingPlatform::centerTile() const { return m_CenterTile.Get(); }

void RotatingPlatform::SetUserRotation(float radians) {
  m_UserRotationAngle = radians;
  EvaluateUserRotation();
}

void RotatingPlatform::CollectTiles() {
  std::vector<RotatingPlatformTile*> found;
  gameObject()->GetComponentsInChildren(found, true);
  m_Tiles.clear();
  m_CenterTile = {};
  for (RotatingPlatformTile* tile : found) {
    tile->SetPlatform(this);
    m_Tiles.emplace_back(tile);
    const MapTransform* m = tile->mapTransform();
    // Should several tiles match the centre node, the last one found is kept. With no match the
    // centre stays null, and UpdateSoundFX then keeps the loop silent.
    if (m && m->mapPosition().nodePosition == m_MapNodePosition) m_CenterTile = engine::Ref<RotatingPlatformTile>(tile);
  }
  if (m_Tiles.empty())
    engine::Log::Warning("Rotating platform '{0}' has no tiles among its children", gameObject()->Name());
}

void RotatingPlatform::Start() {
  CollectTiles();
  // Seeded with the current angle, so a platform that starts out turned is not heard as turning on
  // its first frame.
  m_LastRotationAngle = visualRotation();
}

// ---- save --------------------------------------------------------------------------------------

YAMLObject RotatingPlatform::CaptureState() { return YAMLObject::Of(RotatingActorData{m_RotationAngle}); }

void RotatingPlatform::RestoreState(const YAMLObject& state) {
  const RotatingActorData* saved = state.As<RotatingActorData>();
  if (!saved) {
    engine::Log::Warning("'{0}' was given a state of type '{1}', not its own; ignoring...", gameObject()->Name(),
                         state.type());
    return;
  }
  // A restore may come before Start, and without tiles the restored angle would reach none of
  // them.
  if (m_Tiles.empty()) CollectTiles();
  m_RotationAngle = saved->rotationAngle;
  // ApplyChanges adds the user angle to the committed one, so a leftover preview would shift the
  // restored angle. The carried actors are dropped next, since IssueTurn would move them along
  // with the tiles.
  m_UserRotationAngle = 0;
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->ForgetCarried();
  ApplyChanges(kTurnDuration);
}

// ---- input -------------------------------------------------------------------------------------

float RotatingPlatform::PointerAngle(Vector2 centre, Vector2 cursor) {
  // This points from the cursor to the centre, half a turn away from the usual direction. The drag
  // uses only differences between such angles, so the constant cancels out.
  return std::atan2(centre.y - cursor.y, centre.x - cursor.x);
}

// Returns true when the turn is to be committed. `sign` is 0 until the stick passes half way, then
// holds the chosen direction until the caller resets it.
bool RotatingPlatform::GamepadTurn(float x, float dx, int& sign, float& userAngle) {
  const float quarter = Mathf::kPi * 0.5f;
  const bool flick = std::abs(dx) > kFlick;
  if (sign == 0) {
    if (!flick) {
      // Below the latch the preview follows the stick both ways: x = 0.3 shows 27 degrees, and
      // easing back to 0 shows none.
      userAngle = x * quarter;
      if (std::abs(x) > 0.5f) sign = x > 0 ? 1 : -1;
      return false;
    }
    // A flick against a previewed turn takes it back; otherwise it turns a quarter its way.
    if ((dx > 0 && userAngle < 0) || (dx < 0 && userAngle > 0))
      userAngle = 0;
    else
      userAngle = dx >= 0 ? quarter : -quarter;
    return true;
  }
  // Once latched, a flick either way completes the chosen direction, so letting the stick spring
  // back also finishes the turn.
  if (flick) {
    userAngle = float(sign) * quarter;
    return true;
  }
  // The preview can now only grow. At x = 0.75 it is three quarters of the quarter turn; easing
  // back to 0.5 keeps that, and going on to 0 raises it to the full quarter, as the distance from
  // 0.5 is what counts.
  if (sign > 0)
    userAngle = std::max(std::abs(x - 0.5f) * quarter + quarter * 0.5f, userAngle);
  else
    userAngle = std::min(-std::abs(x + 0.5f) * quarter - quarter * 0.5f, userAngle);
  return false;
}

void RotatingPlatform::OnEnable() {
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  if (!input) return;
  m_Input = engine::Ref<InputManager>(input);
  m_InputSubscriptions.Add(input->onUpdateHighlightInfo, [this] { UpdateHighlightInfo(); });
  m_InputSubscriptions.Add(input->onCursorDown, [this] { OnCursorDown(); });
  m_InputSubscriptions.Add(input->onCursorUp, [this] { OnCursorUp(); });
  m_InputSubscriptions.Add(input->onDragStarted, [this] { OnDragStarted(); });
  m_InputSubscriptions.Add(input->onDragEnded, [this] { OnDragEnded(); });
}

void RotatingPlatform::OnDisable() {
  m_InputSubscriptions.Clear();
  // With the reference gone, LateUpdate runs neither the drag nor the gamepad step until the next
  // enable finds an input manager.
  m_Input = {};
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance(); audio && m_DragSfxPlaying)
    audio->StopEventOn(dragSfx, gameObject());
  m_DragSfxPlaying = false;
  // Gives back the selection lock that a drag in progress may hold.
  Deselect();
  m_Highlighted = false;
}

bool RotatingPlatform::AllTilesCanInteract() const {
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (const RotatingPlatformTile* tile = r.Get(); tile && !tile->CanInteract()) return false;
  // A platform without tiles cannot be turned.
  return !m_Tiles.empty();
}

void RotatingPlatform::UpdateHighlightInfo() {
  const InputManager* input = m_Input.Get();
  const MapManager* map = GlobalManagers::mapManager();
  const PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  const bool wasHighlighted = m_Highlighted;
  // Worked out afresh each time, so any failed condition drops the highlight.
  m_Highlighted = false;
  if (input && map && players && players->canInteract() && AllTilesCanInteract()) {
    const Vector2Int cursor = input->cursorNodePosition();
    for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
      if (const RotatingPlatformTile* tile = r.Get(); tile && !tile->isCoveredByFold() && tile->isActiveBySection() &&
                                                      map->DoesNodePositionContains(cursor, tile->gameObject()))
        m_Highlighted = true;
  }
  if (wasHighlighted && !m_Highlighted) {
    // Lost under the gamepad cursor mid-turn: the turn is committed at once.
    m_CompleteRotationSign = 0;
    // A pointer drag is left alone here, since it may go on without the highlight until
    // OnDragEnded. The commit still snaps: from rest, a preview of 27 degrees falls back to 0.
    if (m_UserMoving && !m_Dragging) {
      EvaluateUserRotation();
      ApplyChanges(0);
      OnEndUserMoved();
    }
  }
}

void RotatingPlatform::OnCursorDown() {
  InputManager* input = m_Input.Get();
  if (!input || !m_Highlighted) return;
  // The gamepad needs no selection: the press opens the user turn and GamepadStep drives it from
  // the grab axis. A pointer press only selects, and the turn waits for OnDragStarted.
  if (input->isUsingJoystickAsCursor()) {
    OnStartUserMoved();
    return;
  }
  input->MarkUseDrag();
  m_Selected = true;
  m_Dragging = false;
}

void RotatingPlatform::OnCursorUp() {
  // A running drag is left to OnDragEnded. Deselecting here would clear m_Dragging, and that
  // handler would then return without committing the turn.
  if (!m_Dragging) Deselect();
}

void RotatingPlatform::Deselect() {
  if (!m_Selected) return;
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    players->UnlockNextFrame(PlayerLocksFlags::ActorSelection);
  m_Selected = false;
  m_Dragging = false;
}

void RotatingPlatform::OnDragStarted() {
  const InputManager* input = m_Input.Get();
  if (!m_Selected || !input) return;
  // Checked again because a move may have begun on a tile between the press and the start of the
  // drag.
  if (!AllTilesCanInteract()) {
    Deselect();
    return;
  }
  m_Dragging = true;
  // The turn is measured from the angle at which the platform was grabbed, so it does not jump to
  // meet the pointer.
  m_RotationOffset = PointerAngle(Vector2(m_MapNodePosition), input->cursorNodePositionNotSnapped());
  m_RotationDelta = m_RotationOffset;
  OnStartUserMoved();
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    players->Lock(PlayerLocksFlags::ActorSelection);
}

void RotatingPlatform::OnDragEnded() {
  if (!m_Dragging) return;
  // This clears m_Dragging, so LateUpdate adds no further drag step. The commit must precede
  // OnEndUserMoved, which zeroes the user angle and makes the tiles forget the actors that have to
  // move with them.
  Deselect();
  ApplyChanges(kTurnDuration);
  OnEndUserMoved();
}

void RotatingPlatform::DragStep(const InputManager& input) {
  const float dt = engine::Time::deltaTime();
  const float a = PointerAngle(Vector2(m_MapNodePosition), input.cursorNodePositionNotSnapped());
  // Unwrapped toward the last angle, so the ease never goes the long way round.
  const float near = m_RotationDelta + MathUtils::NormalizeAngle(a - m_RotationDelta);
  // The share of the gap left over equals the frame time: at 0.02 s, a gap of 1 radian shrinks to
  // 0.02.
  m_RotationDelta = near + (m_RotationDelta - near) * dt;
  // Normalising limits the drag to half a turn each way: pulled 200 degrees round, the platform
  // goes to -160 instead.
  const float b = MathUtils::NormalizeAngle(m_RotationDelta - m_RotationOffset);
  // The exponential makes the ease independent of the frame rate: two steps of half the time cover
  // as much as one. A frame of 1/60 s covers about 23 % of the way.
  m_UserRotationAngle = MathUtils::LerpAngleRadians(m_UserRotationAngle, b, 1.0f - std::exp(-kDragEase * dt));
  EvaluateUserRotation();
}

void RotatingPlatform::GamepadStep(const InputManager& input) {
  if (!input.isUsingJoystickAsCursor() || !m_Highlighted) return;
  // GamepadTurn works on a copy, so the old angle is still there to compare with, and a resting
  // stick does not open a user turn.
  float angle = m_UserRotationAngle;
  const bool commit = GamepadTurn(input.grabAxis(), input.grabDelta(), m_CompleteRotationSign, angle);
  if (!commit && angle == m_UserRotationAngle) return;
  OnStartUserMoved();
  // Must follow OnStartUserMoved, which zeroes the user angle when it opens a turn.
  m_UserRotationAngle = angle;
  EvaluateUserRotation();
  if (!commit) return;
  ApplyChanges(kTurnDuration);
  OnEndUserMoved();
  // Releases the latched direction, so the next tilt chooses its own.
  m_CompleteRotationSign = 0;
}

void RotatingPlatform::LateUpdate() {
  if (const InputManager* input = m_Input.Get()) {
    if (m_Dragging) DragStep(*input);
    GamepadStep(*input);
  }
  UpdateSoundFX();
}

void RotatingPlatform::UpdateSoundFX() {
  const float angle = visualRotation();
  // The volume target grows with the radians turned since the last frame: 0.005 gives 0.5, and
  // from 0.008 on it stays at 0.8.
  const float v = std::min(std::abs(m_LastRotationAngle - angle) * 100.0f, 0.8f);
  // The clamp keeps a long frame from overshooting the target.
  m_LastDragSfxVolume += (v - m_LastDragSfxVolume) * std::clamp(3.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
  // Updated before the early return below, so a spell without audio does not count as one big turn
  // afterwards.
  m_LastRotationAngle = angle;
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  if (!audio || dragSfx.empty()) return;
  const RotatingPlatformTile* centre = centerTile();
  // The loop plays on the platform while its centre is in an active section, its volume following
  // the turn's speed.
  if (centre && centre->isActiveBySection()) {
    // The loop is posted once and then kept running; at rest its volume fades toward 0 instead of
    // the sound being stopped.
    if (!m_DragSfxPlaying) {
      ActorUtils::PostSoundOn(dragSfx, gameObject());
      m_DragSfxPlaying = true;
    }
    audio->SetEventParameter(dragSfx, "Volume", m_LastDragSfxVolume);
  } else if (m_DragSfxPlaying) {
    audio->StopEventOn(dragSfx, gameObject());
    m_DragSfxPlaying = false;
  }
}

void RotatingPlatform::Update() {
  // The tiles' modifiers are off while a user turns the platform: the map keeps the last
  // committed layout until the turn is committed.
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get())
      if (MapModifier* m = tile->mapModifier(); m && m->enabled() == m_UserMoving) m->SetEnabled(!m_UserMoving);
}

void RotatingPlatform::EvaluateUserRotation() {
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->EvaluateUserRotation();
}

void RotatingPlatform::ApplyChanges(float duration) {
  // From 90 degrees, a user angle of 0.9 radians (about 52 degrees) makes 142 and snaps to 180;
  // 0.7 (about 40 degrees) makes 130 and falls back to 90. The new angle must be set before the
  // loop, because each tile's IssueTurn reads it.
  m_RotationAngle = SnapToQuarter(m_RotationAngle + m_UserRotationAngle * Mathf::kRad2Deg);
  // Now part of the committed angle; left in place, it would be added again by the next call.
  m_UserRotationAngle = 0;
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->IssueTurn(duration);
}

void RotatingPlatform::RotateLeft() {
  // Adds to any pending user angle. No user turn is opened around it, so it raises no drag events
  // and leaves the tiles' modifiers on.
  SetUserRotation(m_UserRotationAngle - Mathf::kPi * 0.5f);
  ApplyChanges(kTurnDuration);
}

void RotatingPlatform::RotateRight() {
  SetUserRotation(m_UserRotationAngle + Mathf::kPi * 0.5f);
  ApplyChanges(kTurnDuration);
}

void RotatingPlatform::OnStartUserMoved() {
  // GamepadStep calls this on each frame that changes the angle, so a repeat must neither raise
  // the event again nor reset the angle.
  if (m_UserMoving) return;
  m_UserMoving = true;
  m_UserRotationAngle = 0;
  onStartDrag.Raise();
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->OnStartUserMoved();
}

void RotatingPlatform::OnEndUserMoved() {
  if (!m_UserMoving) return;
  onEndDrag.Raise();
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->OnEndUserMoved();
  m_UserRotationAngle = 0;
  // Cleared last, so listeners to onEndDrag and the tiles are called while the turn still counts
  // as open. Update then switches the modifiers back on.
  m_UserMoving = false;
}

// ---- Tile --------------------------------------------------------------------------------------

void RotatingPlatformTile::DeclareFields(engine::Fields<RotatingPlatformTile>& f) {
  f.Add("m_NodeModifierType", &RotatingPlatformTile::m_NodeModifierType);
}

bool RotatingPlatformTile::CanInteract() const {
  const MapTransactions* moves = MapMoves();
  if (!moves) return false;
  // Two things block a tile: a move of its own, and a move of another actor at its cell, looked up
  // below.
  if (moves->FindActorTransactionByActor(this, true)) return false;
  const MapModifier* m = mapModifier();
  const MapTransform* t = mapTransform();
  if (!t) return false;
  Vector2Int cell = t->mapPosition().nodePosition;
  // With a modifier, the cell is the minimum corner of its world rect rather than the transform's
  // own node.
  if (m) cell = GetWorldCollisionsRect(false).min();
  return moves->FindActorTransactionByPosition(cell, false) == nullptr;
}

void RotatingPlatformTile::EvaluateUserRotation() {
  RotatingPlatform* p = platform();
  MapTransform* t = mapTransform();
  if (!p || !t || !initialized()) return;
  const float visual = p->visualRotation();
  t->SetVisualRotation(visual);
  // Tiles are drawn at the platform's centre, so the rotation alone swings them round it.
  t->SetVisualNodePosition(Vector2(p->centre()));
  GameActor* actor = carried();
  MapTransform* at = actor ? actor->mapTransform() : nullptr;
  if (!at) return;
  const Vector2 offset = Vector2(at->mapPosition().nodePosition - p->centre());
  // The actor's node already includes the committed rotation, so only the rest is applied: with 90
  // degrees committed and 120 shown, its offset turns by 30.
  at->SetVisualNodePosition(Vector2(p->centre()) + MathUtils::Rotate(offset, visual - t->rotationRounded()));
}

void RotatingPlatformTile::IssueTurn(float duration) {
  RotatingPlatform* p = platform();
  MapTransactions* moves = MapMoves();
  const MapTransform* t = mapTransform();
  if (!p || !moves || !t) return;
  // The angle still to go from the tile's present rotation; it is 0 when a preview has snapped
  // back.
  const float turn = p->rotation() - t->rotationRounded();
  MoveInfo mine = GetMoveInfo();
  mine.moveType = MoveType::Rotation;
  mine.duration = duration;
  mine.targetRotation = p->rotation();
  if (GameActor* actor = carried(); actor && actor->mapTransform()) {
    const Vector2Int from = actor->mapTransform()->mapPosition().nodePosition;
    MoveInfo theirs = actor->GetMoveInfo(RotatingPlatform::TurnedNode(from, p->centre(), turn));
    theirs.moveType = MoveType::Teleport;
    // The actor changes its node but keeps its own rotation.
    theirs.targetRotation = theirs.startRotation;
    theirs.duration = RotatingPlatform::kTurnDuration;
    // An actor already moving keeps that move: the map allows one per actor.
    moves->IssueActorChange(actor, theirs);
  }
  moves->IssueActorChange(this, mine);
}

void RotatingPlatformTile::OnStartUserMoved() {
  GameActor::OnStartUserMoved();
  if (GameActor* actor = carried()) actor->OnStartUserMoved();
}

void RotatingPlatformTile::OnEndUserMoved() {
  GameActor::OnEndUserMoved();
  if (GameActor* actor = carried()) actor->OnEndUserMoved();
  // Dropped only after the actor has been told that the turn is over; OnLateMapChanged looks it up
  // again.
  m_GameActor = {};
}

void RotatingPlatformTile::OnActivateBySection() {
  GameActor::OnActivateBySection();
  // Cleared first, so a repeated activation does not subscribe twice.
  m_LateMapSubscriptions.Clear();
  m_LateMapSubscriptions.Add(GlobalManagers::mapManager(), &MapManager::onLateMapChanged,
                             [this] { OnLateMapChanged(); });
}

void RotatingPlatformTile::OnDeactivateBySection() {
  GameActor::OnDeactivateBySection();
  m_LateMapSubscriptions.Clear();
}

void RotatingPlatformTile::OnDestroy() {
  m_LateMapSubscriptions.Clear();
  GameActor::OnDestroy();
}

void RotatingPlatformTile::OnLateMapChanged() {
  // Forgotten before the search, so an actor that has left the tile does not stay attached to it.
  m_GameActor = {};
  const MapManager* map = GlobalManagers::mapManager();
  if (!map) return;
  const Vector2Int cell = GetWorldRectPosition();
  ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
  map->GetMapModifiersAtPosition(cell, *modifiers);
  for (MapModifier* modifier : *modifiers) {
    auto* owner = modifier ? dynamic_cast<GameActor*>(modifier->actor()) : nullptr;
    // The tile's own modifier lies on this cell too and must not make the tile carry itself.
    if (!owner || modifier->gameObject() == gameObject()) continue;
    // On an open tile an actor counts if its modifier blocks the node; on a covered one, if the
    // actor is covered as well. When several qualify, the last one found is kept.
    if ((!isCoveredByFold() && modifier->IsBlockingNode()) || (isCoveredByFold() && owner->isCoveredByFold()))
      m_GameActor = engine::Ref<GameActor>(owner);
  }
  ListPool<MapModifier*>::Release(modifiers);
  // The character's modifier blocks nothing, so it is found on the tile by its node.
  PlayerManager* players = GlobalManagers::playerManager();
  PlayerActor* player = players ? players->playerActor() : nullptr;
  const MapTransform* pm = player ? player->mapTransform() : nullptr;
  // The player is taken only when the search found no other actor, and never on a covered tile.
  if (!m_GameActor.Get() && pm && pm->mapPosition().nodePosition == cell && !isCoveredByFold())
    m_GameActor = engine::Ref<GameActor>(player);
}

bool RotatingPlatformTile::UpdateMapModifier() {
  if (!GameActor::UpdateMapModifier()) return false;
  MapModifier* m = mapModifier();
  // The map is marked dirty only when the type really changes, so repeated updates do not keep
  // asking for a rebuild.
  if (m && m->modifierType() != m_NodeModifierType) {
    m->SetModifierType(m_NodeModifierType);
    if (MapManager* map = GlobalManagers::mapManager()) map->SetMapDirty(GetWorldCollisionsRect(false), false);
  }
  return true;
}
