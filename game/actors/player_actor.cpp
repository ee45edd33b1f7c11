/*
 * Turns a target node or a push request into one-cell moves of the character. The setters mostly
 * record a wish; each Update, unless the game is paused, MovementStep drops ended walks, lets
 * PushAndPullStep pick a lean node or issue a paired push, and then takes the next step of a
 * remembered route. The map's transactions call back when a move starts, issues or is cancelled,
 * and those callbacks bring the climbing, walk and push state in line with it. The push state has
 * two phases, told apart by m_MovingToPushPullPosition: walking to the lean node, then leaning and
 * pushing.
 */
#include "game/actors/player_actor.h"

#include <cmath>

#include "engine/assets/object_template.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/actors/door_actor.h"
#include "game/actors/player_actor_copy.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/actors/pushable_actor.h"
#include "game/core/math_utils.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/map/ai_map_graph_behaviour.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"

PF_REGISTER_TYPE(PlayerActor, "Project.PlayerActor", GameActor)

namespace {

// A gamepad-driven cursor walks this much faster.
constexpr float kJoystickSpeedUp = 1.25f;
// A step through a key door takes this much longer.
constexpr float kDoorPassSlowDown = 2.6f;
// Unreachable targets this close (the eight neighbours) are interacted with instead.
constexpr float kNearInteractDistance = 1.8f;

bool JoystickCursor() {
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  return input && input->isUsingJoystickAsCursor();
}

bool JoyDragListened() {
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  return input && input->isUsingOnJoyDrag();
}

bool MoveGateOpen() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  // With no player manager nothing holds the character, so the gate counts as open.
  return !players || players->canMoveInteract();
}

bool IsClimbableNode(engine::Vector2Int position) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapGraph* graph = map ? map->mapGraph() : nullptr;
  MapNode* node = nullptr;
  return graph && graph->HasNode(position, node) && node && node->isClimbable;
}

// A step onto a node a closed key door modifies: a door the carried key unlocks opens and the step
// becomes a slow pass through it; a multi-key door opens when the keys suffice, and the character
// does not step into it either way. An open door, or anything else, lets the scan go on.
void ApplyDoorPass(engine::Vector2Int node, MoveInfo& info, bool& cancelStep, const engine::AnimationCurve& curve) {
  cancelStep = false;
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  if (!map) return;
  // Kept between calls to reuse its storage, and cleared at both ends so that no modifier pointer
  // outlives the scan.
  static std::vector<MapModifier*> s_Modifiers;
  s_Modifiers.clear();
  map->GetMapModifierModifyingPosition(node, s_Modifiers);
  for (MapModifier* m : s_Modifiers) {
    // A door hidden under a fold doesn't take part, so the step goes on as if it weren't there.
    if (!m || m->isOwnerCoveredByFold()) continue;
    if (auto* door = dynamic_cast<KeyDoorActor*>(m->actor()); door && !door->isOpen()) {
      if (door->CanBeUnlockedByKey()) {
        door->OpenDoor();
        // Both times grow by the same factor, which keeps the node change at the same fraction of
        // the slide: a 0.4 s step takes 1.04 s.
        info.issueDuration *= kDoorPassSlowDown;
        info.duration *= kDoorPassSlowDown;
        info.specialEvalTime = true;
        info.animCurve = curve;
      }
      // A closed key door ends the scan even when it can't be unlocked; the step is then left as
      // it was.
      break;
    }
    if (auto* door = dynamic_cast<MultiKeyDoorActor*>(m->actor()); door && !door->isOpen()) {
      if (door->CanBeUnlockedByKeys()) door->OpenDoor();
      // Set even when the door has just opened: passing through takes a new walk.
      cancelStep = true;
      break;
    }
  }
  s_Modifiers.clear();
}

}  // namespace

void PlayerActor::DeclareFields(engine::Fields<PlayerActor>& f) {
  f.Add("leaningTime", &PlayerActor::leaningTime)
      .Add("m_MovementDuration", &PlayerActor::m_MovementDuration)
      .Add("m_PlayerActorCopyPrefab", &PlayerActor::m_PlayerActorCopyPrefab);
}

// Path searches, route checks and the choice of a lean side all use this mask, so it has to be set
// before the first of them.
PlayerActor::PlayerActor() { SetWalkMask(NodeWalkFlags::Player); }

PushableActor* PlayerActor::pushableActor() const { return m_PushableActor.Get(); }

bool PlayerActor::isMoving() const {
  // Leaning or pushing doesn't count as moving, although the target flag is set then too; this
  // keeps MovementStep from issuing plain steps while PushAndPullStep issues the paired ones.
  return m_IsMovingToTargetPosition && (!pushableActor() || m_MovingToPushPullPosition);
}

// True once the lean node is reached and the waiting time has run down to 0 or less.
bool PlayerActor::isLeaning() const { return !m_MovingToPushPullPosition && pushableActor() && m_BeforeLeanTime <= 0; }

PlayerAnimationController* PlayerActor::animationController() const { return m_AnimationController.Get(); }
PlayerAnimationEvents* PlayerActor::animationEvents() const { return m_PlayerAnimationEvents.Get(); }

// ---- lifecycle --------------------------------------------------------------------------------------

void PlayerActor::Awake() {
  GameActor::Awake();
  m_AnimationController = engine::Ref<PlayerAnimationController>(GetComponent<PlayerAnimationController>());
  if (PlayerAnimationController* animation = animationController()) {
    // The handler captures this, so OnDestroy clears the subscription.
    m_AnimationSubscriptions.Add(animation->onUpdateAnimationValues, [this] { OnUpdateAnimationValues(); });
    animation->SetMapTransform(mapTransform());
  }
  m_PlayerAnimationEvents =
      engine::Ref<PlayerAnimationEvents>(gameObject()->GetComponentInChildren<PlayerAnimationEvents>());
  // The target starts as the character's own node, which MovementStep reads as having nowhere to
  // go.
  if (MapTransform* m = mapTransform()) m_TargetMovePosition = m->mapPosition().nodePosition;
}

void PlayerActor::OnDestroy() {
  GameActor::OnDestroy();
  // The copies are game objects of their own and are destroyed here by hand; one that is already
  // gone gives null and is skipped.
  for (const auto& copy : m_PlayerCopies)
    if (PlayerActorCopy* c = copy.Get()) engine::Destroy(c->gameObject());
  m_PlayerCopies.clear();
  m_AnimationSubscriptions.Clear();
}

void PlayerActor::OnUpdateAnimationValues() {
  if (PlayerAnimationController* animation = animationController())
    animation->SetValues(m_IsClimbing, isMoving(), isLeaning(), isPushing(), visualVelocity());
}

// ---- target -------------------------------------------------------------------------------------------

void PlayerActor::SetTargetPosition(engine::Vector2Int node) {
  m_TargetMovePosition = node;
  FindPortalShortcut();
  m_IsMovingToTargetPosition = true;
}

void PlayerActor::CancelTargetPosition() {
  if (!m_IsMovingToTargetPosition) return;
  // Pointing the target back at the current node keeps "target equals position" true for a
  // standing character. The node is the map's, so a slide under way still ends normally.
  if (const MapTransform* m = mapTransform()) m_TargetMovePosition = m->mapPosition().nodePosition;
  m_IsMovingToTargetPosition = false;
}

void PlayerActor::ChangeFacingDirection(engine::Vector2 direction) {
  const float l = direction.Magnitude();
  // A zero direction stays zero; dividing by its length would give NaN.
  SetVisualFacingDirection(l > 0 ? direction / l : engine::Vector2());
  if (PlayerAnimationController* animation = animationController()) animation->ChangeBodyDirection(direction);
}

// ---- frame step ---------------------------------------------------------------------------------------

void PlayerActor::Update() {
  GameActor::Update();
  GameManager* game = GlobalManagers::WhilePlaying<GameManager>();
  if (game && game->paused()) return;
  MovementStep();
}

bool PlayerActor::FindPathToTarget(engine::Vector2Int from, engine::Vector2Int to) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  // An unreachable target leaves the way to the nearest node in the list: no path for a walk.
  if (!map || !AIMapGraphBehaviour::FindPath(map->mapGraph(), m_Path, from, to, walkMask(), false)) m_Path.clear();
  m_Route.clear();
  // Positions are kept, not nodes, so NextOnRoute looks each one up in the current graph and needs
  // no pointer from an earlier search.
  for (const MapNode* n : m_Path) m_Route.push_back(n->position());
  m_RouteStart = from;
  m_RouteTarget = to;
  m_RouteRevision = map ? map->mapRevision() : 0;
  // Step 0 marks a route not yet begun: NextOnRoute refuses it, and MovementStep takes its first
  // node directly.
  m_RouteStep = 0;
  return !m_Path.empty();
}

bool PlayerActor::NextOnRoute(engine::Vector2Int from, engine::Vector2Int to, engine::Vector2Int& next) const {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapGraph* graph = map ? map->mapGraph() : nullptr;
  // The route holds only for the same target and map revision, and only if the character stands
  // where the last step led. With route (1, 0), (2, 0), (3, 0) and m_RouteStep 1, it must stand on
  // (1, 0), and (2, 0) is next. Anything else, or a used-up route, asks for a new search.
  if (!graph || to != m_RouteTarget || map->mapRevision() != m_RouteRevision || m_RouteStep == 0 ||
      m_RouteStep >= m_Route.size() || from != m_Route[m_RouteStep - 1])
    return false;
  next = m_Route[m_RouteStep];
  // The map may also be written between passes: a step that no search would take now ends the
  // route.
  MapNode* node;
  // A climbable node passes without the walk mask.
  return graph->HasNode(next, node) && !node->isOutsidePaper && !node->isFoldBlocked &&
         (node->isClimbable || node->IsMaskWalkable(walkMask()));
}

void PlayerActor::MovementStep() {
  MapTransform* m = mapTransform();
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  if (!m || !map) return;
  const engine::Vector2Int p = m->mapPosition().nodePosition;
  // A reference, not a copy: the cancels and PushAndPullStep below change the target, and the
  // later tests have to see the new value.
  engine::Vector2Int& t = m_TargetMovePosition;
  PlayerAnimationController* animation = animationController();
  // Moved by hand, the character gives up its walk.
  if (userMoving() && isMoving()) CancelTargetPosition();

  if (t != p && isMoving() && MoveGateOpen() && !JoyDragListened()) {
    if (animation) animation->ChangeBodyDirection(visualFacingDirection());
  } else if (!isPushing()) {
    // The line is formatted only when info lines are kept (a formatted line allocates).
    if (isMoving() && t == p && engine::Log::Level() <= engine::LogLevel::Info)
      engine::Log::Info("Player arrived at node ({0}, {1})", p.x, p.y);
    // Also reached when the move gate closes or a joystick drag is listened for: the walk is then
    // dropped, not paused. With no walk this call does nothing.
    CancelTargetPosition();
  }

  // Comes after the cancel above and before the walk below, so a lean node chosen here can be
  // walked to in the same frame.
  if (pushableActor()) PushAndPullStep();

  MapTransactions* moves = map->mapTransactions();
  const ActorTransaction* live = moves ? moves->FindActorTransactionByActor(this, true) : nullptr;
  // A move's last slide stops short of its node by up to a frame: standing, it is drawn there.
  // (Carried by a dragged tile, it is drawn where the tile is.)
  if (!live && !userMoving() && m->visualNodePosition() != engine::Vector2(p)) m->ValidateVisualTransform();

  if (!MoveGateOpen() || !isMoving()) return;
  // A finishing move doesn't hold back the next step, so a walk runs on without standing still
  // between nodes.
  if (live && !live->isFinishing()) return;

  engine::Vector2Int next;
  bool onRoute = NextOnRoute(p, t, next);
  // The search runs only when the remembered route no longer fits, so an undisturbed walk is
  // searched once.
  if (!onRoute && FindPathToTarget(p, t)) {
    next = m_Route.front();
    onRoute = true;
  }
  if (onRoute) {
    // Counted even if the move is then refused. The character in that case isn't on the node
    // before the new step, NextOnRoute fails, and the next try searches again.
    ++m_RouteStep;
    MoveToPosition(next);
  } else if (t != p) {
    // Reaches the diagonal neighbours at about 1.41 but not a node two cells away at 2. A tap on a
    // blocked neighbour thus becomes an interaction; with a pad cursor it doesn't.
    if (!JoystickCursor() && engine::Vector2(t - p).Magnitude() <= kNearInteractDistance) InteractAt(t);
    if (animation) animation->ChangeBodyDirection(engine::Vector2(t - p));
    if (engine::Log::Level() <= engine::LogLevel::Info)
      engine::Log::Info("Player can't reach node ({0}, {1}) from ({2}, {3})", t.x, t.y, p.x, p.y);
    // Without this the failed search, and the interaction above, would repeat each frame.
    CancelTargetPosition();
  }

  if (m_IsClimbing && !IsClimbableNode(m->mapPosition().nodePosition)) {
    engine::Log::Warning("Player climbing when theres no climbable node, reseting state");
    m_IsClimbing = false;
    CancelTargetPosition();
    if (animation) animation->EndClimbing(false);
  }
}

// ---- push and pull -----------------------------------------------------------------------------------

void PlayerActor::StartPushOrPull(PushableActor* pushable, engine::Vector2Int nodePosition) {
  const MapTransform* m = mapTransform();
  if (!pushable || !m) return;
  const engine::Vector2Int p = m->mapPosition().nodePosition;
  if (pushable == pushableActor()) {
    // The same request again changes nothing, so repeated calls don't restart the leaning time.
    if (nodePosition == m_TargetPushPullPosition) return;
    // On the way to the lean node the push target may move along the same line.
    if (m_MovingToPushPullPosition &&
        MapUtils::VectorIntToNodeDir(nodePosition - p) == MapUtils::VectorIntToNodeDir(m_TargetPushPullPosition - p)) {
      m_TargetPushPullPosition = nodePosition;
      return;
    }
  }
  // Drops an earlier push and asks its running move to stop before the new one is recorded; it
  // does nothing when there is none.
  CancelPushOrPull();
  engine::Log::Info("Player goes to lean on '{0}' to move it to node ({1}, {2})", pushable->gameObject()->Name(),
                    nodePosition.x, nodePosition.y);
  // The wait is counted down only once the character leans; with a pad cursor it starts at 0 and
  // pushing can begin at once.
  m_BeforeLeanTime = JoystickCursor() ? 0 : leaningTime;
  m_PushableActor = engine::Ref<PushableActor>(pushable);
  m_MovingToPushPullPosition = true;
  m_TargetPushPullPosition = nodePosition;
}

void PlayerActor::FinishPushOrPull() {
  if (!pushableActor()) return;
  // Only forgets the push. A move already running slides to its end, which is what a push that
  // reached its goal needs; CancelPushOrPull also asks that move to stop.
  m_PushableActor = {};
  m_MovingToPushPullPosition = false;
  if (const MapTransform* m = mapTransform()) m_TargetPushPullPosition = m->mapPosition().nodePosition;
}

void PlayerActor::CancelPushOrPull() {
  if (!pushableActor()) return;
  // The pushable is cleared before the cancel is asked for, so when OnTransactionCanceled calls
  // back in here, the guard above ends it.
  FinishPushOrPull();
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  if (ActorTransaction* live = moves ? moves->FindActorTransactionByActor(this, false) : nullptr) live->WishCancel();
}

void PlayerActor::IssuePushStep(engine::Vector2Int step) {
  PushableActor* pushable = pushableActor();
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  const MapTransform* m = mapTransform();
  const MapTransform* a = pushable ? pushable->mapTransform() : nullptr;
  if (!moves || !m || !a) return;
  const float d = GetDefaultMovementDuration();
  // Called by its GameActor name, so this class's own choice of move info, if it has one, is
  // bypassed for a push.
  MoveInfo mine = GameActor::GetMoveInfo(m->mapPosition().nodePosition + step);
  mine.moveType = MoveType::Pushing;
  mine.isMainActorTransaction = true;
  mine.issueDuration = 0.75f * d;
  mine.multipleActor = engine::Ref<MapActor>(pushable);
  // A refused step (another move of the character still running) pairs nothing.
  if (!moves->IssueActorChange(this, mine)) return;
  MoveInfo theirs = pushable->GetMoveInfo(a->mapPosition().nodePosition + step);
  theirs.moveType = MoveType::Pushing;
  // The pushable takes the character's timing instead of its own, so both nodes change together:
  // with d at 0.4 s, each has an issue time of 0.3 s.
  theirs.issueDuration = 0.75f * d;
  theirs.duration = d;
  theirs.multipleActor = engine::Ref<MapActor>(this);
  if (!moves->IssueActorChange(pushable, theirs))
    if (ActorTransaction* live = moves->FindActorTransactionByActor(this, false)) live->WishCancel();
}

void PlayerActor::PushAndPullStep() {
  PushableActor* pushable = pushableActor();
  MapTransform* m = mapTransform();
  const MapTransform* pm = pushable ? pushable->mapTransform() : nullptr;
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  if (!m || !pm || !map) return;
  const engine::Vector2Int p = m->mapPosition().nodePosition;
  const engine::Vector2Int a = pm->mapPosition().nodePosition;
  const engine::Vector2Int g = m_TargetPushPullPosition;
  const engine::Vector2 toward = engine::Vector2(g - a).Normalized();
  // One cell from the pushable toward the goal, used for both actors: from (2, 1) to (4, 1) it is
  // (1, 0). At the goal it is (0, 0), and the push finishes before the step is used.
  const engine::Vector2Int d(int(std::nearbyint(toward.x)), int(std::nearbyint(toward.y)));
  PlayerAnimationController* animation = animationController();
  auto cancelAll = [this] {
    CancelPushOrPull();
    CancelTargetPosition();
  };

  if (!m_MovingToPushPullPosition && pushable->CanLeanAt(p)) {
    // Runs on below zero while the push lasts, which keeps isLeaning true between steps.
    m_BeforeLeanTime -= engine::Time::deltaTime();
    if (animation) animation->ChangeBodyDirection(engine::Vector2(a - p));
    if (a == g || m_IsClimbing) {
      if (a == g) engine::Log::Info("'{0}' reached node ({1}, {2})", pushable->gameObject()->Name(), a.x, a.y);
      // Finished, not cancelled, so the last slide isn't broken off.
      FinishPushOrPull();
    } else if (m_BeforeLeanTime <= 0) {
      // The character's target follows one cell at a time. With the character on (1, 1), the
      // pushable on (2, 1) and the goal (4, 1), it becomes (2, 1) while the pushable is sent to
      // (3, 1).
      m_TargetMovePosition = p + d;
      FindPortalShortcut();
      m_IsMovingToTargetPosition = true;
      MapTransactions* moves = map->mapTransactions();
      const ActorTransaction* live = moves ? moves->FindActorTransactionByActor(this, true) : nullptr;
      // The next pair waits until the character's last move is finishing; issued earlier it would
      // be refused.
      if (!live || live->isFinishing()) IssuePushStep(d);
    }
  } else if (!m_MovingToPushPullPosition) {
    // The pushable no longer takes a lean from here.
    cancelAll();
    return;
  } else {
    // Chosen anew each frame of the approach, because the pushable or the character may have moved
    // since the last one.
    const MapNodeDirection lean = ActorUtils::FindClosestPushPullLeanDirection(g, a, p, walkMask(), *pushable);
    const engine::Vector2Int leanNode = a + MapUtils::NodeDirToVectorInt(lean);
    // The pad pushes only from where the character stands.
    if (lean == MapNodeDirection::None || (JoystickCursor() && leanNode != p)) {
      cancelAll();
      return;
    }
    // Only the target is set here; MovementStep walks there after this returns.
    m_TargetMovePosition = leanNode;
    FindPortalShortcut();
    m_IsMovingToTargetPosition = true;
  }

  // Ends the approach, at once if the character already stands on the lean node. The leaning
  // branch above was tested before this, so the countdown begins on the next frame.
  if (m_MovingToPushPullPosition && m_TargetMovePosition == p) {
    if (animation) animation->ChangeBodyDirection(engine::Vector2(a - p));
    m_MovingToPushPullPosition = false;
  }
}

int PlayerActor::InteractAt(engine::Vector2Int node) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  if (!map) return 0;
  m_Modifiers.clear();
  map->GetMapModifiersAtPosition(node, m_Modifiers);
  int owners = 0;
  for (MapModifier* modifier : m_Modifiers) {
    MapActor* owner = modifier ? modifier->actor() : nullptr;
    if (!owner) continue;
    // Counts modifiers with an owner, interactable or not, so the result tells whether something
    // stands there and not whether it reacted.
    ++owners;
    if (auto* actor = dynamic_cast<GameActor*>(owner); actor && actor->playerInteractable()) actor->PlayerInteract();
  }
  m_Modifiers.clear();
  return owners;
}

// ---- moves -----------------------------------------------------------------------------------------------

ActorTransaction* PlayerActor::MoveToPosition(engine::Vector2Int node) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  if (!moves) return nullptr;
  MoveInfo info = GetMoveInfo(node);
  if (JoystickCursor()) {
    // Times shrink by the factor that speeds grow by: at 1.25, a 0.5 s step takes 0.4 s.
    info.issueDuration /= kJoystickSpeedUp;
    info.duration /= kJoystickSpeedUp;
    info.acceleration *= kJoystickSpeedUp;
    info.initialVelocity = info.initialVelocity * kJoystickSpeedUp;
    info.targetSpeed *= kJoystickSpeedUp;
  }
  // The node being entered decides: a step from a climbable node onto plain ground is an ordinary
  // move, and OnTransactionStarted ends the climb for it.
  if (IsClimbableNode(node)) info.moveType = MoveType::Climb;
  bool cancelStep = false;
  // Comes after the pad speed-up, so the two factors multiply: 0.5 s becomes 0.4 s and then 1.04 s
  // through a key door.
  ApplyDoorPass(node, info, cancelStep, m_DoorPassAnimationCurve);
  ActorTransaction* t = moves->IssueActorChange(this, info);
  // The step is issued and then asked to cancel, so OnTransactionCanceled can drop the walk;
  // merely skipping it would leave MovementStep trying the same door each frame.
  if (t && cancelStep) t->WishCancel();
  return t;
}

ActorTransaction* PlayerActor::TeleportToPosition(const MapPosition& position, float rotation) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  MapTransform* m = mapTransform();
  if (!moves || !m) return nullptr;
  // The side is set here because the base call takes only a node and a rotation.
  if (m->mapPosition().worldSide != position.worldSide) m->SetSide(position.worldSide);
  ActorTransaction* t = GameActor::TeleportToPosition(position.nodePosition, rotation);
  if (!t) {
    // Nothing will carry the character there: no walk or target may wait for it.
    engine::Log::Warning("Player teleport to ({0}, {1}) refused: it has a move under way", position.nodePosition.x,
                         position.nodePosition.y);
    m_TargetMovePosition = m->mapPosition().nodePosition;
    m_IsMovingToTargetPosition = false;
    return nullptr;
  }
  m_TargetMovePosition = position.nodePosition;
  // Counts accepted teleports only; a refused one has returned above.
  ++m_Placements;
  // Placed anew (a spawn, a restore), a character that left through a level's exit is seen again.
  if (PlayerAnimationController* animation = animationController();
      animation && !animation->isInPortalPass() && animation->fading() && !animation->fading()->isInOrOut())
    animation->SnapIn();
  FindPortalShortcut();
  // A teleport ends a walk: the target is now the node it was placed on.
  m_IsMovingToTargetPosition = false;
  return t;
}

ActorTransaction* PlayerActor::TeleportToPosition(engine::Vector2Int node, float rotation) {
  const MapTransform* m = mapTransform();
  return TeleportToPosition(MapPosition(node, m ? m->mapPosition().worldSide : WorldSide::Paper), rotation);
}

bool PlayerActor::ClimbsFromTop(const MoveInfo& info, float rotation) {
  // Turns the step back into the character's own frame, where a negative y means going down. With
  // rotation 0, direction (0, -1) gives true, while (0, 1) and a sideways step give false.
  const engine::Vector2 step = MathUtils::Rotate(info.direction(), -rotation);
  return step.y * -1 > 0;
}

void PlayerActor::OnTransactionStarted(ActorTransaction& transaction) {
  GameActor::OnTransactionStarted(transaction);
  PlayerAnimationController* animation = animationController();
  if (!animation) return;
  if (transaction.moveInfo.moveType == MoveType::Climb) {
    // Skipped while a climb goes on, so moving from one climbable node to the next doesn't replay
    // the entry.
    if (!animation->isClimbing() && !m_IsClimbing)
      animation->StartClimbing(ClimbsFromTop(transaction.moveInfo, transaction.moveInfo.targetRotation));
  } else if (animation->animatorValues().bools[PlayerAnimatorValues::Climbing]) {
    animation->EndClimbing(false);
  }
}

void PlayerActor::OnTransactionIssued(ActorTransaction& transaction) {
  GameActor::OnTransactionIssued(transaction);
  const MoveInfo& info = transaction.moveInfo;
  // A new rotation reaches further than the footprint, so the whole map is marked for rebuilding.
  if (info.startRotation != info.targetRotation)
    if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>()) map->SetAllMapDirty();
  // Changes when the move is issued, not when it starts, so the flag follows the node the map has
  // the character on. Any other move type clears it.
  m_IsClimbing = info.moveType == MoveType::Climb;
}

void PlayerActor::OnTransactionCanceled(ActorTransaction& transaction) {
  GameActor::OnTransactionCanceled(transaction);
  // Both wishes have to go, or the next MovementStep would issue the cancelled move again.
  CancelPushOrPull();
  CancelTargetPosition();
  if (transaction.moveInfo.moveType == MoveType::Climb && m_IsClimbing) {
    // Judged by the rotation the move began with, whereas the start of a climb uses the one it
    // heads for.
    if (PlayerAnimationController* animation = animationController())
      animation->EndClimbing(ClimbsFromTop(transaction.moveInfo, transaction.moveInfo.startRotation));
    m_IsClimbing = false;
  }
}

void PlayerActor::OnStartUserMoved() {
  GameActor::OnStartUserMoved();
  // Being moved by hand overrides both wishes; the push goes first, since its cancel also asks the
  // running move to stop.
  CancelPushOrPull();
  CancelTargetPosition();
}
