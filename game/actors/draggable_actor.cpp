/*
 * Lets the player drag a tile along its row or column, carrying whatever stands on it, and settles
 * it on a node at release. Highlight updates decide whether the tile can be picked up; a cursor
 * press then grabs it and measures how far it may go. While the drag lasts, Update springs
 * m_CurrentPosition toward the cursor and shows tile and rider there, leaving the map position
 * alone until the drag's end issues the real moves. Map changes keep track of the rider, which the
 * highlight check, the drag and the release all use. A separate component feeds the drag's state
 * to an animator.
 */
#include "game/actors/draggable_actor.h"

#include <cmath>
#include <random>

#include "engine/animation/sprite_animator.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/core/ui_highlighter.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/paper/paper_sheet.h"

PF_REGISTER_TYPE(DraggableActor, "Project.DraggableActor", GameActor)
PF_REGISTER_TYPE(DraggableAnimator, "Project.DraggableAnimator", engine::Component)

using engine::Vector2;
using engine::Vector2Int;

namespace {

// In seconds. SmoothDamp divides by it, so it must stay above zero.
constexpr float kSmoothTime = 0.1f;
// Near its node (and near the cursor's target) the tile may switch between its row and column.
constexpr float kSwitchAxisDistance = 0.3f;
constexpr float kMaxDragVolume = 0.8f;

// Null outside play, without a graph, or where the graph has no node, so callers need only one
// check.
MapNode* LiveNode(Vector2Int p) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapGraph* graph = map ? map->mapGraph() : nullptr;
  MapNode* node = nullptr;
  return graph && graph->HasNode(p, node) ? node : nullptr;
}

// A critically damped spring toward target, reaching it in about smoothTime.
Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float dt) {
  // With smoothTime 0.1 and a step of 0.02, omega is 20, x is 0.4 and e about 0.67, close to
  // exp(-0.4). From rest one cell away, the first step covers about 0.06 of a cell, as the spring
  // has to gather speed.
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector2 change = current - target;
  const Vector2 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * e;
  Vector2 result = target + (change + temp) * e;
  // No overshoot past the target.
  if (Vector2::Dot(target - current, result - target) > 0) {
    result = target;
    velocity = dt > 0 ? (result - target) / dt : Vector2();
  }
  return result;
}

}  // namespace

// AcceptsStep tests nodes and steps against this mask, so the tile goes only where the map lets
// draggables pass.
DraggableActor::DraggableActor() { SetWalkMask(NodeWalkFlags::Draggable); }

void DraggableActor::DeclareFields(engine::Fields<DraggableActor>& f) {
  f.Add("canDragWithActor", &DraggableActor::canDragWithActor)
      .Add("m_Highlighter", &DraggableActor::m_Highlighter)
      .Add("m_CanMoveVertically", &DraggableActor::m_CanMoveVertically)
      .Add("m_CanMoveHorizontally", &DraggableActor::m_CanMoveHorizontally)
      .Add("dragSfx", &DraggableActor::dragSfx);
}

GameActor* DraggableActor::topGameActor() const { return m_TopGameActor.Get(); }

void DraggableActor::PostSound(bool stop) const {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  // Nothing is posted while a level is being prepared.
  if (!audio || (levels && levels->isPreparingLevelScene())) return;
  if (stop)
    audio->StopEventOn(dragSfx, audioReferenceObject());
  else
    audio->PostEventOn(dragSfx, audioReferenceObject());
}

// ---- Life --------------------------------------------------------------------------------------------

void DraggableActor::Awake() {
  GameActor::Awake();
  // Taken before any drag, because OnStartUserMoved sets the flags to None and OnEndUserMoved puts
  // this copy back.
  if (const MapModifier* modifier = mapModifier()) m_SavedNodeWalkFlags = modifier->walkFlags();
}

void DraggableActor::OnEnable() {
  GameActor::OnEnable();
  // Highlight updates are heard whenever the tile is enabled, even in an inactive section, so that
  // UpdateHighlightInfo can switch the highlighter off there.
  m_HighlightSubscriptions.Add(GlobalManagers::WhilePlaying<InputManager>(), &InputManager::onUpdateHighlightInfo,
                               [this] { UpdateHighlightInfo(); });
}

void DraggableActor::OnDisable() {
  GameActor::OnDisable();
  m_HighlightSubscriptions.Clear();
  // A tile disabled in the player's hand would otherwise leave the cursor constrained and actor
  // selection locked.
  ReleasePlatform();
}

void DraggableActor::OnDestroy() {
  SubscribeDrag(false);
  GameActor::OnDestroy();
}

void DraggableActor::OnActivateBySection() {
  GameActor::OnActivateBySection();
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  // Cursor presses and late map changes are heard only while the tile's section is active.
  m_ActiveSectionSubscriptions.Add(input, &InputManager::onCursorDown, [this] { OnPlayerCursorDown(); });
  m_ActiveSectionSubscriptions.Add(input, &InputManager::onCursorUp, [this] { OnPlayerCursorUp(); });
  m_ActiveSectionSubscriptions.Add(GlobalManagers::WhilePlaying<MapManager>(), &MapManager::onLateMapChanged,
                                   [this] { OnLateMapChanged(); });
}

void DraggableActor::OnDeactivateBySection() {
  GameActor::OnDeactivateBySection();
  m_ActiveSectionSubscriptions.Clear();
}

void DraggableActor::SubscribeDrag(bool subscribe) {
  // Clearing first makes repeated calls harmless: a second subscribe replaces the handlers instead
  // of doubling them.
  m_DragSubscriptions.Clear();
  if (!subscribe) return;
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  m_DragSubscriptions.Add(input, &InputManager::onDragStarted, [this] { OnPlayerDragStarted(); });
  m_DragSubscriptions.Add(input, &InputManager::onDragEnded, [this] { OnPlayerDragEnded(); });
}

// ---- Grab and drag ---------------------------------------------------------------------------------------

bool DraggableActor::CanBeGrabbed() const {
  const UIHighlighter* h = m_Highlighter.Get();
  return h && (h->highlighted() || h->selected()) && !userMoving();
}

void DraggableActor::OnPlayerCursorDown() {
  UIHighlighter* h = m_Highlighter.Get();
  // Select can refuse, in which case the tile is not grabbed and the input manager is not told of
  // a drag.
  if (!CanBeGrabbed() || !h || !h->Select()) return;
  if (InputManager* input = GlobalManagers::WhilePlaying<InputManager>()) input->MarkUseDrag();
  GrabPlatform();
}

void DraggableActor::OnPlayerCursorUp() { ReleasePlatform(); }

void DraggableActor::GrabPlatform() {
  if (m_IsGrabbed) return;
  // Starting from where the tile is seen, not from its node, avoids a jump if a grab comes while
  // it is still gliding.
  if (const MapTransform* m = mapTransform()) m_CurrentPosition = m->visualNodePosition();
  // Measured once for the whole grab; Update and the cursor constraint read these points without
  // testing the map again.
  UpdateDragLimits();
  SubscribeDrag(true);
  m_IsGrabbed = true;
  m_IsDragging = false;
  PlayerInteract();
}

// Reached from cursor up, the end of a drag, a refused drag, a map change and disabling, so it
// does nothing unless the tile is held. It also ends a grab that never became a drag.
void DraggableActor::ReleasePlatform() {
  if (!m_IsGrabbed) return;
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    players->UnlockNextFrame(PlayerLocksFlags::ActorSelection);
  if (InputManager* input = GlobalManagers::WhilePlaying<InputManager>()) input->RemoveCursorConstrain(this);
  SubscribeDrag(false);
  m_IsGrabbed = false;
  m_IsDragging = false;
  if (UIHighlighter* h = m_Highlighter.Get()) h->Deselect();
}

void DraggableActor::OnPlayerDragStarted() {
  m_IsDragging = true;
  // ReleasePlatform clears the dragging flag set above, so a refused drag leaves nothing behind.
  if (!CanBeGrabbed()) {
    ReleasePlatform();
    return;
  }
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  const MapTransform* m = mapTransform();
  if (input) input->AddCursorConstrain(this);
  // Keeps the tile under the same point of the cursor. With the tile on (4, 2) and the cursor at
  // (4.3, 1.9) the offset is (-0.3, 0.1), so a cursor at (5.3, 1.9) asks for (5, 2).
  if (m && input) m_DragOffset = Vector2(m->mapPosition().nodePosition) - input->cursorNodePositionNotSnapped();
  if (GameActor* top = m_TopGameActor.Get()) top->OnStartUserMoved();
  OnStartUserMoved();
  if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
    players->Lock(PlayerLocksFlags::ActorSelection);
  PostSound(false);
}

void DraggableActor::OnPlayerDragEnded() {
  if (!m_IsDragging) return;
  // Lets go of the cursor and the lock but keeps m_CurrentPosition, which the next line rounds to
  // a node: 4.6 settles on 5.
  ReleasePlatform();
  CheckAndDoMove(MathUtils::RoundToInt(m_CurrentPosition));
  m_IsDragging = false;
  if (GameActor* top = m_TopGameActor.Get()) top->OnEndUserMoved();
  // Cleared only now, since CheckAndDoMove needs the rider to send it along. OnLateMapChanged
  // finds it again.
  m_TopGameActor = {};
  OnEndUserMoved();
  PostSound(true);
}

void DraggableActor::OnStartUserMoved() {
  // While dragged the tile blocks nothing.
  if (MapModifier* modifier = mapModifier()) modifier->SetWalkFlags(NodeWalkFlags::None);
  GameActor::OnStartUserMoved();
}

void DraggableActor::OnEndUserMoved() {
  GameActor::OnEndUserMoved();
  // Its walk flags come back wherever the tile ends, on a node or not: left at None, its cells
  // would never block again.
  if (MapModifier* modifier = mapModifier()) modifier->SetWalkFlags(m_SavedNodeWalkFlags);
  // The base keeps the back copies on while the tile is moved, and on a flap afterwards.
}

void DraggableActor::OnTransactionStarted(ActorTransaction& transaction) {
  // A move onto a flap shows the tile on it from the start: the base turns the back copies on.
  GameActor::OnTransactionStarted(transaction);
}

void DraggableActor::Update() {
  GameActor::Update();
  if (!m_IsDragging) {
    m_DragDelta = 0;
    return;
  }
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  MapTransform* m = mapTransform();
  if (!input || !m) return;
  const float dt = engine::Time::deltaTime();
  const Vector2 t = SnapToLimits(input->cursorNodePositionNotSnapped());
  // The old value is weighted by dt, so at 0.02 seconds a frame the new squared distance makes up
  // 98 percent of the result.
  m_DragDelta = engine::Mathf::Lerp((m_CurrentPosition - t).SqrMagnitude(), m_DragDelta, dt);
  // Negative while the target lies farther from the map's origin than the tile, positive while it
  // lies nearer: from (4, 2) to (5, 2) it is 20 - 29 = -9.
  m_DragDirection = m_CurrentPosition.SqrMagnitude() - t.SqrMagnitude();
  m_CurrentPosition = SmoothDamp(m_CurrentPosition, t, m_DragVelocity, kSmoothTime, dt);
  // Only the visual position follows the cursor. The map still has the tile on its old node, which
  // SnapToLimits and StepLimit measure from.
  m->SetUseVisualPosition(true);
  m->SetVisualNodePosition(m_CurrentPosition);
  if (GameActor* top = m_TopGameActor.Get())
    if (MapTransform* tm = top->mapTransform()) tm->SetVisualNodePosition(m_CurrentPosition);
  if (UIHighlighter* h = m_Highlighter.Get()) h->SetEnabled(false);
  // The squared lag times 100, capped at 0.8: a lag of 0.05 cells asks for 0.25, and from about
  // 0.09 cells on the cap holds. The volume moves only a dt-sized part of the way each frame, so
  // it fades instead of jumping.
  lastDragSfxVolume = engine::Mathf::Lerp(lastDragSfxVolume, std::min(m_DragDelta * 100, kMaxDragVolume), dt);
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance())
    audio->SetEventParameter(dragSfx, "Volume", lastDragSfxVolume);
}

// ---- Limits ----------------------------------------------------------------------------------------------

bool DraggableActor::AcceptsStep(Vector2Int from, Vector2Int to) const {
  const MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapNode* node = LiveNode(to);
  if (!map || !node || !node->IsMaskWalkable(walkMask()) || node->isClimbable || node->isFoldBlocked ||
      node->isOutsidePaper)
    return false;
  // Only the yes or no is needed, but the call has to fill a list, so one is borrowed from the
  // pool and given back at once.
  ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
  const bool modified = map->GetMapModifierModifyingPosition(to, *modifiers);
  ListPool<MapModifier*>::Release(modifiers);
  // A cell that some modifier already changes is refused, even if the step itself would be
  // allowed.
  return !modified && map->CanMoveFromTo(from, to, walkMask(), static_cast<const engine::GameObject*>(nullptr));
}

// Walks cell by cell, so the first refused cell ends the run even if free cells lie behind it.
// From (3, 2) going right with (6, 2) blocked, the answer is (5, 2). With no room at all it is the
// tile's own node.
Vector2Int DraggableActor::StepLimit(Vector2Int step) const {
  const MapTransform* m = mapTransform();
  Vector2Int last = m ? m->mapPosition().nodePosition : Vector2Int();
  while (AcceptsStep(last, last + step)) last = last + step;
  return last;
}

void DraggableActor::UpdateDragLimits() {
  if (!activePaperSheet()) {
    engine::Log::Warning("Cant find the paper sheet of this actor");
    return;
  }
  const MapTransform* m = mapTransform();
  const Vector2Int n = m ? m->mapPosition().nodePosition : Vector2Int();
  // A locked axis gets the tile's node at both ends, so its segment shrinks to a point.
  m_MaxHorizontalPoint = m_CanMoveHorizontally ? StepLimit({1, 0}) : n;
  m_MinHorizontalPoint = m_CanMoveHorizontally ? StepLimit({-1, 0}) : n;
  m_MaxVerticalPoint = m_CanMoveVertically ? StepLimit({0, 1}) : n;
  m_MinVerticalPoint = m_CanMoveVertically ? StepLimit({0, -1}) : n;
}

Vector2 DraggableActor::SnapToLimits(Vector2 c) const {
  const MapTransform* m = mapTransform();
  const Vector2 node = m ? Vector2(m->mapPosition().nodePosition) : Vector2();
  // The point the tile should take if nothing limited it, with the grab offset applied.
  const Vector2 q = c + m_DragOffset;
  const Vector2 a = m_CurrentPosition - node;
  const Vector2 b = m_CurrentPosition - q;
  const Vector2 v = MathUtils::ClosestPointOnLineSegment(Vector2(m_MinVerticalPoint), Vector2(m_MaxVerticalPoint), q);
  const Vector2 h =
      MathUtils::ClosestPointOnLineSegment(Vector2(m_MinHorizontalPoint), Vector2(m_MaxHorizontalPoint), q);
  // These are squared lengths, so 0.3 stands for about 0.55 of a cell. Within that of both its
  // node and the wanted point, the tile takes whichever line passes closer. With one axis locked
  // this still holds it to the free one, because the node lies on both segments.
  if (a.SqrMagnitude() < kSwitchAxisDistance && b.SqrMagnitude() < kSwitchAxisDistance)
    return (v - q).SqrMagnitude() > (h - q).SqrMagnitude() ? h : v;
  // Farther out the tile keeps to the axis it has already moved along, so it cannot cut a corner.
  // Shifted by (0.9, 0), it stays on its row however far up the cursor goes, until it is back near
  // its node.
  if (m_CanMoveHorizontally && m_CanMoveVertically) return std::abs(a.x) <= std::abs(a.y) ? v : h;
  if (m_CanMoveVertically) return v;
  return h;
}

// Holds the cursor to the same segments as the tile, with halfDirOne added to the node positions
// to match the cursor's world position. With both axes free the nearer line wins, and a tie goes
// to the row. With neither, the point is returned unchanged.
Vector2 DraggableActor::ConstrainCursorWorldPosition(Vector2 p) {
  const Vector2 half = MathUtils::halfDirOne;
  const Vector2 h = MathUtils::ClosestPointOnLineSegment(Vector2(m_MinHorizontalPoint) + half,
                                                         Vector2(m_MaxHorizontalPoint) + half, p);
  const Vector2 v =
      MathUtils::ClosestPointOnLineSegment(Vector2(m_MinVerticalPoint) + half, Vector2(m_MaxVerticalPoint) + half, p);
  if (m_CanMoveHorizontally && m_CanMoveVertically) return (v - p).SqrMagnitude() < (h - p).SqrMagnitude() ? v : h;
  if (m_CanMoveHorizontally) return h;
  if (m_CanMoveVertically) return v;
  return p;
}

// ---- Release move ----------------------------------------------------------------------------------------

void DraggableActor::CheckAndDoMove(Vector2Int n) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  if (!moves) return;
  MoveInfo info = GetMoveInfo(n);
  info.moveType = MoveType::Teleport;
  info.duration = 0.25f;
  // Target and start rotation are the same, so the tile settles without turning.
  info.targetRotation = info.startRotation;
  // A refused move (another move of the tile still running) leaves the tile, and what stands on
  // it, where the last move put them.
  if (!moves->IssueActorChange(this, info)) return;
  engine::Log::Info("'{0}' dragged to node ({1}, {2})", gameObject()->Name(), n.x, n.y);
  GameActor* top = m_TopGameActor.Get();
  MapTransform* tm = top ? top->mapTransform() : nullptr;
  if (!tm) return;
  // The rider reuses the tile's move, and so its target node and duration, to arrive together with
  // it. Its start node and rotations have to be its own, or it would take on the tile's facing.
  info.visualStartRotation = tm->visualRotation();
  info.startRotation = info.targetRotation = tm->useVisualPosition() ? tm->visualRotation() : tm->rotationRounded();
  info.startPosition = tm->mapPosition().nodePosition;
  moves->IssueActorChange(top, info);
}

// ---- Highlight and the actor on top ------------------------------------------------------------------------

void DraggableActor::UpdateHighlightInfo() {
  // Update keeps the highlighter off during a drag, and this return stops a highlight update from
  // switching it on again.
  if (m_IsDragging) return;
  UIHighlighter* h = m_Highlighter.Get();
  if (!h) return;
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  const GameActor* top = m_TopGameActor.Get();
  // Besides folds, section and player state, a tile that may not carry anyone is blocked by
  // whatever stands on it, and one that may is blocked while its rider or the tile itself is still
  // in a move. m_MapModifiersCount is as fresh as the last FindTopActor.
  const bool blocked = isCoveredByFold() || !isActiveBySection() || !players || !players->canInteract() ||
                       (!canDragWithActor && m_MapModifiersCount > 0) ||
                       (top && moves && moves->FindActorTransactionByActor(top, true)) || hasTransaction();
  const MapTransform* m = mapTransform();
  const MapNode* node = m ? LiveNode(m->mapPosition().nodePosition) : nullptr;
  PaperSheet* sheet = activePaperSheet();
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  const bool wanted = !blocked && node && !node->isOutsidePaper && sheet && levels &&
                      levels->IsSectionActive(sheet->sectionReference(), false);
  if (wanted != h->enabled()) h->SetEnabled(wanted);
  // The rectangle follows the tile (it was authored enabled, so it may never have been set).
  if (wanted) {
    const engine::Rect r = GetWorldSelectionRect();
    h->SetSelectionRect(r, r.center());
  }
}

// Also refreshes m_MapModifiersCount, reset first so that an early return leaves it at 0. It looks
// for other actors' modifiers on the tile's node that share the tile's covered state. If several
// qualify, the count includes each, and the last in the map's list becomes the rider.
GameActor* DraggableActor::FindTopActor() {
  m_MapModifiersCount = 0;
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapTransform* m = mapTransform();
  if (!map || !m) return nullptr;
  const Vector2Int n = m->mapPosition().nodePosition;
  GameActor* top = nullptr;
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  const PlayerActor* player = players ? players->playerActor() : nullptr;
  ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
  map->GetMapModifiersAtPosition(n, *modifiers);
  for (MapModifier* modifier : *modifiers) {
    auto* owner = modifier ? dynamic_cast<GameActor*>(modifier->actor()) : nullptr;
    // The character's modifier changes nothing on its node, yet it stands there all the same.
    if (!owner || modifier->gameObject() == gameObject() || owner->isCoveredByFold() != isCoveredByFold() ||
        (!modifier->IsBlockingNode() && owner != player))
      continue;
    ++m_MapModifiersCount;
    top = owner;
  }
  ListPool<MapModifier*>::Release(modifiers);
  return top;
}

void DraggableActor::OnEarlyMapChanged() {
  GameActor::OnEarlyMapChanged();
  GameActor* top = FindTopActor();
  if (top != m_TopGameActor.Get() && userMoving())
    if (GameActor* old = m_TopGameActor.Get()) old->OnEndUserMoved();
}

void DraggableActor::OnLateMapChanged() {
  GameActor* top = FindTopActor();
  if (top != m_TopGameActor.Get() && userMoving())
    if (GameActor* old = m_TopGameActor.Get()) old->OnEndUserMoved();
  m_TopGameActor = engine::Ref<GameActor>(top);
  // An actor that arrives on a tile which may not carry one takes it out of the player's hand.
  if (m_IsGrabbed && !canDragWithActor && top) ReleasePlatform();
}

// ---- Animator ----------------------------------------------------------------------------------------------

void DraggableAnimator::DeclareFields(engine::Fields<DraggableAnimator>& f) {
  f.Add("m_TargetAnimator", &DraggableAnimator::m_TargetAnimator)
      .Add("DeltaStrength", &DraggableAnimator::DeltaStrength);
}

void DraggableAnimator::Awake() {
  // The tile has to sit on the same object; without it Update does nothing.
  m_Draggable = engine::Ref<DraggableActor>(GetComponent<DraggableActor>());
  engine::SpriteAnimator* animator = m_TargetAnimator.Get();
  if (!animator || !animator->hasController()) return;
  // Tiles side by side bob out of step.
  static std::minstd_rand s_Random(42);
  // Tiles share one generator, so each draws the next numbers. Its fixed seed gives the same
  // sequence in each run.
  animator->SetFloat("Offset", std::uniform_real_distribution<float>(0, 1)(s_Random));
  animator->SetFloat("Speed", std::uniform_real_distribution<float>(0.85f, 1.05f)(s_Random));
}

// Until m_AvgLength samples are in, m_MovingAverage holds their sum; from then on it holds the
// average, and each new sample shifts it by its share of the difference. With a length of 4, the
// samples 2, 4, 6, 8 give 2, 3, 4, 5, and a following 9 gives 5 + (9 - 5) / 4 = 6.
float DraggableAnimator::MovingAverage(float x) {
  ++m_AvgCount;
  if (m_AvgCount > m_AvgLength) {
    m_MovingAverage += (x - m_MovingAverage) / float(m_AvgLength);
    return m_MovingAverage;
  }
  const float result = (m_MovingAverage + x) / float(m_AvgCount);
  m_MovingAverage = m_AvgCount == m_AvgLength ? result : m_MovingAverage + x;
  return result;
}

void DraggableAnimator::Update() {
  const DraggableActor* tile = m_Draggable.Get();
  engine::SpriteAnimator* animator = m_TargetAnimator.Get();
  if (!tile || !animator || !animator->hasController()) return;
  static const int s_IsDragging = engine::SpriteAnimator::StringToHash("IsDragging");
  static const int s_DragDelta = engine::SpriteAnimator::StringToHash("DragDelta");
  animator->SetBool(s_IsDragging, tile->IsDragging());
  // The average is fed on each update, dragging or not, while the animator is given 0 as soon as
  // the drag is over.
  m_Drag = MovingAverage(tile->DragDirection() * DeltaStrength);
  animator->SetFloat(s_DragDelta, tile->IsDragging() ? m_Drag : 0.0f);
}
