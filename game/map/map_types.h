#pragma once
// The map's vocabulary: the sides a position lies on, grid positions, the four directions with
// their flag and diagonal forms, the two edge directions, walk masks, node axes, modifier and move
// kinds. Conversions between them and to scene coordinates live in MapUtils.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/flags.h"
#include "engine/math/vector2.h"
#include "game/levels/paper_side.h"

class PaperSheet;

// Front and Back: a face of a sheet as if it were unfolded. Paper: the folded plane the
// character walks on; the live map graph is indexed by its positions.
enum class WorldSide : int32_t { Front = 0, Back = 1, Paper = 2 };

constexpr WorldSide ToWorldSide(PaperSide side) { return side == PaperSide::Back ? WorldSide::Back : WorldSide::Front; }
const char* ToString(WorldSide side);

// Who may stand on or cross a node or an edge.
enum class NodeWalkFlags : int32_t { None = 0, Player = 1, Pushable = 2, Draggable = 4, All = -1 };
PF_FLAG_OPERATORS(NodeWalkFlags)

// A mask admits a node or edge when the AND of the two, read as a signed integer, is positive:
// All against All is refused.
constexpr bool IsMaskWalkable(NodeWalkFlags node, NodeWalkFlags mask) { return int32_t(node & mask) > 0; }

enum class NodeModifierType : int32_t { Override = 0, Combine = 1, Ignore = 2 };

enum class MapNodeDirection : uint8_t { Up = 0, Down = 1, Left = 2, Right = 3, None = 4, Size = 4 };
enum class MapNodeDiagonalDirection : uint8_t {
  UpLeft = 0,
  UpRight = 1,
  DownLeft = 2,
  DownRight = 3,
  None = 4,
  Size = 4
};

enum class MapNodeDirectionFlag : int32_t { None = 0, Up = 1, Down = 2, Left = 4, Right = 8, Everything = 15 };
PF_FLAG_OPERATORS(MapNodeDirectionFlag)

// Each cell owns the edge above it (Up) and the edge to its right (Right).
enum class MapEdgeDirection : uint8_t { Up = 0, Right = 1 };

// The axis along which a node is traversed: both ways, one two-way axis, or one of eight one-way
// axes (Forward* and Back*).
enum class MapNodeAxis : int32_t {
  HorizontalNVertical = 0,
  Horizontal = 1,
  Vertical = 2,
  ForwardUp = 3,
  BackRight = 4,
  ForwardDown = 5,
  BackLeft = 6,
  BackUp = 7,
  ForwardRight = 8,
  BackDown = 9,
  ForwardLeft = 10,
};

enum class MoveType : int32_t {
  Lineal = 0,
  Teleport = 1,
  Stationary = 2,
  StationaryTeleport = 3,
  Pushing = 4,
  Rotation = 5,
  Climb = 6,
  Diagonal = 7,
  Platform = 8,
  None = 10,
};

// Names as authored data writes them; Parse* are false for an unknown name.
const char* ToString(MapNodeAxis axis);
bool ParseMapNodeAxis(std::string_view name, MapNodeAxis& out);
bool ParseMapEdgeDirection(std::string_view name, MapEdgeDirection& out);
// "All", "None", or member names joined by '|' ("Player|Pushable").
bool ParseNodeWalkFlags(std::string_view text, NodeWalkFlags& out);
// The text ParseNodeWalkFlags reads back; bits outside the named ones are dropped.
std::string WalkFlagsText(NodeWalkFlags flags);

// The grid position of an actor: a cell and the side it lies on.
struct MapPosition {
  engine::Vector2Int nodePosition;
  WorldSide worldSide = WorldSide::Front;

  constexpr MapPosition() = default;
  constexpr MapPosition(engine::Vector2Int position, WorldSide side) : nodePosition(position), worldSide(side) {}

  bool isPaperPosition() const { return worldSide == WorldSide::Paper; }
  bool isFrontPosition() const { return worldSide == WorldSide::Front; }
  bool isBackPosition() const { return worldSide == WorldSide::Back; }
  // The scene position, the sheet of a Paper position found from the position itself.
  engine::Vector2 worldNodePosition() const;
  engine::Vector2 GetWorldNodePosition(PaperSheet* paperSheet) const;
  MapPosition ChangeSide(WorldSide side) const { return {nodePosition, side}; }
  MapPosition ChangeSide(PaperSide side) const { return {nodePosition, ToWorldSide(side)}; }
  bool operator==(const MapPosition&) const = default;
};

// A position that may lie between cells (animated and drawn things).
struct VisualMapPosition {
  engine::Vector2 nodePosition;
  WorldSide worldSide = WorldSide::Front;

  constexpr VisualMapPosition() = default;
  constexpr VisualMapPosition(engine::Vector2 position, WorldSide side) : nodePosition(position), worldSide(side) {}

  bool isPaperPosition() const { return worldSide == WorldSide::Paper; }
  bool isBackPosition() const { return worldSide == WorldSide::Back; }
  engine::Vector2 worldNodePosition() const;
};
