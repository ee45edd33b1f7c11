// The character's travel through a linked pair of portals: the shortcut through them, the pass
// with the character's copy, and its cancellation when a fold unlinks them.

#include <climits>
#include <cmath>

#include "engine/assets/object_template.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/actors/actor_manager.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_actor_copy.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/portal_actor.h"
#include "game/core/math_utils.h"
#include "game/map/ai_map_graph_behaviour.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"

using engine::Vector2;
using engine::Vector2Int;

PortalActor* PlayerActor::playerWaitingTeleportTo() const { return m_PlayerWaitingTeleportTo.Get(); }

PlayerActorCopy* PlayerActor::playerCopy() const {
  return m_PlayerCopies.empty() ? nullptr : m_PlayerCopies.front().Get();
}

void PlayerActor::Start() {
  // The one portal copy, kept across scene loads with the character.
  m_PlayerCopies.clear();
  engine::ObjectTemplate* t = m_PlayerActorCopyPrefab.Get();
  if (!t) return;
  engine::GameObject* o = t->Instantiate(nullptr, engine::World::Get().persistentScene());
  if (!o) return;  // the template reader has said what is wrong
  o->SetName(t->Name());
  engine::DontDestroyOnLoad(o);
  PlayerActorCopy* copy = o->GetComponent<PlayerActorCopy>();
  if (!copy) {
    engine::Log::Error("The portal copy template '{0}' has no PlayerActorCopy", t->Name());
    engine::Destroy(o);
    return;
  }
  copy->SetPlayerActor(this);
  copy->TakePlaceOf(*this);
  if (PlayerAnimationController* animation = copy->animationController()) animation->SnapOut();
  m_PlayerCopies.push_back(engine::Ref<PlayerActorCopy>(copy));
}

int PlayerActor::PathLength(Vector2Int from, Vector2Int to) {
  if (from == to) return 0;
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  if (!map || !AIMapGraphBehaviour::FindPath(map->mapGraph(), m_Path, from, to, walkMask(), false)) return -1;
  return int(m_Path.size());
}

namespace {
// The actor at index when it is a linked portal whose node is seen.
PortalActor* OpenPortalAt(const ActorManager& actors, size_t index) {
  GameActor* a = actors.GetActor(index);
  PortalActor* portal = a && a->IsA(PortalActor::StaticType()) ? static_cast<PortalActor*>(a) : nullptr;
  return portal && portal->isLinked() && portal->IsNodeVisible() ? portal : nullptr;
}
}  // namespace

void PlayerActor::FindPortalShortcut() {
  m_IsMovingToPortalShortcut = false;
  const MapTransform* m = mapTransform();
  const ActorManager* actors = GlobalManagers::WhilePlaying<ActorManager>();
  if (!m || !actors) return;
  const Vector2Int p = m->mapPosition().nodePosition;
  const Vector2Int t = m_TargetMovePosition;
  if (t == p) return;
  // No path is searched while no portal is open.
  size_t first = 0;
  while (first < actors->actorCount() && !OpenPortalAt(*actors, first)) ++first;
  if (first == actors->actorCount()) return;
  const int direct = PathLength(p, t);
  const long best = direct < 0 ? long(INT_MAX) : long(direct);
  for (size_t i = first; i < actors->actorCount(); ++i) {
    PortalActor* portal = OpenPortalAt(*actors, i);
    if (!portal) continue;
    const Vector2Int e = portal->PaperNode();
    const int toEntrance = PathLength(p, e);
    if (toEntrance < 0 || toEntrance > best) continue;
    const Vector2Int x = portal->linkedPortal()->PaperNode();
    const int fromExit = PathLength(x, t);
    if (fromExit < 0) continue;
    if (x == t) {
      // The portal alone brings the character there.
      m_TargetMovePosition = e;
    } else if (long(toEntrance) + fromExit <= best) {
      m_PortalShortcutTargetPosition = t;
      m_TargetMovePosition = e;
      m_IsMovingToPortalShortcut = true;
    } else {
      continue;
    }
    // The first portal taken ends the search; on the entrance already, it sends at once.
    if (e == p) portal->PlayerInteract();
    return;
  }
}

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
  float rIn = 0, rOut = 0;
  if (!portal->SeenRotation(rIn) || !exit->SeenRotation(rOut)) return;
  const Vector2Int e = portal->PaperNode();
  const Vector2Int x = exit->PaperNode();
  const ActorManager* actors = GlobalManagers::actorManager();
  const float duration = actors ? actors->defaultMovementDuration() : ActorManager::kDefaultMovementDuration;
  PlayerActorCopy* copy = playerCopy();
  if (copy) copy->TakePlaceOf(*this);

  MoveInfo info = GetMoveInfo(x);
  info.moveType = MoveType::Teleport;
  info.duration = duration;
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

  if (copy) {
    // The copy walks from the entrance one cell into its door.
    MoveInfo in = copy->GetMoveInfo(e);
    in.moveType = MoveType::Teleport;
    in.startRotation = in.targetRotation = rIn;
    in.duration = duration;
    const Vector2 d = MathUtils::Rotate({0, 1}, rIn);
    in.targetPosition = e + Vector2Int(int(std::lround(d.x)), int(std::lround(d.y)));
    moves->IssueActorChange(copy, in);
  }

  m_PlayerWaitingTeleportTo = engine::Ref<PortalActor>(exit);
  m_TeleportSubscriptions.Add(t->onIssued, [this, rIn, rOut] {
    m_PlayerWaitingTeleportTo = {};
    m_TeleportSubscriptions.Clear();
    m_TargetMovePosition = mapTransform()->mapPosition().nodePosition;
    if (PlayerAnimationController* animation = animationController())
      animation->StartPortalTeleport(rIn, rOut, playerCopy(), [this] { OnPortalPassEnded(); });
    else
      OnPortalPassEnded();
  });
}

void PlayerActor::OnPortalPassEnded() {
  if (PlayerAnimationController* animation = animationController()) animation->EndPortalTeleport(playerCopy());
  if (m_IsMovingToPortalShortcut) {
    m_IsMovingToPortalShortcut = false;
    m_IsMovingToTargetPosition = true;
    m_TargetMovePosition = m_PortalShortcutTargetPosition;
  }
}

void PlayerActor::OnEarlyMapChanged() {
  const PortalActor* exit = m_PlayerWaitingTeleportTo.Get();
  MapManager* map = GlobalManagers::mapManager();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  if (exit && !exit->isLinked() && moves) {
    if (ActorTransaction* t = moves->FindActorTransactionByActor(this, false)) {
      m_PlayerWaitingTeleportTo = {};
      m_TeleportSubscriptions.Clear();
      t->WishCancel();
      if (PlayerActorCopy* c = playerCopy())
        if (ActorTransaction* ct = moves->FindActorTransactionByActor(c, false)) ct->WishCancel();
    }
  }
  GameActor::OnEarlyMapChanged();
}
