#include "game/actors/player_actor.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/map/ai_map_graph_behaviour.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(PlayerActor, "Project.PlayerActor", MapActor)

namespace {

// A gamepad-driven cursor walks this much faster.
constexpr float kJoystickSpeedUp = 1.25f;
// Unreachable targets this close (the eight neighbours) are interacted with instead.
constexpr float kNearInteractDistance = 1.8f;

MapManager* Map() { return GlobalManagers::isPlaying() ? GlobalManagers::mapManager() : nullptr; }
PlayerManager* Players() { return GlobalManagers::isPlaying() ? GlobalManagers::playerManager() : nullptr; }
InputManager* Input() { return GlobalManagers::isPlaying() ? GlobalManagers::inputManager() : nullptr; }

bool JoystickCursor() {
  InputManager* input = Input();
  return input && input->isUsingJoystickAsCursor();
}

bool JoyDragListened() {
  InputManager* input = Input();
  return input && input->isUsingOnJoyDrag();
}

bool MoveGateOpen() {
  PlayerManager* players = Players();
  return !players || players->canMoveInteract();
}

bool IsClimbableNode(engine::Vector2Int position) {
  MapManager* map = Map();
  MapGraph* graph = map ? map->mapGraph() : nullptr;
  MapNode* node = nullptr;
  return graph && graph->HasNode(position, node) && node && node->isClimbable;
}

// Interim: key doors and multi-key doors on the next node (opened on the way, a slow pass or a
// cancelled step) come with the doors; until then every step goes as described.
void ApplyDoorPass(engine::Vector2Int node, MoveInfo& info, bool& cancelStep) {
  (void)node;
  (void)info;
  cancelStep = false;
}

}  // namespace

void PlayerActor::DeclareFields(engine::Fields<PlayerActor>& f) {
  f.Add("leaningTime", &PlayerActor::leaningTime).Add("m_MovementDuration", &PlayerActor::m_MovementDuration);
}

MapTransform* PlayerActor::mapTransform() const {
  if (!m_MapTransform) const_cast<PlayerActor*>(this)->m_MapTransform = engine::Ref<MapTransform>(GetComponent<MapTransform>());
  return m_MapTransform.Get();
}

PlayerAnimationController* PlayerActor::animationController() const { return m_AnimationController.Get(); }
PlayerAnimationEvents* PlayerActor::animationEvents() const { return m_PlayerAnimationEvents.Get(); }

engine::RectInt PlayerActor::GetWorldCollisionsRect() const {
  const MapTransform* m = mapTransform();
  const engine::Vector2Int n = m ? m->mapPosition().nodePosition : engine::Vector2Int();
  return {n.x, n.y, 1, 1};
}

bool PlayerActor::CanMoveFromTo(engine::Vector2Int from, engine::Vector2Int to) const {
  const MapManager* map = Map();
  return !map || !map->mapGraph() || map->CanMoveFromTo(from, to, walkMask(), gameObject());
}

// ---- lifecycle --------------------------------------------------------------------------------------

void PlayerActor::Awake() {
  m_AnimationController = engine::Ref<PlayerAnimationController>(GetComponent<PlayerAnimationController>());
  if (PlayerAnimationController* animation = animationController()) {
    m_AnimationValuesToken = animation->onUpdateAnimationValues.Add([this] { OnUpdateAnimationValues(); }, this);
    animation->SetMapTransform(mapTransform());
  }
  m_PlayerAnimationEvents = engine::Ref<PlayerAnimationEvents>(gameObject()->GetComponentInChildren<PlayerAnimationEvents>());
  if (MapTransform* m = mapTransform()) m_TargetMovePosition = m->mapPosition().nodePosition;
}

void PlayerActor::Start() {
  // Interim: the portal copy of the character comes with the portals.
}

void PlayerActor::OnDestroy() {
  if (PlayerAnimationController* animation = animationController())
    animation->onUpdateAnimationValues.Remove(m_AnimationValuesToken);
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
  if (const MapTransform* m = mapTransform()) m_TargetMovePosition = m->mapPosition().nodePosition;
  m_IsMovingToTargetPosition = false;
}

void PlayerActor::ChangeFacingDirection(engine::Vector2 direction) {
  const float l = direction.Magnitude();
  SetVisualFacingDirection(l > 0 ? direction / l : engine::Vector2());
  if (PlayerAnimationController* animation = animationController()) animation->ChangeBodyDirection(direction);
}

// ---- frame step ---------------------------------------------------------------------------------------

void PlayerActor::Update() {
  GameManager* game = GlobalManagers::isPlaying() ? GlobalManagers::gameManager() : nullptr;
  if (game && game->paused()) return;
  MovementStep();
}

bool PlayerActor::FindPathToTarget(engine::Vector2Int from, engine::Vector2Int to) {
  MapManager* map = Map();
  // An unreachable target leaves the way to the nearest node in the list: no path for a walk.
  if (!map || !AIMapGraphBehaviour::FindPath(map->mapGraph(), m_Path, from, to, walkMask(), false)) m_Path.clear();
  return !m_Path.empty();
}

void PlayerActor::MovementStep() {
  MapTransform* m = mapTransform();
  MapManager* map = Map();
  if (!m || !map) return;
  const engine::Vector2Int p = m->mapPosition().nodePosition;
  engine::Vector2Int& t = m_TargetMovePosition;
  PlayerAnimationController* animation = animationController();

  if (t != p && isMoving() && MoveGateOpen() && !JoyDragListened()) {
    if (animation) animation->ChangeBodyDirection(visualFacingDirection());
  } else if (!isPushing()) {
    if (isMoving() && t == p) engine::Log::Info("Player arrived at node ({0}, {1})", p.x, p.y);
    CancelTargetPosition();
  }

  MapTransactions* moves = map->mapTransactions();
  const ActorTransaction* live = moves ? moves->FindActorTransactionByActor(this, true) : nullptr;
  // A move's last slide stops short of its node by up to a frame: standing, it is drawn there.
  if (!live && m->visualNodePosition() != engine::Vector2(p)) m->ValidateVisualTransform();

  if (!MoveGateOpen() || !isMoving()) return;
  if (live && !live->isFinishing()) return;

  if (FindPathToTarget(p, t)) {
    MoveToPosition(m_Path.front()->position());
  } else if (t != p) {
    if (!JoystickCursor() && engine::Vector2(t - p).Magnitude() <= kNearInteractDistance) InteractAt(t);
    if (animation) animation->ChangeBodyDirection(engine::Vector2(t - p));
    engine::Log::Info("Player can't reach node ({0}, {1}) from ({2}, {3})", t.x, t.y, p.x, p.y);
    CancelTargetPosition();
  }

  if (m_IsClimbing && !IsClimbableNode(m->mapPosition().nodePosition)) {
    engine::Log::Warning("Player climbing when theres no climbable node, reseting state");
    m_IsClimbing = false;
    CancelTargetPosition();
    if (animation) animation->EndClimbing(false);
  }
}

int PlayerActor::InteractAt(engine::Vector2Int node) {
  MapManager* map = Map();
  if (!map) return 0;
  m_Modifiers.clear();
  map->GetMapModifiersAtPosition(node, m_Modifiers);
  int owners = 0;
  for (MapModifier* modifier : m_Modifiers) {
    if (!modifier || !modifier->actor()) continue;
    // Interim: the owner's player interaction (m_PlayerInteractable, PlayerInteract) comes with
    // the actor base; until then an owner is only counted.
    ++owners;
  }
  m_Modifiers.clear();
  return owners;
}

// ---- moves -----------------------------------------------------------------------------------------------

MoveInfo PlayerActor::GetMoveInfo(engine::Vector2Int node) const {
  const MapTransform* m = mapTransform();
  MoveInfo info;
  info.moveType = MoveType::Lineal;
  info.startPosition = m ? m->mapPosition().nodePosition : engine::Vector2Int();
  info.targetPosition = node;
  info.startRotation = m ? m->rotationRounded() : 0.0f;
  info.targetRotation = info.startRotation;
  info.visualStartPosition = m ? m->visualNodePosition() : engine::Vector2();
  info.visualStartRotation = m ? m->visualRotation() : 0.0f;
  const float d = m_MovementDuration;
  info.duration = d;
  info.issueDuration = 0.75f * d;
  info.acceleration = 1;
  info.targetSpeed = d > 0 ? 1 / d : 0.0f;
  info.initialVelocity = visualFacingDirection() * visualVelocity();
  return info;
}

ActorTransaction* PlayerActor::MoveToPosition(engine::Vector2Int node) {
  MapManager* map = Map();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  if (!moves) return nullptr;
  MoveInfo info = GetMoveInfo(node);
  if (JoystickCursor()) {
    info.issueDuration /= kJoystickSpeedUp;
    info.duration /= kJoystickSpeedUp;
    info.acceleration *= kJoystickSpeedUp;
    info.initialVelocity = info.initialVelocity * kJoystickSpeedUp;
    info.targetSpeed *= kJoystickSpeedUp;
  }
  if (IsClimbableNode(node)) info.moveType = MoveType::Climb;
  bool cancelStep = false;
  ApplyDoorPass(node, info, cancelStep);
  ActorTransaction* t = moves->IssueActorChange(this, info);
  if (t && cancelStep) t->WishCancel();
  return t;
}

ActorTransaction* PlayerActor::TeleportToPosition(const MapPosition& position, float rotation) {
  MapManager* map = Map();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  MapTransform* m = mapTransform();
  if (!moves || !m) return nullptr;
  if (m->mapPosition().worldSide != position.worldSide) m->SetSide(position.worldSide);
  MoveInfo info = GetMoveInfo(position.nodePosition);
  info.moveType = MoveType::Teleport;
  info.duration = 0;
  info.issueDuration = 0;
  info.targetRotation = rotation;
  ActorTransaction* t = moves->IssueActorChange(this, info);
  if (!t) {
    // Nothing will carry the character there: no walk or target may wait for it.
    engine::Log::Warning("Player teleport to ({0}, {1}) refused: it has a move under way", position.nodePosition.x,
                         position.nodePosition.y);
    m_TargetMovePosition = m->mapPosition().nodePosition;
    m_IsMovingToTargetPosition = false;
    return nullptr;
  }
  m_TargetMovePosition = position.nodePosition;
  FindPortalShortcut();
  m_IsMovingToTargetPosition = false;
  return t;
}

bool PlayerActor::ClimbsFromTop(const MoveInfo& info, float rotation) {
  const engine::Vector2 step = MathUtils::Rotate(info.direction(), -rotation);
  return step.y * -1 > 0;
}

void PlayerActor::OnTransactionStarted(ActorTransaction& transaction) {
  PlayerAnimationController* animation = animationController();
  if (!animation) return;
  if (transaction.moveInfo.moveType == MoveType::Climb) {
    if (!animation->isClimbing() && !m_IsClimbing) animation->StartClimbing(ClimbsFromTop(transaction.moveInfo, transaction.moveInfo.targetRotation));
  } else if (animation->animatorValues().bools[PlayerAnimatorValues::Climbing]) {
    animation->EndClimbing(false);
  }
}

void PlayerActor::OnTransactionIssued(ActorTransaction& transaction) {
  const MoveInfo& info = transaction.moveInfo;
  if (info.startRotation != info.targetRotation)
    if (MapManager* map = Map()) map->SetAllMapDirty();
  m_IsClimbing = info.moveType == MoveType::Climb;
}

void PlayerActor::OnTransactionCanceled(ActorTransaction& transaction) {
  CancelPushOrPull();
  CancelTargetPosition();
  if (transaction.moveInfo.moveType == MoveType::Climb && m_IsClimbing) {
    if (PlayerAnimationController* animation = animationController())
      animation->EndClimbing(ClimbsFromTop(transaction.moveInfo, transaction.moveInfo.startRotation));
    m_IsClimbing = false;
  }
}
