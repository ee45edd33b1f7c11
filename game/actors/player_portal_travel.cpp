// The character's travel through a linked pair of portals.

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "game/actors/actor_manager.h"
#include "game/actors/player_actor.h"
#include "game/actors/portal_actor.h"
#include "game/core/math_utils.h"
#include "game/map/map_manager.h"
#include "game/map/map_utils.h"

using engine::Vector2;
using engine::Vector2Int;

PortalActor* PlayerActor::playerWaitingTeleportTo() const { return m_PlayerWaitingTeleportTo.Get(); }

void PlayerActor::TeleportUsingPortalActor(PortalActor* portal) {
  MapManager* map = GlobalManagers::mapManager();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  PortalActor* exit = portal ? portal->linkedPortal() : nullptr;
  if (!moves || !exit) return;
  if (m_PlayerWaitingTeleportTo.Get()) {
    // Under way only while the teleport is still one of the map's moves: one that was refused or
    // cancelled leaves nothing to wait for.
    if (moves->FindActorTransactionByActor(this, false)) return;
    m_PlayerWaitingTeleportTo = {};
  }
  float rOut = 0;
  if (!exit->SeenRotation(rOut)) return;
  const Vector2Int x = exit->PaperNode();
  const ActorManager* actors = GlobalManagers::actorManager();
  MoveInfo info = GetMoveInfo(x);
  info.moveType = MoveType::Teleport;
  info.duration = actors ? actors->defaultMovementDuration() : ActorManager::kDefaultMovementDuration;
  // Half a cell out of the exit.
  info.visualStartPosition = Vector2(x) + MathUtils::Rotate({0, 1}, rOut) * 0.5f;
  info.targetRotation = rOut;
  ActorTransaction* t = moves->IssueActorChange(this, info);
  if (!t) {
    // A refused teleport leaves no teleport waiting: the portals may send the character again.
    engine::Log::Warning("'{0}' could not be teleported to portal '{1}'", gameObject()->Name(),
                         exit->gameObject()->Name());
    return;
  }
  CancelTargetPosition();
  m_PlayerWaitingTeleportTo = engine::Ref<PortalActor>(exit);
  m_TeleportIssuedToken = t->onIssued.Add([this, t] {
    m_PlayerWaitingTeleportTo = {};
    t->onIssued.Remove(m_TeleportIssuedToken);
    m_TargetMovePosition = mapTransform()->mapPosition().nodePosition;
  });
}
