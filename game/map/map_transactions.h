#pragma once
// Move transactions: every change of an actor's place on the map. A caller describes the move in
// a MoveInfo and starts it with MapTransactions::IssueActorChange; the map manager's late step
// advances every live move once per frame. A move is issued when its logical node position (or
// rotation) changes, which is when the map learns of it (onActorChanged); its drawn position is
// interpolated over its duration; it completes when its time is up and the next solve pass
// removes it. A move that becomes impossible before it is issued is cancelled and replaced by a
// short Stationary move back onto the node the actor still holds. One live move per actor.

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/object.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector2.h"
#include "game/map/map_actor.h"
#include "game/map/map_types.h"

struct MoveInfo {
  MoveType moveType = MoveType::Lineal;
  bool underFold = false;
  engine::Vector2Int startPosition;
  engine::Vector2Int targetPosition;
  float startRotation = 0;  // radians
  float targetRotation = 0;  // radians
  engine::Vector2 visualStartPosition;
  float visualStartRotation = 0;
  bool isMainActorTransaction = false;
  engine::Ref<MapActor> multipleActor;  // the partner of a Pushing or Platform move
  bool specialEvalTime = false;
  engine::AnimationCurve animCurve;
  float issueDuration = 0;
  float duration = 0;
  float acceleration = 0;
  engine::Vector2 initialVelocity;
  float targetSpeed = 0;

  engine::Vector2 direction() const { return engine::Vector2(targetPosition - startPosition); }
};

class ActorTransaction {
 public:
  ActorTransaction(MapActor* actor, const MoveInfo& info);

  engine::Ref<MapActor> gameActor;
  MoveInfo moveInfo;
  engine::Event<> onIssued;

  bool issued() const { return m_Issued; }
  bool cancelled() const { return m_Cancelled; }
  bool completed() const { return m_Completed; }
  bool isFinishing() const { return m_Issued || m_Cancelled; }
  bool wantToCancel() const { return m_WantToCancel; }
  float elapsed() const { return m_Elapsed; }
  double startTime() const { return m_StartTime; }
  engine::Vector2 cancelledPosition() const { return m_CancelledPosition; }
  float cancelledStamp() const { return m_CancelledStamp; }

  // Honoured only before the move is issued, and never by Stationary or Rotation moves.
  void WishCancel() { m_WantToCancel = true; }

 private:
  friend class MapTransactions;
  void SetStarted();
  void SetIssued();
  void SetCompleted();
  void SetCancelled();

  double m_StartTime = 0;
  float m_Elapsed = 0;
  bool m_Cancelled = false;
  bool m_Issued = false;
  bool m_Completed = false;
  bool m_WantToCancel = false;
  engine::Vector2 m_CancelledPosition;
  float m_CancelledStamp = 0;
};

class MapTransactions {
 public:
  // The map's step test for paired moves, and whether a node holds an actor's footprint: the
  // map manager fills both (the transactions live below it).
  using CanMoveFromTo = std::function<bool(engine::Vector2Int, engine::Vector2Int, NodeWalkFlags, engine::GameObject*)>;
  using NodeContains = std::function<bool(engine::Vector2Int, engine::GameObject*)>;

  MapTransactions(CanMoveFromTo canMove, NodeContains contains);

  engine::Event<ActorTransaction*> onActorChanged;
  engine::Event<ActorTransaction*> onStartActorTransaction;
  engine::Event<ActorTransaction*> onSuccessfulActorTransaction;

  // Starts a move; none while the actor's live move is neither issued nor cancelled. A pointer
  // stays valid until the solve pass that removes its move.
  ActorTransaction* IssueActorChange(MapActor* actor, const MoveInfo& moveInfo);
  ActorTransaction* FindActorTransactionByActor(const MapActor* gameActor, bool includeCompleted) const;
  ActorTransaction* FindActorTransactionByPosition(engine::Vector2Int mapNodePosition, bool includeIssued) const;
  bool hasTransactions() const { return m_TransactionCount > 0; }
  size_t liveCount() const { return m_GameActorTransactions.size(); }

  // Once per frame from the map manager's late step.
  void LateUpdate();
  void UpdateTransactions();
  void SolveTransactions();

 private:
  friend struct TestAccess;
  void Cancel(ActorTransaction& t);
  void Issue(ActorTransaction& t, MapActor& actor);
  void IssuePartner(ActorTransaction& partner);
  void UpdateOne(ActorTransaction& t, MapActor& actor);
  // The partner's move of a paired move, after checking that both exist; a missing one cancels t.
  bool FindPartnerMove(ActorTransaction& t, ActorTransaction*& partner);
  void UpdatePaired(ActorTransaction& t, MapActor& actor, MoveType type);

  CanMoveFromTo m_CanMoveFromTo;
  NodeContains m_NodeContains;
  std::vector<std::unique_ptr<ActorTransaction>> m_GameActorTransactions;
  int m_TransactionCount = 0;
  // Removed by one solve pass; kept between passes so the pass allocates nothing.
  std::vector<std::unique_ptr<ActorTransaction>> m_RemovedActorTransactions;
  // Records of removed moves, reused by the next ones.
  std::vector<std::unique_ptr<ActorTransaction>> m_FreeActorTransactions;
};
