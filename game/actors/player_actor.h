#pragma once
// PlayerActor: the character the user guides. It stands on the live map like every actor and
// moves only by move transactions, but it keeps a target node of its own (set by the player
// manager) and, each frame while it is idle, issues one step along the shortest path there: the
// path is searched again only when the target or the map (its revision) changed, or the walk left
// it. A walk is a chain of moves, each issued after three quarters of the last. Climbable nodes
// make the step a climb; an unreachable target turns the character toward it and ends the walk.
//
// It leans against, pushes and pulls pushable actors: a pushable hands it the node it is to
// reach (StartPushOrPull); the character walks to the side it must lean on, leans for a moment,
// then moves with the pushable one node at a time, each step a pair of Pushing moves. A step onto
// a closed key door it can open opens it and passes slowly; a multi-key door opens instead of
// being entered. A linked pair of portals is taken as a shortcut when it makes the way no longer,
// and a portal pass shows the character's copy (PlayerActorCopy) walking into the entrance while
// the character walks out of the exit (player_portal_travel.cpp).

#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/animation_curve.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "game/actors/game_actor.h"
#include "game/map/map_transactions.h"

namespace engine {
template <class C>
class Fields;
class ObjectTemplate;
}  // namespace engine
class MapModifier;
class MapNode;
class PlayerAnimationController;
class PlayerAnimationEvents;
class PlayerActorCopy;
class PortalActor;
class PushableActor;

class PlayerActor : public GameActor {
  PF_OBJECT(PlayerActor, GameActor)

 public:
  // Seconds of leaning before a push or pull starts.
  float leaningTime = 0.2f;

  PlayerActor();
  // The player manager saves the player, not the actor registry.
  bool ShouldSerialize() const override { return false; }
  // Whatever section becomes active, the player stays active with it.
  void OnChangeActiveSection() override { SetActiveBySection(true); }

  PlayerAnimationController* animationController() const;
  PlayerAnimationEvents* animationEvents() const;

  // ---- target ---------------------------------------------------------------------------------

  engine::Vector2Int targetMovePosition() const { return m_TargetMovePosition; }
  bool isMovingToTargetPosition() const { return m_IsMovingToTargetPosition; }
  // Walking to the target; while a pushable is set only on the way to the lean node.
  bool isMoving() const;
  // Target := node, walking on.
  void SetTargetPosition(engine::Vector2Int node);
  // When walking: the target becomes the current node and walking stops.
  void CancelTargetPosition();
  void ChangeFacingDirection(engine::Vector2 direction);

  bool isClimbing() const { return m_IsClimbing; }
  // At the lean node with the lean time run out.
  bool isLeaning() const;
  bool isPushing() const { return isLeaning() && m_BeforeLeanTime < leaningTime; }

  // ---- push and pull ----------------------------------------------------------------------------

  PushableActor* pushableActor() const;
  bool isInteracting() const { return pushableActor() != nullptr; }
  engine::Vector2Int targetPushPullPosition() const { return m_TargetPushPullPosition; }
  bool isMovingToPushPullPosition() const { return m_MovingToPushPullPosition; }
  // The user chose where the pushable goes: walk to the lean node, lean, then push or pull.
  void StartPushOrPull(PushableActor* pushable, engine::Vector2Int nodePosition);
  // The pushable is forgotten and the push target is the character's node.
  void FinishPushOrPull();
  // Finishes, and asks the character's live move to cancel.
  void CancelPushOrPull();
  // The first linked, visible portal (registry order) whose way to the target is no longer than
  // the direct one becomes the target, the real target kept; standing on its entrance already,
  // the character is sent through at once.
  void FindPortalShortcut();
  bool isMovingToPortalShortcut() const { return m_IsMovingToPortalShortcut; }
  engine::Vector2Int portalShortcutTargetPosition() const { return m_PortalShortcutTargetPosition; }

  // ---- portal travel (player_portal_travel.cpp) -------------------------------------------------

  // A linked portal the character stands in sends it to the partner's node, facing out of it.
  // Nothing while a teleport is under way; a refused teleport leaves none under way.
  void TeleportUsingPortalActor(PortalActor* portal);
  // The exit portal of a teleport issued but not yet under way on the map.
  PortalActor* playerWaitingTeleportTo() const;
  // The portal copy (made when the character starts, from its template); null without one.
  PlayerActorCopy* playerCopy() const;
  // A teleport waiting for its exit is forgotten, with the copy's move, once the portals unlink.
  void OnEarlyMapChanged() override;

  // ---- moves ----------------------------------------------------------------------------------

  // The base teleport, then the target is the node with walking off. A refused teleport leaves
  // the target on the current node and is a warning.
  ActorTransaction* TeleportToPosition(const MapPosition& position, float rotation);
  ActorTransaction* TeleportToPosition(engine::Vector2Int node, float rotation) override;
  // How many times the character was placed (a spawn, a restore, a scripted placement); a
  // portal's or a platform's move is no placement.
  uint32_t placements() const { return m_Placements; }
  // One step to a neighbouring node.
  ActorTransaction* MoveToPosition(engine::Vector2Int node) override;
  // Offers the player's interaction to the owners of the map modifiers at the node; how many
  // owners there were.
  int InteractAt(engine::Vector2Int node);
  float GetDefaultMovementDuration() const override { return m_MovementDuration; }

  void OnTransactionStarted(ActorTransaction& transaction) override;
  void OnTransactionIssued(ActorTransaction& transaction) override;
  void OnTransactionCanceled(ActorTransaction& transaction) override;
  void OnStartUserMoved() override;

  static void DeclareFields(engine::Fields<PlayerActor>& f);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class PlayerManager;
  friend struct TestAccess;

  void MovementStep();
  void PushAndPullStep();
  // The paired Pushing moves of one step: the character to its node + step, the pushable to its.
  void IssuePushStep(engine::Vector2Int step);
  void OnUpdateAnimationValues();
  // Runs once the character has faded in out of the exit.
  void OnPortalPassEnded();
  // Nodes after `from` on the shortest path to `to`; -1 when there is none.
  int PathLength(engine::Vector2Int from, engine::Vector2Int to);
  // The climb's from-top flag: the step, turned back by the rotation, points downward.
  static bool ClimbsFromTop(const MoveInfo& info, float rotation);
  // The path from the current node to the target, empty when there is none.
  bool FindPathToTarget(engine::Vector2Int from, engine::Vector2Int to);
  // The next node of the route last found, when it still leads from `from` to `to` on the same
  // map; false when the route must be searched again.
  bool NextOnRoute(engine::Vector2Int from, engine::Vector2Int to, engine::Vector2Int& next) const;

  engine::Ref<PlayerAnimationController> m_AnimationController;
  engine::Ref<PlayerAnimationEvents> m_PlayerAnimationEvents;
  engine::Subscriptions m_AnimationSubscriptions{this};
  bool m_IsMovingToTargetPosition = false;
  engine::Vector2Int m_TargetMovePosition;
  engine::Vector2Int m_PortalShortcutTargetPosition;
  bool m_IsMovingToPortalShortcut = false;
  engine::Ref<PortalActor> m_PlayerWaitingTeleportTo;
  // The portal move's issue, heard until it comes or the pass is called off (not bound to the
  // character, as it never was).
  engine::Subscriptions m_TeleportSubscriptions;
  engine::Ref<engine::ObjectTemplate> m_PlayerActorCopyPrefab;
  std::vector<engine::Ref<PlayerActorCopy>> m_PlayerCopies;
  bool m_IsClimbing = false;
  uint32_t m_Placements = 0;
  float m_BeforeLeanTime = 0;
  engine::Ref<PushableActor> m_PushableActor;
  engine::Vector2Int m_TargetPushPullPosition;
  bool m_MovingToPushPullPosition = false;
  float m_MovementDuration = 0.525f;
  // The time curve of the slow step through a key door.
  engine::AnimationCurve m_DoorPassAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // The path search's result, kept so a search allocates nothing once warm.
  std::vector<MapNode*> m_Path;
  // The route being walked: its nodes by position (the graph's nodes may go), its start and
  // target, the map revision it was found at, and the next step's index.
  std::vector<engine::Vector2Int> m_Route;
  engine::Vector2Int m_RouteStart, m_RouteTarget;
  uint32_t m_RouteRevision = 0;
  size_t m_RouteStep = 0;
  std::vector<MapModifier*> m_Modifiers;
};
