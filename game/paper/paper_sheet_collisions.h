#pragma once
// PaperSheetCollisions: the fold solver of one sheet. From the points' start positions and
// offsets it computes two independent solutions of the folded paper: the visual one from the
// float offsets (drawn while a handle moves) and the gameplay one from the whole-cell offsets,
// leaving held points out (the map is rebuilt from it). A solution is the outline edges, one fold
// per folded point in point order (an invalid fold keeps its slot with point index -1), one flap
// polygon per fold at the fold's index, and the polygon of the paper that stays. Other parts read
// these lists in place, so their content and order are a contract. The solver also answers how
// far a corner or edge may be dragged before its flap runs into something, and the spatial
// queries over a solution: cells, point tests, reflections across folds, touch tests.
//
// Fold indices handed to the queries come from the fold lists; an index past a list is reported
// and answered "no fold" / "outside", as is every query on a sheet without points.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/paper/paper_collision_fold.h"
#include "game/paper/paper_position_enumerator.h"

class PaperPoint;
class PaperSheet;

class PaperSheetCollisions {
 public:
  using Points = std::vector<engine::Vector2>;
  using PointsList = ListPool<engine::Vector2>::List;
  // One pooled polygon per entry: the fold polygons, and the obstacle outlines of a drag.
  using Polygons = std::vector<PointsList>;

  // Added to the bounds' maximum corner: a reference point outside the sheet for point tests.
  static constexpr engine::Vector2 s_RectOffset{0.0315f, 0.00427f};
  // Tolerance of the drag-limit tests.
  static constexpr float s_Epsilon = 0.0001f;
  // The cell-centre tolerance of the gameplay cell set and the front-cell fold lookup.
  static constexpr float kNodeRadius = 0.4f;
  // The most cells a sheet's bounds may hold (1024 x 1024). Larger authored bounds are reported
  // and the sheet keeps no cells, instead of a count past 32 bits or a grid past memory.
  static constexpr int64_t kMaxCells = int64_t(1) << 20;

  // points is the sheet's own array (shared, not copied); the bounds are copied.
  PaperSheetCollisions(PaperSheet* sheet, std::vector<PaperPoint>* points, const engine::RectInt& bounds);
  ~PaperSheetCollisions();
  PaperSheetCollisions(const PaperSheetCollisions&) = delete;
  PaperSheetCollisions& operator=(const PaperSheetCollisions&) = delete;

  PaperSheet* paperSheet = nullptr;
  std::vector<PaperPoint>* paperPoints = nullptr;
  Points basePointsPolygon;  // the start positions at creation: the unfolded outline
  engine::RectInt rect;
  int pointsCount = 0;
  bool isConvex = false;
  std::vector<PaperPointState> paperPointStates;
  // Visual solves so far: a drag frame must cost one.
  uint64_t visualSolveCount = 0;

  // The results, read in place by the map, handles, actors, puzzles and drawing.
  ListPool<PaperCollisionEdge>::List collisionEdges;
  ListPool<PaperCollisionFold>::List gameplayCollisionFolds;
  ListPool<PaperCollisionFold>::List visualCollisionFolds;
  PointsList gameplayPolylinePaper;
  PointsList visualPolylinePaper;
  ListPool<PointsList>::List gameplayPolylineFolds;
  ListPool<PointsList>::List visualPolylineFolds;

  // ---- Solving --------------------------------------------------------------------------------

  void UpdateVisualCollisions();
  // Also rebuilds the gameplay cell set.
  void UpdateGameplayCollisions();
  // Refills the states from the visual offsets and regenerates the edges; folds stay as they are.
  void Reset();

  // The whole solve on caller-owned lists, for folds that are not on a sheet (previews).
  static void GetCollisions(std::span<const PaperPointState> states, std::vector<PaperCollisionEdge>& edges,
                            std::vector<PaperCollisionFold>& folds, Polygons& foldPolygons, Points& paperPolygon);

  static void GenerateEdges(int count, std::span<const PaperPointState> states, std::vector<PaperCollisionEdge>& edges);
  static void FindFolds(int count, std::span<const PaperPointState> states, std::vector<PaperCollisionFold>& folds,
                        const std::vector<PaperCollisionEdge>& edges);
  // Clips the fold line through half and end to the outline, walking from startEdge: the first
  // crossing out of the flap and the last crossing into it. False unless both were found.
  static bool FindFromAndToEdgeIntersections(const std::vector<PaperCollisionEdge>& edges, int startEdge,
                                             engine::Vector2 half, engine::Vector2 end, int& fromEdge,
                                             engine::Vector2& fromPoint, int& toEdge, engine::Vector2& toPoint);
  static void SolveFoldPolygons(const std::vector<PaperCollisionEdge>& edges,
                                const std::vector<PaperCollisionFold>& folds, Polygons& foldPolygons);
  // Fills foldPolygons[foldIndex] (which must exist) with the flap as it lies after folding.
  static void FoldToPolylinePoints(const std::vector<PaperCollisionEdge>& edges, int foldIndex,
                                   const std::vector<PaperCollisionFold>& folds, Polygons& foldPolygons);
  static void SolvePolygon(const std::vector<PaperCollisionEdge>& edges, const std::vector<PaperCollisionFold>& folds,
                           Points& paperPolygon);

  // ---- Drag limits ----------------------------------------------------------------------------

  // How far the corner at pointIndex may travel along offset before its flap runs into another
  // gameplay flap, the paper's own edges or one of the obstacle outlines (open polylines);
  // maxDistance when nothing is in the way.
  float GetMaxCornerDistance(int pointIndex, const Polygons& others, float maxDistance, engine::Vector2 offset) const;
  // The same for the edge from edgePointIndex to the next point; the active point carries the
  // offset, the non-active point is the edge's other end.
  float GetMaxEdgeDistance(int edgePointIndex, int activePointIndex, int nonActivePointIndex, const Polygons& others,
                           float maxDistance, engine::Vector2 offset) const;

  // ---- Cells ----------------------------------------------------------------------------------

  // The sheet's cells inside the unfolded outline, rewound; one enumeration at a time per sheet.
  PaperPositionEnumerator allCachedPositionsWithin();
  // The cell stays covered by the front after the gameplay folds.
  bool NodePointInsideGameplayFrontPolygon(engine::Vector2Int cell) const;
  // GetGameplayFoldIndexOfFrontNodePosition for a pass over many cells taken row by row: each
  // flap's edges that reach the row are found once per row (the same answers). Prepare before
  // the pass; prepare again after the flaps change.
  void PrepareFrontNodeFoldTests();
  int PreparedFrontNodeFoldIndex(engine::Vector2Int cell);
  // The cells one gameplay fold changes: the box round its flap as it lies and as it lay unfolded
  // (the flap mirrored back across the fold line), with the fold that makes it.
  struct FoldArea {
    int index = 0;  // the fold's place in the list, which the cells under its flap carry
    PaperCollisionFold fold;
    MathUtils::SimpleRectInt cells;
    bool operator==(const FoldArea& other) const;
  };
  // Appends the area of every valid gameplay fold. A commit changes no cell outside the areas it
  // adds or takes away: those of folds that are not the same before and after it.
  void AppendGameplayFoldAreas(std::vector<FoldArea>& areas) const;

  // ---- Point tests: 1 inside, 0 on the outline within radius, -1 outside ---------------------

  int PointInsideGameplayFrontPolygon(engine::Vector2 point, float radius) const;
  int PointInsideGameplayFoldPolygon(engine::Vector2 point, int foldIndex, float radius) const;
  int PointInsideVisualFoldPolygon(engine::Vector2 point, int foldIndex, float radius) const;

  // ---- Folds and points -----------------------------------------------------------------------

  // -1 for -1 and for an invalid fold.
  int GetPointIndexWithGameplayFoldIndex(int foldIndex) const;
  int GetPointIndexWithVisualFoldIndex(int foldIndex) const;
  // The first fold made by that point: its own, or an edge fold of a neighbour along that edge.
  int GetGameplayFoldIndexWithPointIndex(int pointIndex) const;
  int GetVisualFoldIndexWithPointIndex(int pointIndex) const;

  // The first gameplay flap lying over that front position (inside or on its outline).
  int GetGameplayFoldIndexOfFrontPosition(engine::Vector2 point, float radius) const;
  int GetGameplayFoldIndexOfFrontNodePosition(engine::Vector2Int cell) const;
  // The first flap that carries that back cell after folding.
  int GetGameplayFoldIndexOfBackNodePosition(engine::Vector2 nodePosition, float radius) const;
  int GetGameplayFoldIndexOfBackNodePosition(engine::Vector2Int cell, float radius) const;
  int GetVisualFoldIndexOfBackNodePosition(engine::Vector2 nodePosition, float radius) const;

  // ---- Mirroring across a fold line -----------------------------------------------------------

  engine::Vector2 ReflectGameplayFoldPosition(engine::Vector2 point, int foldIndex) const;
  engine::Vector2 ReflectVisualFoldPosition(engine::Vector2 point, int foldIndex) const;
  // The cell whose centre is the mirrored centre; the integer forms round halves to even.
  engine::Vector2 ReflectGameplayFoldNodePosition(engine::Vector2 position, int foldIndex) const;
  engine::Vector2Int ReflectGameplayFoldNodePosition(engine::Vector2Int cell, int foldIndex) const;
  engine::Vector2 ReflectVisualFoldNodePosition(engine::Vector2 position, int foldIndex) const;
  engine::Vector2Int ReflectVisualFoldNodePosition(engine::Vector2Int cell, int foldIndex) const;
  // The rotation of something mirrored across the fold: (2 foldAngle + pi - radians), as a
  // floating remainder of 2 pi with the dividend's sign.
  float RotateByGameplayFold(float radians, int foldIndex) const;
  float RotateByVisualFold(float radians, int foldIndex) const;

  // ---- Touch tests ----------------------------------------------------------------------------

  bool PolygonCollidingWithVisualFoldPolygon(std::span<const engine::Vector2> polyline, int foldIndex,
                                             bool closed) const;
  bool PolygonCollidingWithGameplayShape(std::span<const engine::Vector2> polyline, bool closed) const;
  bool PolygonCollidingWithGameplayFoldPolygonAfterReflection(std::span<const engine::Vector2> polyline, int foldIndex,
                                                              bool closed) const;
  bool SegmentCollidingWithGameplayFoldPolygon(engine::Vector2 start, engine::Vector2 end, int foldIndex) const;
  bool GetIntersectionsPointVisualFoldPolygon(engine::Vector2 a, engine::Vector2 b, int foldIndex,
                                              std::vector<MathUtils::LineIntersectionInfo>& intersections) const;

  // ---- World rectangles of a visual flap (through the sheet's transform) ---------------------

  engine::Rect GetVisualPolylineFoldRect(int foldIndex) const;
  // Grown to hold the folded point's start position.
  engine::Rect GetVisualPolylineFoldCullingRect(int foldIndex) const;

 private:
  template <class Fill>
  void FillStates(Fill&& fill);
  void FillVisualStates();
  void FillGameplayStates();
  void FillGameplayPositions();
  void RebuildPositionEnumerator();
  engine::Vector2 OutsidePoint() const;
  int PointInside(std::span<const engine::Vector2> polygon, engine::Vector2 point, float radius) const;
  // The fold, or null (reported) for an index past the list.
  static const PaperCollisionFold* FoldAt(const std::vector<PaperCollisionFold>& folds, int foldIndex,
                                          const char* query);
  static std::span<const engine::Vector2> PolygonAt(const Polygons& polygons, int foldIndex, const char* query);
  PaperPoint* PointAt(int index) const;
  int FoldIndexWithPointIndex(const std::vector<PaperCollisionFold>& folds, int pointIndex, bool visual) const;
  int BackNodeFoldIndex(const std::vector<PaperCollisionFold>& folds, const Polygons& polygons,
                        engine::Vector2 nodePosition, bool roundToCell, float radius) const;
  bool PolylineTouches(std::span<const engine::Vector2> polyline, std::span<const engine::Vector2> polygon, bool closed,
                       float vertexTolerance, const PaperCollisionFold* mirror) const;
  engine::Vector2 SheetToWorld(engine::Vector2 local) const;

  PaperPositionEnumerator m_PaperPositionEnumerator;
  // One flag per cell of m_CellRect, row by row: the gameplay cell set, without a per-solve
  // allocation.
  std::vector<uint8_t> m_GameplayNodePositions;
  MathUtils::RowPointTest m_FrontRowTest;  // FillGameplayPositions' scratch
  std::vector<MathUtils::RowPointTest> m_FlapRowTests;  // PreparedFrontNodeFoldIndex's scratch
  std::vector<uint8_t> m_FlapRowsBegun;
  // rect, or nothing when rect holds more than kMaxCells cells.
  MathUtils::SimpleRectInt m_CellRect;
};
