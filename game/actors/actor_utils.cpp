/*
 * Works out where a pushable may go and from which side the player can move it, and also posts
 * actor sounds and resolves cells on folded paper. The two lean tests share LeanReachable; the
 * full one adds checks at the target, and the direction finders run it over the four sides.
 * GetPushPullPositions uses the simple test once per line, then walks outward node by node. All of
 * it is stateless and reads the managers afresh on each call, answering false, None or a shorter
 * list when one is absent.
 */
#include "game/actors/actor_utils.h"

#include <algorithm>
#include <array>

#include "engine/audio/audio_middleware.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/actors/pushable_actor.h"
#include "game/core/list_pool.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

using engine::Vector2Int;

namespace {

// The order matters: FindClosestPushPullLeanDirection settles ties by it, and the short
// GetPushPullPositions lists its targets in it.
constexpr std::array<MapNodeDirection, 4> kAllDirections{MapNodeDirection::Up, MapNodeDirection::Down,
                                                         MapNodeDirection::Left, MapNodeDirection::Right};

MapManager* Map() { return GlobalManagers::mapManager(); }

MapNode* LiveNode(const MapManager& map, Vector2Int p) {
  MapNode* node = nullptr;
  MapGraph* graph = map.mapGraph();
  return graph && graph->HasNode(p, node) ? node : nullptr;
}

// A node the player may stand beside a pushable on: live, on the paper and not fold-blocked.
bool Usable(const MapNode* node) { return node && !node->isOutsidePaper && !node->isFoldBlocked; }

bool ModifiedByOwnModifier(const MapManager& map, Vector2Int p, const PushableActor& pushable) {
  const MapModifier* own = pushable.mapModifier();
  // This return comes before the list is taken from the pool, so each Get below is matched by one
  // Release.
  if (!own) return false;
  ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
  map.GetMapModifierModifyingPosition(p, *modifiers);
  const bool found = std::find(modifiers->begin(), modifiers->end(), own) != modifiers->end();
  ListPool<MapModifier*>::Release(modifiers);
  return found;
}

// The node admits the walk mask, or only the pushable's own modifier keeps the player off it.
bool AdmitsOrOwn(const MapManager& map, const MapNode& node, NodeWalkFlags walkMask, const PushableActor& pushable) {
  return node.IsMaskWalkable(walkMask) || ModifiedByOwnModifier(map, node.position(), pushable);
}

// Steps 1 to 4 of both lean tests; the lean node's live node comes back.
bool LeanReachable(const MapManager& map, MapNodeDirection direction, Vector2Int target, Vector2Int actorNode,
                   Vector2Int playerNode, NodeWalkFlags walkMask, const PushableActor& pushable, MapNode*& lean) {
  // Cleared first, so a failed test leaves null. A true result means the node passed Usable and is
  // not null, which is why both callers dereference it unchecked.
  lean = nullptr;
  const bool horizontal = direction == MapNodeDirection::Left || direction == MapNodeDirection::Right;
  const bool vertical = direction == MapNodeDirection::Up || direction == MapNodeDirection::Down;
  if (!horizontal && !vertical) return false;
  // The side leaned on lies on the target's line.
  if (horizontal && target.x == actorNode.x) return false;
  // With the actor at (4, 2) and the target at (6, 2), x differs, so only Left and Right remain.
  // With the target at (4, 5), x is equal and only Up and Down remain. A target equal to the
  // actor's node counts as vertical.
  if (vertical && target.x != actorNode.x) return false;
  const Vector2Int l = actorNode + MapUtils::NodeDirToVectorInt(direction);
  if (!map.CanWalkTo(playerNode, l, walkMask)) return false;
  // The player reaching the lean node is not enough: the step from there onto the actor's node
  // must also be open to the Pushable flag.
  if (!map.CanMoveFromTo(l, actorNode, NodeWalkFlags::Pushable, pushable.gameObject())) return false;
  lean = LiveNode(map, l);
  return Usable(lean);
}

const engine::GameObject* PlayerObject() {
  PlayerManager* players = GlobalManagers::playerManager();
  PlayerActor* player = players ? players->playerActor() : nullptr;
  return player ? player->gameObject() : nullptr;
}

// The outputs are written only on success; on false the caller's values stay as they were.
bool PlayerNode(Vector2Int& node, NodeWalkFlags& walkMask) {
  PlayerManager* players = GlobalManagers::playerManager();
  PlayerActor* player = players ? players->playerActor() : nullptr;
  const MapTransform* m = player ? player->mapTransform() : nullptr;
  if (!m) return false;
  node = m->mapPosition().nodePosition;
  walkMask = player->walkMask();
  return true;
}

}  // namespace

bool ActorUtils::EvalPushPullLeanDirectionSimple(MapNodeDirection direction, Vector2Int target, Vector2Int actorNode,
                                                 Vector2Int playerNode, NodeWalkFlags walkMask,
                                                 const PushableActor& pushable) {
  const MapManager* map = Map();
  MapNode* lean = nullptr;
  if (!map || !LeanReachable(*map, direction, target, actorNode, playerNode, walkMask, pushable, lean)) return false;
  return AdmitsOrOwn(*map, *lean, walkMask, pushable);
}

bool ActorUtils::EvalPushPullLeanDirection(MapNodeDirection direction, Vector2Int target, Vector2Int actorNode,
                                           Vector2Int playerNode, NodeWalkFlags walkMask,
                                           const PushableActor& pushable) {
  const MapManager* map = Map();
  MapNode* lean = nullptr;
  if (!map || !LeanReachable(*map, direction, target, actorNode, playerNode, walkMask, pushable, lean)) return false;
  // Unlike the simple test, this one also accepts a lean node that refuses the walk mask when the
  // player is already standing on it.
  if (!lean->IsMaskWalkable(walkMask) && !ModifiedByOwnModifier(*map, lean->position(), pushable) &&
      lean->position() != playerNode)
    return false;
  // Where the pushable ends, the player must still find room on the same side.
  MapEdge* edge = nullptr;
  // The graph needs no null check here, since LeanReachable found a live node in it. An edge that
  // does not exist refuses nothing; only an existing edge closed to the walk mask does.
  if (map->mapGraph()->HasEdge(target, direction, edge) && edge && !edge->IsMaskWalkable(walkMask)) return false;
  // With the actor at (4, 2), the target at (6, 2) and a direction vector of (1, 0), the player
  // leans at (5, 2) and ends at (7, 2). With (-1, 0) it leans at (3, 2) and ends at (5, 2).
  const MapNode* beyond = LiveNode(*map, target + MapUtils::NodeDirToVectorInt(direction));
  if (!Usable(beyond)) return false;
  return AdmitsOrOwn(*map, *beyond, walkMask, pushable);
}

MapNodeDirectionFlag ActorUtils::FindPushPullLeanDirections(Vector2Int target, Vector2Int actorNode,
                                                            Vector2Int playerNode, NodeWalkFlags walkMask,
                                                            const PushableActor& pushable) {
  int32_t flags = 0;
  for (MapNodeDirection d : kAllDirections)
    if (EvalPushPullLeanDirection(d, target, actorNode, playerNode, walkMask, pushable)) flags |= 1 << int(d);
  return MapNodeDirectionFlag(flags);
}

MapNodeDirection ActorUtils::FindClosestPushPullLeanDirection(Vector2Int target, Vector2Int actorNode,
                                                              Vector2Int playerNode, NodeWalkFlags walkMask,
                                                              const PushableActor& pushable) {
  MapNodeDirection best = MapNodeDirection::None;
  int64_t bestDistance = 0;
  for (MapNodeDirection d : kAllDirections) {
    if (!EvalPushPullLeanDirection(d, target, actorNode, playerNode, walkMask, pushable)) continue;
    // This is the offset from the player to the lean node. With the player at (3, 2) and the actor
    // at (4, 2), the side at (5, 2) gives (2, 0) and distance 4, while the side at (3, 2) gives 0
    // and wins.
    const Vector2Int v = actorNode + MapUtils::NodeDirToVectorInt(d) - playerNode;
    // Squared distances order the same as distances, without rounding.
    const int64_t distance = int64_t(v.x) * v.x + int64_t(v.y) * v.y;
    // The strict comparison keeps the earlier direction on a tie. Testing for None lets the first
    // allowed side in whatever its distance.
    if (best == MapNodeDirection::None || distance < bestDistance) {
      best = d;
      bestDistance = distance;
    }
  }
  return best;
}

void ActorUtils::GetPushPullPositions(std::vector<Vector2Int>& list, const PushableActor& pushable) {
  GetPushPullPositions(list, pushable, true, kAllDirections);
}

void ActorUtils::GetPushPullPositions(std::vector<Vector2Int>& list, const PushableActor& pushable,
                                      bool includeOtherLean, std::span<const MapNodeDirection> directions) {
  const MapTransform* m = pushable.mapTransform();
  const MapManager* map = Map();
  if (!m) return;
  const Vector2Int a = m->mapPosition().nodePosition;
  // The pushable's own node is listed even when there is no map or player, in which case it is the
  // only entry added.
  list.push_back(a);
  Vector2Int p;
  NodeWalkFlags w = NodeWalkFlags::Player;
  if (!map || !PlayerNode(p, w)) return;
  const engine::GameObject* player = PlayerObject();
  const engine::GameObject* self = pushable.gameObject();
  const NodeWalkFlags mask = pushable.walkMask();
  const MapNodeDirection primary = MapUtils::VectorIntToNodeDir(p - a);

  for (MapNodeDirection d : directions) {
    const Vector2Int v = MapUtils::NodeDirToVectorInt(d);
    // A zero step would leave n equal to c, so the walk below would never advance.
    if (v == Vector2Int()) continue;
    const Vector2Int s = a - v;
    // The node behind the pushable, seen from the way of travel, serves as both target and lean
    // node, so this asks whether the player can stand there to push along d.
    const bool lean = EvalPushPullLeanDirectionSimple(MapUtils::InvertNodeDir(d), s, a, p, w, pushable);
    // When d points at the player's side, pushing means going round to the far side, which
    // includeOtherLean must permit.
    const bool canPush =
        map->CanWalkTo(p, s, w) && map->CanMoveFromTo(s, a, mask, self) && lean && (includeOtherLean || d != primary);
    int added = 0;
    Vector2Int c = a;
    // A target reached only by pulling needs room for the player beyond it.
    auto dropLastPull = [&] {
      // The count covers this line only, so neither the pushable's own node nor another line's
      // target can be removed.
      if (!canPush && added > 0) list.pop_back();
    };
    // Each pass tries one node further out. If the pushable starts at (4, 2) with step (1, 0), and
    // (5, 2) to (7, 2) are open but (8, 2) is no live node, a push line keeps all three, while a
    // pull-only line drops (7, 2) because the player has nowhere to back into.
    for (;;) {
      const Vector2Int n = c + v;
      const MapNode* node = LiveNode(*map, n);
      if (!node || node->isClimbable) {
        dropLastPull();
        break;
      }
      if (map->CanMoveFromTo(c, n, mask, player)) {
        // Ends the line when the player can neither walk to the node nor lean from behind. Targets
        // already added stay.
        if (!map->CanWalkTo(p, n, w) && !lean) break;
        list.push_back(n);
        ++added;
        c = n;
        continue;
      }
      // The pushable is stopped here, but if the player can still step onto n there is room to
      // finish the pull, so the last target stays.
      if (!map->CanMoveFromTo(c, n, w, player)) dropLastPull();
      break;
    }
  }
}

void ActorUtils::PostSound(std::string_view eventName, const GameActor* actor) {
  PostSoundOn(eventName, actor ? actor->audioReferenceObject() : nullptr);
}

void ActorUtils::PostSoundOn(std::string_view eventName, engine::Object* object) {
  if (eventName.empty()) return;
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // Without a level manager the sound still goes out; only one that reports a level being prepared
  // silences it.
  if (levels && levels->isPreparingLevelScene()) return;
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance())
    audio->PostEventOn(std::string(eventName), object);
}

ActorUtils::CellSight ActorUtils::SeeCell(const GameActor& actor, Vector2Int& cell) {
  const MapTransform* t = actor.mapTransform();
  // An actor without a map transform is treated as being on the Paper side, so its cell counts as
  // seen.
  return SeeCell(actor.activePaperSheet(), t ? t->mapPosition().worldSide : WorldSide::Paper, cell);
}

ActorUtils::CellSight ActorUtils::SeeCell(const PaperSheet* sheet, WorldSide side, Vector2Int& cell) {
  // Answered before the sheet is looked at, so Paper cells are seen even with a null sheet.
  if (side == WorldSide::Paper) return CellSight::Seen;
  const PaperSheetCollisions* folds = sheet ? sheet->collisions() : nullptr;
  if (!folds) return CellSight::NoSheet;
  if (side == WorldSide::Back) {
    const int fold = folds->GetGameplayFoldIndexOfBackNodePosition(cell, -0.1f);
    if (fold == -1) return CellSight::BackNotTurnedUp;
    // The only place the cell is rewritten; every other result leaves it as the caller passed it.
    cell = folds->ReflectGameplayFoldNodePosition(cell, fold);
    return CellSight::Seen;
  }
  return folds->GetGameplayFoldIndexOfFrontNodePosition(cell) == -1 ? CellSight::Seen : CellSight::FrontUnderFlap;
}
