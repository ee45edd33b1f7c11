#pragma once
// ActorUtils: the grid rules by which the player pushes and pulls a pushable actor. To push, the
// player leans on the side away from the way of travel and both step that way; to pull, it leans
// on the side toward it and steps back with the pushable following. The rules answer, on the live
// map graph, which nodes along the pushable's four lines it may be moved to, and on which side the
// player should lean to move it toward a chosen node.

#include <span>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "game/map/map_types.h"

namespace engine {
class Object;
}
class GameActor;
class PaperSheet;
class PushableActor;

class ActorUtils {
 public:
  ActorUtils() = delete;

  // Appends the pushable's own node, then the valid targets of each direction in the given order.
  // With includeOtherLean false the line toward the side the player stands on is pull-only.
  static void GetPushPullPositions(std::vector<engine::Vector2Int>& list, const PushableActor& pushable,
                                   bool includeOtherLean, std::span<const MapNodeDirection> directions);
  // All four directions, the other lean included.
  static void GetPushPullPositions(std::vector<engine::Vector2Int>& list, const PushableActor& pushable);

  // Whether the player at playerNode can lean on side direction of the pushable at actorNode.
  static bool EvalPushPullLeanDirectionSimple(MapNodeDirection direction, engine::Vector2Int target,
                                              engine::Vector2Int actorNode, engine::Vector2Int playerNode,
                                              NodeWalkFlags walkMask, const PushableActor& pushable);
  // The same, and the player still stands on a usable node once the pushable reached target.
  static bool EvalPushPullLeanDirection(MapNodeDirection direction, engine::Vector2Int target,
                                        engine::Vector2Int actorNode, engine::Vector2Int playerNode,
                                        NodeWalkFlags walkMask, const PushableActor& pushable);
  // The bit 1 << d of every side the full lean test allows.
  static MapNodeDirectionFlag FindPushPullLeanDirections(engine::Vector2Int target, engine::Vector2Int actorNode,
                                                         engine::Vector2Int playerNode, NodeWalkFlags walkMask,
                                                         const PushableActor& pushable);
  // The allowed side whose lean node is nearest the player (Up, Down, Left, Right on ties); None
  // when no side is allowed.
  static MapNodeDirection FindClosestPushPullLeanDirection(engine::Vector2Int target, engine::Vector2Int actorNode,
                                                           engine::Vector2Int playerNode, NodeWalkFlags walkMask,
                                                           const PushableActor& pushable);

  // Posts an actor's sound by name on its audio reference object (the sound follows it, and stops
  // when it goes); nothing for an empty name or while a level is restored (so a restore is silent).
  static void PostSound(std::string_view eventName, const GameActor* actor = nullptr);
  // The same on any object (null: on none).
  static void PostSoundOn(std::string_view eventName, engine::Object* object);

  // How an actor sees one of its cells on the folded paper (the switches, triggers and collectables
  // look at the cells they stand on): a back-side actor's cell is replaced by where a gameplay fold
  // turns it up.
  enum class CellSight { Seen, NoSheet, BackNotTurnedUp, FrontUnderFlap };
  static CellSight SeeCell(const GameActor& actor, engine::Vector2Int& cell);
  // The same on a given sheet, for a cell of that side.
  static CellSight SeeCell(const PaperSheet* sheet, WorldSide side, engine::Vector2Int& cell);
};
