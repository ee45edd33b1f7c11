#include "game/actors/player_companion.h"

#include <cstdlib>

#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_detectors.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(PlayerCompanionActor, "Project.PlayerCompanionActor", GameActor)

using engine::Vector2Int;

PlayerCompanionActor::PlayerCompanionActor() { SetWalkMask(NodeWalkFlags::Player); }

void PlayerCompanionActor::DeclareFields(engine::Fields<PlayerCompanionActor>& f) {
  f.Add("m_FollowDistance", &PlayerCompanionActor::m_FollowDistance);
}

void PlayerCompanionActor::Push(Vector2Int node) {
  // Full, the oldest node goes: the companion jumps over the gap.
  if (m_TrailCount == kTrailCapacity) PopFront();
  m_Trail[(m_TrailStart + m_TrailCount) % kTrailCapacity] = node;
  ++m_TrailCount;
}

Vector2Int PlayerCompanionActor::PopFront() {
  const Vector2Int node = m_Trail[m_TrailStart];
  m_TrailStart = (m_TrailStart + 1) % kTrailCapacity;
  --m_TrailCount;
  return node;
}

void PlayerCompanionActor::Update() {
  GameActor::Update();
  const PlayerActor* player = PlayerDetectorActor::Player();
  const MapTransform* pm = player ? player->mapTransform() : nullptr;
  MapTransform* m = mapTransform();
  const MapManager* map = GlobalManagers::mapManager();
  const MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  if (!pm || !m || !moves || !initialized()) return;
  const Vector2Int p = pm->mapPosition().nodePosition;
  // A character placed anew (its spawn, a restore) starts a new way: the companion comes to it
  // from where it stands once the character walks on.
  if (!m_HasPlayerNode || player->placements() != m_SeenPlacements) {
    m_TrailStart = m_TrailCount = 0;
    m_SeenPlacements = player->placements();
    m_HasPlayerNode = false;
  }
  // Until the placement's move has put it on its node.
  if (!m_HasPlayerNode && p != player->targetMovePosition()) return;
  if (!m_HasPlayerNode || p != m_LastPlayerNode) {
    Push(p);
    m_LastPlayerNode = p;
    m_HasPlayerNode = true;
  }
  if (moves->FindActorTransactionByActor(this, false)) return;
  const Vector2Int here = m->mapPosition().nodePosition;
  while (m_TrailCount > size_t(m_FollowDistance)) {
    const Vector2Int next = PopFront();
    if (next == here) continue;
    const Vector2Int d = next - here;
    // A step to a neighbour walks; a gap (a portal, a platform's ride) or a refused step jumps.
    if (std::abs(d.x) + std::abs(d.y) == 1 && MoveToPosition(next)) return;
    TeleportToPosition(next, m->rotationRounded());
    return;
  }
}
