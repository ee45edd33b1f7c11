/*
 * Runs the actors' timed moves. Each frame a move's elapsed time grows and its visual position
 * slides, while the actor's node position switches in one step, when the move is issued.
 * LateUpdate solves, advances and solves again: advancing sets the issued, cancelled and completed
 * flags, and solving reports successes, removes completed moves and gives cancelled ones a short
 * return move. Callbacks raised on the way may start further moves, so the loops index the list
 * and records live on the heap, where their addresses survive its growth.
 */
#include "game/map/map_transactions.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "game/map/map_reverse_view.h"
#include "game/map/map_transform.h"

using engine::Log;
using engine::Mathf;
using engine::Vector2;

namespace {

// Kinds whose issue waits for issueDuration.
bool IssuesOnTime(MoveType type) {
  // Rotation and Teleport are left out because they issue in their first update, whatever
  // issueDuration says.
  switch (type) {
    case MoveType::Lineal:
    case MoveType::Climb:
    case MoveType::Pushing:
    case MoveType::Platform:
    case MoveType::Stationary:
    case MoveType::StationaryTeleport: return true;
    default: return false;
  }
}

void Slide(MapTransform& m, const MoveInfo& info, float t) {
  // Starts from the visual position, not the start node, so a move begun between nodes does not
  // jump. From (2,0) to (4,0), t 0.25 gives (2.5,0). Callers clamp t.
  const Vector2 target(info.targetPosition);
  m.SetVisualNodePosition(info.visualStartPosition + (target - info.visualStartPosition) * t);
}

void SpeedAndFacing(MapActor& actor, const MoveInfo& info, float t, float fromSpeed) {
  actor.SetVisualVelocity(Mathf::LerpUnclamped(fromSpeed, info.targetSpeed, t));
  actor.SetVisualFacingDirection((Vector2(info.targetPosition) - info.visualStartPosition).Normalized());
}

}  // namespace

// ---- ActorTransaction ------------------------------------------------------------------------

ActorTransaction::ActorTransaction(MapActor* actor, const MoveInfo& info)
    : gameActor(actor), moveInfo(info), m_StartTime(engine::Time::time()) {}

void ActorTransaction::SetStarted() {
  if (MapActor* a = gameActor.Get()) a->OnTransactionStarted(*this);
}

void ActorTransaction::SetIssued() {
  if (m_Issued) return;
  // Set before the callbacks, so a nested call returns at once. Listeners of onIssued hear of it
  // before the actor does.
  m_Issued = true;
  if (onIssued.Count() > 0) onIssued.Raise();
  if (MapActor* a = gameActor.Get()) a->OnTransactionIssued(*this);
}

void ActorTransaction::SetCompleted() {
  if (m_Completed) return;
  m_Completed = true;
  if (MapActor* a = gameActor.Get()) a->OnTransactionCompleted(*this);
}

void ActorTransaction::SetCancelled() {
  if (m_Cancelled) return;
  m_Cancelled = true;
  MapActor* a = gameActor.Get();
  MapTransform* m = a ? a->mapTransform() : nullptr;
  // Position and time are kept for the climb's easing back in UpdateOne.
  m_CancelledPosition = m ? m->visualNodePosition() : Vector2();
  m_CancelledStamp = m_Elapsed;
  if (a) a->OnTransactionCanceled(*this);
}

// ---- MapTransactions -------------------------------------------------------------------------

MapTransactions::MapTransactions(CanMoveFromTo canMove, NodeContains contains)
    : m_CanMoveFromTo(std::move(canMove)), m_NodeContains(std::move(contains)) {
  m_GameActorTransactions.reserve(16);
  m_RemovedActorTransactions.reserve(16);
  m_FreeActorTransactions.reserve(16);
}

ActorTransaction* MapTransactions::IssueActorChange(MapActor* actor, const MoveInfo& moveInfo) {
  // One move per actor: a second request gets null, which callers must expect, unless the first is
  // finishing. That one is completed on the spot and stays listed until the next solve.
  if (ActorTransaction* live = FindActorTransactionByActor(actor, true)) {
    if (!live->isFinishing()) {
      Log::Warning("An actor may have only one transaction active at the same time, ignoring...");
      return nullptr;
    }
    live->SetCompleted();
  }
  // A removed move's record is reused, so a walk of many moves allocates nothing once warm.
  std::unique_ptr<ActorTransaction> created;
  if (!m_FreeActorTransactions.empty()) {
    created = std::move(m_FreeActorTransactions.back());
    m_FreeActorTransactions.pop_back();
    *created = ActorTransaction(actor, moveInfo);
  } else {
    created = std::make_unique<ActorTransaction>(actor, moveInfo);
  }
  MoveInfo& info = created->moveInfo;
  // A move issued only after its end would end without ever being issued.
  if (IssuesOnTime(info.moveType) && info.issueDuration > info.duration) {
    Log::Warning("A move's issue time {0} is after its duration {1}, issuing it at its end", info.issueDuration,
                 info.duration);
    // Both tests are strict and the issue test runs before the end test, so equal times still
    // work: with 0.3 for both, an update at 0.31 issues the move and then ends it.
    info.issueDuration = info.duration;
  }
  // Taken before the push, which empties created. The move is listed before the start callbacks
  // run, so they can already find it by actor.
  ActorTransaction* t = created.get();
  m_GameActorTransactions.push_back(std::move(created));
  ++m_TransactionCount;
  t->SetStarted();
  if (onStartActorTransaction.Count() > 0) onStartActorTransaction.Raise(t);
  return t;
}

ActorTransaction* MapTransactions::FindActorTransactionByActor(const MapActor* gameActor, bool includeCompleted) const {
  // Without this, null would match a move whose actor is gone.
  if (!gameActor) return nullptr;
  for (const auto& t : m_GameActorTransactions)
    if (t->gameActor.Get() == gameActor && (includeCompleted || !t->completed())) return t.get();
  return nullptr;
}

ActorTransaction* MapTransactions::FindActorTransactionByPosition(engine::Vector2Int p, bool includeIssued) const {
  // Either end of a move matches, and the earliest listed move wins.
  for (const auto& t : m_GameActorTransactions)
    if ((t->moveInfo.startPosition == p || t->moveInfo.targetPosition == p) && (includeIssued || !t->issued()))
      return t.get();
  return nullptr;
}

void MapTransactions::LateUpdate() {
  // Moves pause while the reverse view shows.
  const MapReverseView* reverse = MapReverseView::Bound();
  if (!reverse || !reverse->isReverseViewShowing()) {
    // Clears moves completed since the last step, so they are not advanced again.
    SolveTransactions();
    UpdateTransactions();
  }
  // Runs during a pause too. After an update it removes what has just ended, and return moves are
  // listed in the same frame.
  SolveTransactions();
}

void MapTransactions::Cancel(ActorTransaction& t) {
  // Completed makes the solve remove the move; cancelled keeps it out of the success event and
  // earns it a return move.
  t.SetCancelled();
  t.SetCompleted();
}

void MapTransactions::Issue(ActorTransaction& t, MapActor& actor) {
  // The node position changes before either notification, so listeners find the actor on its
  // target. The world side is kept.
  if (MapTransform* m = actor.mapTransform())
    m->SetMapPosition({t.moveInfo.targetPosition, m->mapPosition().worldSide});
  t.SetIssued();
  onActorChanged.Raise(&t);
}

void MapTransactions::IssuePartner(ActorTransaction& partner) {
  MapActor* actor = partner.gameActor.Get();
  if (MapTransform* m = actor ? actor->mapTransform() : nullptr)
    m->SetMapPosition({partner.moveInfo.targetPosition, m->mapPosition().worldSide});
  // The reverse order of Issue: during this event the partner still reads as not issued.
  onActorChanged.Raise(&partner);
  partner.SetIssued();
}

void MapTransactions::UpdateTransactions() {
  const float dt = engine::Time::deltaTime();
  // Indexed: an actor's callback may start another move, which appends to the list.
  for (size_t i = 0; i < m_GameActorTransactions.size(); ++i) {
    ActorTransaction& t = *m_GameActorTransactions[i];
    // A move started by a callback in this loop is reached in the same pass and receives the full
    // frame time.
    t.m_Elapsed += dt;
    MapActor* actor = t.gameActor.Get();
    if (!actor) {
      // With no actor left, the solve drops the move without a return move.
      Cancel(t);
      continue;
    }
    UpdateOne(t, *actor);
  }
}

void MapTransactions::UpdateOne(ActorTransaction& t, MapActor& actor) {
  MoveInfo& info = t.moveInfo;
  MapTransform* m = actor.mapTransform();
  const float e = t.m_Elapsed, i = info.issueDuration, d = info.duration;
  // A move without duration counts as fully run, which also avoids dividing by zero.
  const float tt = d > 0 ? Mathf::Clamp01(e / d) : 1.0f;
  auto ends = [&] {
    t.SetCompleted();
    actor.SetVisualVelocity(0);
  };
  switch (info.moveType) {
    case MoveType::Rotation:
      if (!t.issued() && !t.cancelled()) {
        // The map rotation snaps to the target at once; only the visual turns over time. From 0 to
        // 90, half the duration shows 45.
        if (m) m->SetRotationRounded(info.targetRotation);
        t.SetIssued();
        onActorChanged.Raise(&t);
      }
      if (d > e) {
        if (m) m->SetVisualRotation(info.visualStartRotation + (info.targetRotation - info.visualStartRotation) * tt);
      } else {
        if (m) m->SetVisualRotation(info.targetRotation);
        t.SetCompleted();
      }
      return;
    case MoveType::Teleport:
      // A cancel request counts only until the issue, so in practice in the first update.
      if (!t.issued() && t.wantToCancel()) {
        Cancel(t);
        return;
      }
      if (m) {
        m->SetVisualNodePosition(Vector2(info.targetPosition));
        m->SetMapPosition({info.targetPosition, m->mapPosition().worldSide});
      }
      if (!t.issued() && !t.cancelled()) {
        if (m) {
          m->SetRotationRounded(info.targetRotation);
          m->SetVisualRotation(info.targetRotation);
        }
        t.SetIssued();
        onActorChanged.Raise(&t);
      }
      if (d > e) {
        // Overrides the visual position set to the target above for as long as the duration lasts.
        if (m) Slide(*m, info, tt);
      } else {
        if (m) m->SetVisualNodePosition(Vector2(info.targetPosition));
        t.SetCompleted();
      }
      return;
    case MoveType::Lineal:
    case MoveType::Climb: {
      const bool canMove = actor.CanMoveFromTo(info.startPosition, info.targetPosition);
      // The step is tested until the issue; after that a newly blocked target no longer stops the
      // move.
      if (!t.issued() && !canMove) Cancel(t);
      if (!t.issued()) {
        if (!t.cancelled() && i < e)
          Issue(t, actor);
        else if (t.wantToCancel())
          Cancel(t);
      }
      if (d < e) {
        ends();
        return;
      }
      if (!m) return;
      if (info.moveType == MoveType::Lineal) {
        float f = d > 0 ? e / d : 1.0f;
        if (info.specialEvalTime) f = info.animCurve.Evaluate(f);
        // The curve may leave the range 0 to 1, so its result is clamped before it drives position
        // and speed.
        const float lt = Mathf::Clamp01(f);
        Slide(*m, info, lt);
        SpeedAndFacing(actor, info, lt, info.specialEvalTime ? 0.0f : info.initialVelocity.Magnitude());
      } else if (!t.cancelled()) {
        Slide(*m, info, tt);
        SpeedAndFacing(actor, info, tt, info.initialVelocity.Magnitude());
      } else {
        // Cancelled in this pass: eases back by the way it came until the solve replaces it.
        const float span = d + t.m_CancelledStamp;
        // Cancelled at 0.2 in a move of 0.3, the span is 0.5 and ct 0.4.
        const float ct = span > 0 ? Mathf::Clamp01(e / span) : 1.0f;
        const Vector2 back = Vector2(info.startPosition) - t.m_CancelledPosition;
        m->SetVisualNodePosition(info.visualStartPosition + back * ct);
        actor.SetVisualVelocity(Mathf::LerpUnclamped(info.initialVelocity.Magnitude(), info.targetSpeed, ct));
        actor.SetVisualFacingDirection(back.Normalized());
      }
      return;
    }
    case MoveType::Platform:
    case MoveType::Pushing: UpdatePaired(t, actor, info.moveType); return;
    case MoveType::Stationary:
      // No walk test and no cancel request here: this kind also carries the return moves, which
      // must be able to finish.
      if (!t.issued() && !t.cancelled() && i < e) Issue(t, actor);
      if (d < e) {
        ends();
      } else if (m) {
        Slide(*m, info, tt);
        SpeedAndFacing(actor, info, tt, info.initialVelocity.Magnitude());
      }
      return;
    case MoveType::StationaryTeleport:
      if (!t.issued() && !t.cancelled() && i < e) Issue(t, actor);
      if (d < e) {
        // The visual stays put until the end and then jumps, though the node position already
        // switched at the issue.
        if (m) m->SetVisualNodePosition(Vector2(info.targetPosition));
        t.SetCompleted();
      }
      return;
    default: return;  // Diagonal and None moves are not advanced
  }
}

bool MapTransactions::FindPartnerMove(ActorTransaction& t, ActorTransaction*& partner) {
  MapActor* other = t.moveInfo.multipleActor.Get();
  // Completed moves count, since the partner may have finished earlier in this same pass.
  partner = other ? FindActorTransactionByActor(other, true) : nullptr;
  if (partner) return true;
  Log::Warning(other ? "A paired move's partner has no move, cancelling it"
                     : "A paired move has no partner, cancelling it");
  Cancel(t);
  return false;
}

void MapTransactions::UpdatePaired(ActorTransaction& t, MapActor& actor, MoveType type) {
  MoveInfo& info = t.moveInfo;
  MapTransform* m = actor.mapTransform();
  const float e = t.m_Elapsed, d = info.duration;
  const float tt = d > 0 ? Mathf::Clamp01(e / d) : 1.0f;
  ActorTransaction* p = nullptr;
  // Once issued, a half runs on without its partner. When the search succeeds, the partner's actor
  // is non-null, which the code below relies on.
  if (!t.issued() && !t.cancelled() && FindPartnerMove(t, p)) {
    MapActor* partnerActor = info.multipleActor.Get();
    // The partner may be busy with another move; only one of the same kind that names this actor
    // back is issued from here.
    const bool pairedBack = p->moveInfo.moveType == type && p->moveInfo.multipleActor.Get() == &actor;
    if (type == MoveType::Platform) {
      // Both halves are tested with the main actor's mask, so a platform and its rider get judged
      // by the same walker.
      const NodeWalkFlags mask = info.isMainActorTransaction ? actor.walkMask() : partnerActor->walkMask();
      if (!m_CanMoveFromTo(info.startPosition, info.targetPosition, mask, actor.gameObject())) {
        if (pairedBack) Cancel(*p);
        Cancel(t);
      }
    } else if (!m_CanMoveFromTo(info.startPosition, info.targetPosition, actor.walkMask(), actor.gameObject())) {
      // A blocked step goes ahead when the partner is what stands there: pushing from (1,0) to
      // (2,0) works while the pushed actor at (2,0) has its own move out.
      if (!(m_NodeContains(info.targetPosition, partnerActor->gameObject()) && pairedBack)) Cancel(t);
    }
    if (!t.cancelled() && t.wantToCancel()) {
      if (!p->issued()) Cancel(*p);
      Cancel(t);
    }
    if (!t.cancelled() && info.issueDuration < e) {
      if (m) m->SetMapPosition({info.targetPosition, m->mapPosition().worldSide});
      // Both node positions switch in one update, and this actor's is already set when the
      // partner's event fires. The partner's own turn then finds it issued and skips this block.
      if (!p->issued() && pairedBack) IssuePartner(*p);
      t.SetIssued();
      onActorChanged.Raise(&t);
    }
  }
  if (d < e) {
    t.SetCompleted();
    actor.SetVisualVelocity(0);
    return;
  }
  if (!m) return;
  Slide(*m, info, tt);
  // A platform move slides without touching visual speed or facing.
  if (type == MoveType::Pushing) SpeedAndFacing(actor, info, tt, info.initialVelocity.Magnitude());
}

void MapTransactions::SolveTransactions() {
  m_RemovedActorTransactions.clear();
  for (size_t i = 0; i < m_GameActorTransactions.size(); ++i) {
    ActorTransaction* t = m_GameActorTransactions[i].get();
    if (!t->completed()) continue;
    // Only reported here, not removed, because a handler may append to the list being walked.
    if (t->issued() && !t->cancelled()) onSuccessfulActorTransaction.Raise(t);
  }
  // Handlers above may have started moves; the removal takes the completed ones only, in order.
  size_t kept = 0;
  for (size_t i = 0; i < m_GameActorTransactions.size(); ++i) {
    if (m_GameActorTransactions[i]->completed())
      m_RemovedActorTransactions.push_back(std::move(m_GameActorTransactions[i]));
    else
      m_GameActorTransactions[kept++] = std::move(m_GameActorTransactions[i]);
  }
  m_GameActorTransactions.resize(kept);
  for (const auto& removed : m_RemovedActorTransactions) {
    MapActor* actor = removed->gameActor.Get();
    MapTransform* m = actor ? actor->mapTransform() : nullptr;
    // Only a cancelled move with a living actor is followed by a return move.
    if (!removed->cancelled() || !actor) continue;
    MoveInfo back = removed->moveInfo;
    back.moveType = MoveType::Stationary;
    // The node the actor holds now: the start if the move was never issued, the target if it was.
    // The visual eases there from where it stopped, in half the time, so 0.4 becomes 0.2.
    const engine::Vector2Int held = m ? m->mapPosition().nodePosition : back.startPosition;
    back.startPosition = back.targetPosition = held;
    back.visualStartPosition = m ? m->visualNodePosition() : Vector2(held);
    back.issueDuration = back.duration = removed->moveInfo.duration / 2;
    // Must follow the removal above, or the cancelled move would still be found as the actor's
    // live one.
    IssueActorChange(actor, back);
  }
  // Recycled only after the loop above has read them. From here a record may become another move,
  // so a pointer to a removed transaction must not be kept.
  for (auto& removed : m_RemovedActorTransactions) m_FreeActorTransactions.push_back(std::move(removed));
  m_RemovedActorTransactions.clear();
  // Counted afresh, which takes in the return moves just added.
  m_TransactionCount = int(m_GameActorTransactions.size());
}
