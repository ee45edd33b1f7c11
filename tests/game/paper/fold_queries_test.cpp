// Queries over a solution: the sheet's cells and the cells the front still covers, the flap over
// a front cell and the flap carrying a back cell, fold and point indices (an invalid fold never
// answers for a point), mirroring and rotating across folds, touch tests, world rectangles,
// and a sheet without points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "paper_test_support.h"

using namespace paper_test;

namespace {

class FoldQueriesTest : public PaperTest {};

constexpr float kC = 6 + 2 * kGameplayDiagonalPull;  // the square's point-0 fold line x + y = c
constexpr float kK = kC - 5;  // 1.0099

int CountCells(const PaperSheetCollisions& s, bool (*keep)(const PaperSheetCollisions&, Vector2Int)) {
  int n = 0;
  for (int y = s.rect.yMin() - 1; y <= s.rect.yMax(); ++y)
    for (int x = s.rect.xMin() - 1; x <= s.rect.xMax(); ++x) n += keep(s, {x, y}) ? 1 : 0;
  return n;
}

bool Covered(const PaperSheetCollisions& s, Vector2Int c) { return s.NodePointInsideGameplayFrontPolygon(c); }

TEST_F(FoldQueriesTest, TheSquaresCellsRowByRow) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  std::vector<Vector2Int> cells;
  PaperPositionEnumerator e = sheet->collisions()->allCachedPositionsWithin();
  while (e.MoveNext()) cells.push_back(e.Current());
  ASSERT_EQ(cells.size(), 100u);
  EXPECT_EQ(cells.front(), Vector2Int(-5, -5));
  EXPECT_EQ(cells[1], Vector2Int(-4, -5));  // x fastest
  EXPECT_EQ(cells[10], Vector2Int(-5, -4));
  EXPECT_EQ(cells.back(), Vector2Int(4, 4));
  // Unfolded, the front covers every cell of the sheet and none outside it.
  EXPECT_EQ(CountCells(*sheet->collisions(), Covered), 100);
  EXPECT_FALSE(sheet->collisions()->NodePointInsideGameplayFrontPolygon({5, 0}));
}

TEST_F(FoldQueriesTest, CopiesOfTheEnumeratorShareOneCursor) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  PaperPositionEnumerator a = sheet->collisions()->allCachedPositionsWithin();
  PaperPositionEnumerator b = a.GetEnumerator();
  ASSERT_TRUE(a.MoveNext());
  ASSERT_TRUE(b.MoveNext());
  EXPECT_EQ(a.Current(), Vector2Int(-4, -5));
  // Asking again rewinds the one cursor.
  sheet->collisions()->allCachedPositionsWithin();
  ASSERT_TRUE(a.MoveNext());
  EXPECT_EQ(a.Current(), Vector2Int(-5, -5));
}

TEST_F(FoldQueriesTest, TheLKeepsOnlyTheCellsOfItsArms) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  // Rows 0-2 hold six cells, rows 3-5 the three left of x = 3: 18 + 9.
  EXPECT_EQ(sheet->collisions()->allCachedPositionsWithin().positions().size(), 27u);
  EXPECT_EQ(CountCells(*sheet->collisions(), Covered), 27);
  EXPECT_FALSE(sheet->collisions()->NodePointInsideGameplayFrontPolygon({4, 4}));  // the notch
}

TEST_F(FoldQueriesTest, CoveredAndSeenThroughCellsOfTheLsTwoEdgeFolds) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  Commit(*sheet, 1, {-2, 0});  // fold 0: x = 5.007, flap x in [4.014, 5.007], y in [0, 3]
  Commit(*sheet, 4, {0, -2});  // fold 1: y = 5.007, flap y in [4.014, 5.007], x in [0, 3]
  const PaperSheetCollisions& s = *sheet->collisions();
  // The column x = 5 (rows 0-2) and the row y = 5 (columns 0-2) went under the flaps.
  EXPECT_EQ(CountCells(s, Covered), 27 - 3 - 3);
  struct Row {
    Vector2Int cell;
    bool covered;  // still the front
    int frontFold;  // the flap lying over the front cell
    int backFold;  // the flap that carries the back of that cell after folding
  } rows[] = {
      {{0, 0}, true, -1, -1},
      // Centre (4.5, 1.5) lies under flap 0; its mirror (5.514, 1.5) is off the flap.
      {{4, 1}, true, 0, -1},
      // The folded cell: its centre (5.5, 1.5) mirrors to (4.514, 1.5), on flap 0.
      {{5, 1}, false, -1, 0},
      {{1, 4}, true, 1, -1},
      {{1, 5}, false, -1, 1},
      {{2, 2}, true, -1, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(s.NodePointInsideGameplayFrontPolygon(r.cell), r.covered) << r.cell.x << "," << r.cell.y;
    EXPECT_EQ(s.GetGameplayFoldIndexOfFrontNodePosition(r.cell), r.frontFold) << r.cell.x << "," << r.cell.y;
    EXPECT_EQ(s.GetGameplayFoldIndexOfBackNodePosition(r.cell, 0.4f), r.backFold) << r.cell.x << "," << r.cell.y;
  }
  // The mirrored back cell of (5, 1): (5.5, 1.5) -> (4.514, 1.5), minus the half cell.
  ExpectNear(s.ReflectGameplayFoldNodePosition(Vector2(5, 1), 0), {4.014f, 1}, kTolerance);
  EXPECT_EQ(s.ReflectGameplayFoldNodePosition(Vector2Int(5, 1), 0), Vector2Int(4, 1));
}

TEST_F(FoldQueriesTest, FoldIndicesByPointIndex) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  Commit(*sheet, 1, {-2, 0});  // next-edge fold of point 1: edge 1 -> 2
  Commit(*sheet, 4, {0, -2});  // next-edge fold of point 4: edge 4 -> 5
  const PaperSheetCollisions& s = *sheet->collisions();
  const int expected[] = {-1, 0, 0, -1, 1, 1};  // by point 0..5
  for (int p = 0; p < 6; ++p) EXPECT_EQ(s.GetGameplayFoldIndexWithPointIndex(p), expected[p]) << p;
  EXPECT_EQ(s.GetPointIndexWithGameplayFoldIndex(1), 4);
  EXPECT_EQ(s.GetPointIndexWithGameplayFoldIndex(-1), -1);
  EXPECT_EQ(s.GetVisualFoldIndexWithPointIndex(1), -1);  // nothing dragged
}

TEST_F(FoldQueriesTest, AnEdgeFoldAlongNeitherEdgeNamesItsPreviousPointOnlyInTheVisualLookup) {
  PaperSheet* sheet = MakeObtuse();
  ASSERT_TRUE(sheet);
  // Point 1 by (5, 3): an edge fold that is neither a next- nor a prev-edge fold. Its line
  // 0.857 x + 0.514 y = 2.91 leaves the flap across edge 1 near (3.2, 0.32) and comes back
  // across the top edge 3 near (-2.6, 10): a valid fold in both solutions.
  Commit(*sheet, 1, {5, 3});
  Drag(*sheet, 1, {5, 3});
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 1u);
  ASSERT_EQ((*s.gameplayCollisionFolds)[0].pointIndex, 1);
  ASSERT_EQ((*s.visualCollisionFolds)[0].pointIndex, 1);
  // The gameplay lookup asks the flags: neither edge, so only point 1 itself. The visual lookup
  // takes the previous point of any fold that is not a corner and not a next-edge fold.
  const int gameplay[] = {-1, 0, -1, -1, -1};
  const int visual[] = {0, 0, -1, -1, -1};
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(s.GetGameplayFoldIndexWithPointIndex(p), gameplay[p]) << p;
    EXPECT_EQ(s.GetVisualFoldIndexWithPointIndex(p), visual[p]) << p;
  }
}

TEST_F(FoldQueriesTest, AnInvalidFoldNeverAnswersForAPoint) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  Commit(*sheet, 0, {-4, -4});  // fold 0, a corner fold
  Commit(*sheet, 2, {30, 30});  // fold 1, invalid: point index -1
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 2u);
  // Read as a point, the invalid fold's -1 would wrap to the last point, 3.
  EXPECT_EQ(s.GetGameplayFoldIndexWithPointIndex(3), -1);
  EXPECT_EQ(s.GetGameplayFoldIndexWithPointIndex(0), 0);
  // Nor does the folded point 2 find its invalid fold.
  EXPECT_EQ(s.GetGameplayFoldIndexWithPointIndex(2), -1);
  EXPECT_EQ(s.GetPointIndexWithGameplayFoldIndex(1), -1);
  // Its empty flap is outside everything.
  EXPECT_EQ(s.PointInsideGameplayFoldPolygon({0, 0}, 1, 0.4f), -1);

  Drag(*sheet, 0, {-4, -4});
  Drag(*sheet, 2, {30, 30});
  EXPECT_EQ(s.GetVisualFoldIndexWithPointIndex(3), -1);
  EXPECT_EQ(s.GetVisualFoldIndexWithPointIndex(0), 0);
}

TEST_F(FoldQueriesTest, MirroringAndTurningAcrossTheSquaresCornerFold) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  Commit(*sheet, 0, {-4, -4});
  const PaperSheetCollisions& s = *sheet->collisions();
  // Across x + y = c a point (x, y) goes to (c - y, c - x).
  ExpectNear(s.ReflectGameplayFoldPosition({5, 5}, 0), {kK, kK}, kTolerance);
  // Cell (4, 4): centre (4.5, 4.5) -> (c - 4.5, c - 4.5), back by the half cell: (1.0099, 1.0099).
  ExpectNear(s.ReflectGameplayFoldNodePosition(Vector2(4, 4), 0), {kK, kK}, kTolerance);
  EXPECT_EQ(s.ReflectGameplayFoldNodePosition(Vector2Int(4, 4), 0), Vector2Int(1, 1));
  EXPECT_EQ(s.GetGameplayFoldIndexOfFrontNodePosition({2, 2}), 0);
  EXPECT_EQ(s.GetGameplayFoldIndexOfFrontNodePosition({-1, -1}), -1);
  // The fold line runs along (-1, 1): 3 pi / 4; (2 * 3pi/4 + pi - 0) = 5 pi / 2, remainder pi / 2.
  EXPECT_NEAR(s.RotateByGameplayFold(0, 0), engine::Mathf::kPi / 2, 1e-5f);
}

TEST_F(FoldQueriesTest, RotationKeepsTheSignOfTheDividend) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  // Point 2 by (0, 4): a next-edge fold of the bottom edge, the fold line along (1, 0): angle 0.
  Commit(*sheet, 2, {0, 4});
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 1u);
  ASSERT_NEAR((*s.gameplayCollisionFolds)[0].foldAngle(), 0, 1e-6f);
  EXPECT_NEAR(s.RotateByGameplayFold(0, 0), engine::Mathf::kPi, 1e-6f);  // pi mod 2pi
  EXPECT_NEAR(s.RotateByGameplayFold(4 * engine::Mathf::kPi, 0), -engine::Mathf::kPi, 1e-5f);  // -3pi mod 2pi
  // The bottom edge mirrored across y = -5 + 2 - 0.007 = -3.007: a cell at y = -5 lands at y = -2.014.
  ExpectNear(s.ReflectGameplayFoldNodePosition(Vector2(0, -5), 0), {0, -2.014f}, kTolerance);
}

TEST_F(FoldQueriesTest, WholeCellReflectionsRoundExactHalvesToEven) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  // A drag of point 0 along (-1, 0) whose half position lands exactly on x = 4.25:
  // 5 + o / 2 + 0.005 = 4.25 for the float o next to -1.51 (checked below). Its fold line is
  // the vertical x = 4.25, so the centre x + 0.5 of a cell mirrors to 8.5 - (x + 0.5) and the
  // mirrored cell is 8 - x - 0.5: a whole number and a half for every cell.
  Drag(*sheet, 0, {-1.50999975f, 0});
  ASSERT_EQ(sheet->GetPointAt(0)->visualPositionHalfOffset(), Vector2(4.25f, 5));
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.visualCollisionFolds->size(), 1u);
  ASSERT_EQ((*s.visualCollisionFolds)[0].pointIndex, 0);
  struct Row {
    int x;
    float mirrored;  // 8 - x - 0.5
    int rounded;  // to the even neighbour; rounding halves up would give the other one
  } rows[] = {{3, 4.5f, 4}, {4, 3.5f, 4}, {5, 2.5f, 2}, {6, 1.5f, 2}, {7, 0.5f, 0}, {8, -0.5f, 0}};
  for (const Row& r : rows) {
    ExpectNear(s.ReflectVisualFoldNodePosition(Vector2(float(r.x), 0), 0), {r.mirrored, 0}, 0);
    EXPECT_EQ(s.ReflectVisualFoldNodePosition(Vector2Int(r.x, 0), 0), Vector2Int(r.rounded, 0)) << r.x;
  }
}

TEST_F(FoldQueriesTest, TheWholeCellBackLookupRoundsTheMirroredCell) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  Commit(*sheet, 2, {0, 4});  // the bottom edge over y = -3.007: flap y in [-3.007, -1.014]
  const PaperSheetCollisions& s = *sheet->collisions();
  // Cell (0, -2): its centre (0.5, -1.5) mirrors to (0.5, -4.514), 1.507 below the flap's lower
  // side. The whole-cell form rounds the mirrored cell (0, -5.014) to (0, -5), centre -4.5: 1.493
  // below. With a radius of 1.5 only that one is on the flap's outline.
  EXPECT_EQ(s.GetGameplayFoldIndexOfBackNodePosition(Vector2(0, -2), 1.5f), -1);
  EXPECT_EQ(s.GetGameplayFoldIndexOfBackNodePosition(Vector2Int(0, -2), 1.5f), 0);
}

TEST_F(FoldQueriesTest, TouchTests) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  Commit(*sheet, 0, {-4, -4});  // gameplay flap: (5, k), (k, 5), (k, k)
  Drag(*sheet, 0, {-4, -4});  // visual flap: the same with k' = 1.0071
  const PaperSheetCollisions& s = *sheet->collisions();
  const std::vector<Vector2> insideFlap = {{2, 2}, {3, 2}};
  const std::vector<Vector2> acrossFlap = {{0, 3}, {6, 3}};  // both ends outside
  const std::vector<Vector2> aroundCorner = {{0, 3}, {0, 0}, {3, 0}};  // only its closing side crosses
  const std::vector<Vector2> farAway = {{20, 20}, {21, 20}};
  struct Row {
    const char* what;
    const std::vector<Vector2>* polyline;
    bool closed, visual, front;
  } rows[] = {
      {"inside through its first vertex", &insideFlap, false, true, true},
      {"across through the crossing test", &acrossFlap, false, true, true},
      {"open: no closing segment", &aroundCorner, false, false, true},
      {"closed: (3, 0) -> (0, 3) passes (1.5, 1.5)", &aroundCorner, true, true, true},
      {"far away", &farAway, true, false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(s.PolygonCollidingWithVisualFoldPolygon(*r.polyline, 0, r.closed), r.visual) << r.what;
    EXPECT_EQ(s.PolygonCollidingWithGameplayShape(*r.polyline, r.closed), r.front) << r.what;
  }
  EXPECT_FALSE(s.PolygonCollidingWithVisualFoldPolygon({}, 0, true));
  // Mirrored first: (4.5, 4.5) on the folded corner lands at (1.5099, 1.5099) on the flap;
  // (-1, -1) lands at (7.0099, 7.0099), off it.
  const std::vector<Vector2> onTheBack = {{4.5f, 4.5f}};
  const std::vector<Vector2> farSide = {{-1, -1}};
  EXPECT_TRUE(s.PolygonCollidingWithGameplayFoldPolygonAfterReflection(onTheBack, 0, false));
  EXPECT_FALSE(s.PolygonCollidingWithGameplayFoldPolygonAfterReflection(farSide, 0, false));
  EXPECT_TRUE(s.SegmentCollidingWithGameplayFoldPolygon({0, 3}, {6, 3}, 0));
  EXPECT_FALSE(s.SegmentCollidingWithGameplayFoldPolygon({0, 0}, {0, 6}, 0));
  // y = 3 crosses the visual flap's fold line x + y = 6.0071 and its side x = 1.0071.
  std::vector<MathUtils::LineIntersectionInfo> hits;
  ASSERT_TRUE(s.GetIntersectionsPointVisualFoldPolygon({0, 3}, {6, 3}, 0, hits));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NEAR(hits[0].intersection().x, 3.0071f, kTolerance);
  EXPECT_NEAR(hits[1].intersection().x, 1.0071f, kTolerance);
}

TEST_F(FoldQueriesTest, VisualFlapRectanglesAreInWorldSpace) {
  PaperSheet* sheet = MakeL({10, 20});
  ASSERT_TRUE(sheet);
  Drag(*sheet, 1, {-2, 0});  // visual flap x in [4.01, 5.005], y in [0, 3]
  const PaperSheetCollisions& s = *sheet->collisions();
  engine::Rect flap = s.GetVisualPolylineFoldRect(0);
  EXPECT_NEAR(flap.xMin(), 14.01f, kTolerance);
  EXPECT_NEAR(flap.xMax(), 15.005f, kTolerance);
  EXPECT_NEAR(flap.yMin(), 20, kTolerance);
  EXPECT_NEAR(flap.yMax(), 23, kTolerance);
  // Grown to the folded point's start (6, 0).
  engine::Rect culling = s.GetVisualPolylineFoldCullingRect(0);
  EXPECT_NEAR(culling.xMin(), 14.01f, kTolerance);
  EXPECT_NEAR(culling.xMax(), 16, kTolerance);
}

TEST_F(FoldQueriesTest, AFoldIndexPastTheListIsReportedAndAnsweredAsNoFold) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  const PaperSheetCollisions& s = *sheet->collisions();
  engine::LogCapture log;
  EXPECT_EQ(s.PointInsideGameplayFoldPolygon({0, 0}, 0, 0.4f), -1);
  EXPECT_EQ(s.GetPointIndexWithGameplayFoldIndex(3), -1);
  ExpectNear(s.ReflectGameplayFoldPosition({1, 2}, 0), {1, 2}, kTolerance);
  EXPECT_FALSE(s.SegmentCollidingWithGameplayFoldPolygon({-9, 0}, {9, 0}, 0));
  EXPECT_EQ(s.GetVisualPolylineFoldRect(0), engine::Rect());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 5u);
}

TEST_F(FoldQueriesTest, BoundsTooLargeForACellGridAreReportedAndGiveNoCells) {
  // 100000 x 100000 cells: ten billion, past a 32-bit count, and bytes the cell set cannot have.
  // The sheet is reported once and keeps no cells; its folds and point tests still work.
  engine::LogCapture log;
  const Vector2Int points[] = {{5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
  PaperSheet* sheet = MakeSheet(points, {-5, -5, 100000, 100000});
  ASSERT_TRUE(sheet);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  Commit(*sheet, 0, {-4, -4});
  const PaperSheetCollisions& s = *sheet->collisions();
  EXPECT_EQ(s.rect, engine::RectInt(-5, -5, 100000, 100000));
  EXPECT_TRUE(sheet->collisions()->allCachedPositionsWithin().positions().empty());
  EXPECT_FALSE(s.NodePointInsideGameplayFrontPolygon({0, 0}));
  EXPECT_EQ(s.PointInsideGameplayFrontPolygon({0, 0}, 0.4f), 1);
  EXPECT_EQ(s.GetGameplayFoldIndexOfFrontNodePosition({2, 2}), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(FoldQueriesTest, ASheetWithoutPointsAnswersNoFoldAndOutside) {
  engine::LogCapture log;
  PaperSheet* sheet = MakeSheet({}, {0, 0, 4, 4});
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->collisions());
  sheet->UpdateGameplayColliders();
  sheet->UpdateVisualColliders(true);
  Frame();
  const PaperSheetCollisions& s = *sheet->collisions();
  EXPECT_TRUE(s.collisionEdges->empty());
  EXPECT_TRUE(sheet->collisions()->allCachedPositionsWithin().positions().empty());
  EXPECT_FALSE(s.NodePointInsideGameplayFrontPolygon({1, 1}));
  EXPECT_EQ(s.PointInsideGameplayFrontPolygon({1, 1}, 0.4f), -1);
  EXPECT_EQ(s.GetGameplayFoldIndexWithPointIndex(0), -1);
  EXPECT_EQ(s.GetVisualFoldIndexWithPointIndex(-1), -1);
  EXPECT_EQ(s.GetGameplayFoldIndexOfFrontNodePosition({1, 1}), -1);
  EXPECT_EQ(s.GetGameplayFoldIndexOfBackNodePosition(Vector2Int(1, 1), 0.4f), -1);
  EXPECT_FALSE(s.PolygonCollidingWithGameplayShape(std::vector<Vector2>{{1, 1}, {2, 2}}, true));
  EXPECT_FLOAT_EQ(s.GetMaxCornerDistance(0, {}, 7, {1, 1}), 7);
  EXPECT_FLOAT_EQ(s.GetMaxEdgeDistance(0, 0, 1, {}, 7, {1, 1}), 7);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  // Asking it for a point is the one thing reported.
  EXPECT_EQ(sheet->GetPointAt(0), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
