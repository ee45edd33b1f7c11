#pragma once
// MapUtils: the conversions the map, the actors and the input share: node positions to scene
// positions per side, the sheet under a node, where a node of a sheet's back shows on the paper
// across a fold, the quarter-turn pivot of a turned cell, directions and direction sets, node
// axes, edge keys, rectangles as point lists.

#include <vector>

#include "engine/math/rect.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/map/map_graph.h"
#include "game/map/map_types.h"

class LevelSectionReference;
class MapTransform;
class PaperSheet;
class PaperSheetCollisions;

class MapUtils {
 public:
  MapUtils() = delete;

  // ---- Scene positions ------------------------------------------------------------------------

  // Front and Back: p plus the paper manager's side offset, z 0. Paper: p plus the local position
  // of the sheet under p (found when none is given), or p itself with z 0 when no sheet lies there.
  static engine::Vector3 GetWorldNodePosition(engine::Vector2 nodePosition, WorldSide side, PaperSheet* sheet);
  // (x - 0.5, y - 0.5); callers round.
  static engine::Vector2 GetMapSidePosition(engine::Vector3 worldPosition);
  // The first sheet, in the level manager's section order, whose bounds hold the position and,
  // for a sheet of other than four points, whose unfolded outline holds the cell centre.
  static PaperSheet* GetPaperSheetByNodePosition(engine::Vector2 nodePosition);

  // ---- Turns ----------------------------------------------------------------------------------

  // Where a cell's lower-left corner lands when the cell turns by radians about its centre.
  static engine::Vector2 RotateNodePosition(engine::Vector2 position, float radians);
  static engine::Vector2 RotateNodePosition(engine::Vector2 position, float radians, bool flipX);
  static engine::Vector2Int WorldRotationOffset(float radians);
  // Degrees rounded to whole quarter turns, exact halves to the even neighbour.
  static float RoundDegreesToQuarterTurn(float degrees);

  // ---- Directions -----------------------------------------------------------------------------

  static MapNodeDirection AngleToNodeDir(float radians);
  static MapNodeDirection VectorIntToNodeDir(engine::Vector2Int v);
  static engine::Vector2Int NodeDirToVectorInt(MapNodeDirection direction);
  static engine::Vector2Int NodeDirToVectorInt(MapNodeDiagonalDirection direction);
  static MapNodeDiagonalDirection VectorIntToNodeDiagonalDir(engine::Vector2Int v);
  static MapNodeDirection InvertNodeDir(MapNodeDirection direction);
  // The key of the border between a cell and its neighbour; throws std::invalid_argument
  // ("Node direction is None") for anything but the four directions.
  static MapEdge::EdgeKey GetEdgeKey(engine::Vector2Int position, MapNodeDirection direction);
  // The same without the throw: false for anything but the four directions.
  static bool TryGetEdgeKey(engine::Vector2Int position, MapNodeDirection direction, MapEdge::EdgeKey& key) {
    return MapEdge::KeyToward(position, direction, key);
  }
  static MapNodeDirectionFlag FlipMapNodeDirections(MapNodeDirectionFlag directions, bool horizontal, bool vertical);
  static MapNodeDirectionFlag RotateMapNodeDirections(MapNodeDirectionFlag directions, float radians);

  // ---- Axes -----------------------------------------------------------------------------------

  static void GetDirectionsFromNodeAxis(MapNodeAxis axis, float& vertical, float& horizontal, bool& forward);
  // The one-way axis whose direction matches within 0.1; HorizontalNVertical otherwise.
  static MapNodeAxis GetNodeAxisFromDirections(float vertical, float horizontal, bool forward);

  // ---- Rectangles -----------------------------------------------------------------------------

  // Replaces the list with the rectangle's corners grown by margin / 2 on each side: top right
  // first, counter-clockwise.
  static void RectToPolyline(const engine::Rect& rect, std::vector<engine::Vector2>& points, float margin);
  static void RectIntToPolyline(const engine::RectInt& rect, std::vector<engine::Vector2>& points, float margin);

  // ---- Back nodes seen on the paper -----------------------------------------------------------

  // A Back position that a gameplay fold of its sheet turns up, reflected across that fold;
  // anything else unchanged with fold -1.
  static engine::Vector2Int GetPaperGameplayNodePosition(const MapPosition& position, int& foldIndex);
  static engine::Vector2Int GetPaperGameplayNodePosition(const MapPosition& position) {
    int f;
    return GetPaperGameplayNodePosition(position, f);
  }
  static engine::Vector2 GetPaperGameplayNodePosition(const VisualMapPosition& position, int& foldIndex);
  static engine::Vector2 GetPaperGameplayNodePosition(const VisualMapPosition& position) {
    int f;
    return GetPaperGameplayNodePosition(position, f);
  }
  static engine::Vector2Int GetPaperVisualNodePosition(const MapPosition& position, int& foldIndex);
  static engine::Vector2Int GetPaperVisualNodePosition(const MapPosition& position) {
    int f;
    return GetPaperVisualNodePosition(position, f);
  }
  // The point itself (not its cell centre) reflected across the visual fold.
  static engine::Vector2 GetPaperVisualPosition(const MapPosition& position, int& foldIndex);

  // The player's drawn rotation plus the transform's, plus the turn of the gameplay fold a Back
  // transform lies under (2 foldAngle + pi), with the fold read from the gameplay list it was found in.
  static float GetWorldRotation(const MapTransform& transform);
  // Places a mirror image of a Paper-side object across visual fold foldIndex.
  static void TransformByVisualFold(MapTransform& mapTransform, const MapTransform& refTransform,
                                    const PaperSheetCollisions& collisions, int foldIndex);
};
