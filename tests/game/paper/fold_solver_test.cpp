// The fold solver on the square and on the L: edges, corner and edge folds with their clipped
// fold lines, flap polygons and staying paper, two folds in either commit order, invalid folds
// keeping their slot, held points, tiny visual offsets, merged points and previews.
#include <gtest/gtest.h>

#include "paper_test_support.h"

using namespace paper_test;

namespace {

class FoldSolverTest : public PaperTest {};

// Numbers shared by the square's corner folds of (-4, -4) at point 0 and (4, 4) at point 2:
// the half position is (+-3, +-3) pulled back by 0.007 * sqrt 1/2 per axis, so the fold lines
// are x + y = +-c with c = 6 + 0.014 * sqrt 1/2 = 6.0099, and they cross the edges 5 - c = 1.0099
// from the folded corner's far sides.
constexpr float kC = 6 + 2 * kGameplayDiagonalPull;
constexpr float kK = kC - 5;  // 1.0099

TEST_F(FoldSolverTest, AnUnfoldedSquareIsItsOutline) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  const PaperSheetCollisions& s = *sheet->collisions();
  const std::vector<Vector2> outline = {{5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
  ASSERT_EQ(s.collisionEdges->size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ((*s.collisionEdges)[k].fromPoint, outline[k]);
    EXPECT_EQ((*s.collisionEdges)[k].toPoint, outline[(k + 1) % 4]);
    EXPECT_EQ((*s.collisionEdges)[k].pointIndex, int(k));
  }
  EXPECT_TRUE(s.gameplayCollisionFolds->empty());
  EXPECT_TRUE(s.visualCollisionFolds->empty());
  ExpectPointsNear(*s.gameplayPolylinePaper, outline);
  ExpectPointsNear(*s.visualPolylinePaper, outline);
  EXPECT_TRUE(s.isConvex);
  EXPECT_EQ(s.pointsCount, 4);
}

TEST_F(FoldSolverTest, CornerFoldOfTheSquare) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  Commit(*sheet, 0, {-4, -4});
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 1u);
  const PaperCollisionFold& fold = (*s.gameplayCollisionFolds)[0];
  EXPECT_EQ(fold.pointIndex, 0);
  EXPECT_EQ(fold.fromEdgeIndex, 0);
  EXPECT_EQ(fold.toEdgeIndex, 3);
  ExpectNear(fold.halfPosition, {3 + kGameplayDiagonalPull, 3 + kGameplayDiagonalPull}, 1e-6f);
  ExpectNear(fold.foldPerpenDir(), {-kSqrtHalf, kSqrtHalf}, 1e-6f);
  ExpectNear(fold.fromIntersectionPoint, {kK, 5}, kTolerance);
  ExpectNear(fold.toIntersectionPoint, {5, kK}, kTolerance);
  // The flap: the fold line's ends, then the corner mirrored across x + y = c: (c - 5, c - 5).
  ExpectPointsNear(GameplayFlap(*sheet, 0), {{5, kK}, {kK, 5}, {kK, kK}});
  ExpectPointsNear(*s.gameplayPolylinePaper, {{kK, 5}, {-5, 5}, {-5, -5}, {5, -5}, {5, kK}});
  // Nothing was dragged: the visual solution did not change.
  EXPECT_TRUE(s.visualCollisionFolds->empty());
}

TEST_F(FoldSolverTest, EdgeFoldsOfTheL) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  // Point 1 (6, 0) by (-2, 0): a next-edge fold, the arm's end edge x = 6 laid over x = 4.
  // Half position (6 - 1 + 0.007, 0): the fold line x = 5.007, running up.
  Commit(*sheet, 1, {-2, 0});
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 1u);
  const PaperCollisionFold& arm = (*s.gameplayCollisionFolds)[0];
  EXPECT_EQ(arm.pointIndex, 1);
  EXPECT_EQ(arm.fromEdgeIndex, 2);  // the arm's top (6, 3) -> (3, 3)
  EXPECT_EQ(arm.toEdgeIndex, 0);  // the bottom (0, 0) -> (6, 0)
  ExpectNear(arm.fromIntersectionPoint, {5.007f, 3}, kTolerance);
  ExpectNear(arm.toIntersectionPoint, {5.007f, 0}, kTolerance);
  // Mirrored across x = 5.007: x = 6 goes to 2 * 5.007 - 6 = 4.014.
  ExpectPointsNear(GameplayFlap(*sheet, 0), {{5.007f, 0}, {5.007f, 3}, {4.014f, 3}, {4.014f, 0}});
  ExpectPointsNear(*s.gameplayPolylinePaper, {{0, 0}, {5.007f, 0}, {5.007f, 3}, {3, 3}, {3, 6}, {0, 6}});

  // Point 4 (3, 6) by (0, -2): the upper arm's top edge folded down over y = 5.007.
  Commit(*sheet, 4, {0, -2});
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 2u);
  const PaperCollisionFold& top = (*s.gameplayCollisionFolds)[1];
  EXPECT_EQ(top.pointIndex, 4);
  EXPECT_EQ(top.fromEdgeIndex, 5);
  EXPECT_EQ(top.toEdgeIndex, 3);
  ExpectPointsNear(GameplayFlap(*sheet, 1), {{3, 5.007f}, {0, 5.007f}, {0, 4.014f}, {3, 4.014f}});
  // Both flaps cut away; the reflex corner (3, 3) stays.
  ExpectPointsNear(*s.gameplayPolylinePaper, {{0, 0}, {5.007f, 0}, {5.007f, 3}, {3, 3}, {3, 5.007f}, {0, 5.007f}});
}

TEST_F(FoldSolverTest, TwoFoldsGiveTheSameSolutionInEitherCommitOrder) {
  // Point 2 (-5, -5) by (4, 4) mirrors point 0's fold: the line x + y = -c.
  const std::vector<Vector2> flap0 = {{5, kK}, {kK, 5}, {kK, kK}};
  const std::vector<Vector2> flap1 = {{-5, -kK}, {-kK, -5}, {-kK, -kK}};
  const std::vector<Vector2> staying = {{kK, 5}, {-5, 5}, {-5, -kK}, {-kK, -5}, {5, -5}, {5, kK}};
  for (bool pointZeroFirst : {true, false}) {
    PaperSheet* sheet = MakeSquare();
    ASSERT_TRUE(sheet);
    if (pointZeroFirst) {
      Commit(*sheet, 0, {-4, -4});
      Commit(*sheet, 2, {4, 4});
    } else {
      Commit(*sheet, 2, {4, 4});
      Commit(*sheet, 0, {-4, -4});
    }
    const PaperSheetCollisions& s = *sheet->collisions();
    ASSERT_EQ(s.gameplayCollisionFolds->size(), 2u);
    // Fold indices follow point order, not commit order.
    EXPECT_EQ((*s.gameplayCollisionFolds)[0].pointIndex, 0);
    EXPECT_EQ((*s.gameplayCollisionFolds)[1].pointIndex, 2);
    EXPECT_EQ((*s.gameplayCollisionFolds)[1].fromEdgeIndex, 2);
    EXPECT_EQ((*s.gameplayCollisionFolds)[1].toEdgeIndex, 1);
    ExpectPointsNear(GameplayFlap(*sheet, 0), flap0);
    ExpectPointsNear(GameplayFlap(*sheet, 1), flap1);
    ExpectPointsNear(*s.gameplayPolylinePaper, staying);
    engine::World::Get().Shutdown();
  }
}

TEST_F(FoldSolverTest, TwoFoldsCrossingOneEdgeKeepTheirOrderAlongIt) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  // Point 0 by (-2, -2): the line x + y = c, c = 8 + 0.014 sqrt 1/2, enters the right edge at
  // (5, c - 5). Point 3 by (-2, 2): the line x - y = c leaves the same edge at (5, 5 - c).
  // Walking that edge up, the staying paper must leave point 3's flap before entering point 0's.
  Commit(*sheet, 0, {-2, -2});
  Commit(*sheet, 3, {-2, 2});
  const float k = 3 + 2 * kGameplayDiagonalPull;  // c - 5 = 3.0099
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 2u);
  EXPECT_EQ((*s.gameplayCollisionFolds)[0].toEdgeIndex, 3);
  EXPECT_EQ((*s.gameplayCollisionFolds)[1].fromEdgeIndex, 3);
  ExpectPointsNear(*s.gameplayPolylinePaper, {{k, 5}, {-5, 5}, {-5, -5}, {k, -5}, {5, -k}, {5, k}});
  // Point 3's flap: the crossings, then the corner (5, -5) mirrored to (c - 5, 5 - c).
  ExpectPointsNear(GameplayFlap(*sheet, 1), {{k, -5}, {5, -k}, {k, -k}});
}

TEST_F(FoldSolverTest, AFoldLineCrossingTheLFourTimesTakesTheFirstWayOutAndTheLastWayIn) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  // Point 0 (0, 0) by (7, 7): the line x + y = c, c = 7 - 0.014 sqrt 1/2 = 6.9901, crosses the
  // right end x = 6 (edge 1, out of the flap), the lower arm's top y = 3 (edge 2, in), the upper
  // arm's right side x = 3 (edge 3, out) and its top y = 6 (edge 4, in). Walking from edge 0 the
  // first way out is edge 1 and the last way in is edge 4.
  Commit(*sheet, 0, {7, 7});
  const float c = 7 - 2 * kGameplayDiagonalPull;
  const float k = c - 6;  // 0.9901
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 1u);
  const PaperCollisionFold& fold = (*s.gameplayCollisionFolds)[0];
  EXPECT_EQ(fold.pointIndex, 0);
  EXPECT_EQ(fold.fromEdgeIndex, 1);
  EXPECT_EQ(fold.toEdgeIndex, 4);
  ExpectNear(fold.fromIntersectionPoint, {6, k}, kTolerance);
  ExpectNear(fold.toIntersectionPoint, {k, 6}, kTolerance);
  // Across x + y = c, (x, y) goes to (c - y, c - x). The walk reflects the flap-side starts of
  // edges 0, 1 and, after jumping from edge 1 to edge 4, edge 5: (0, 0), (6, 0) and (0, 6), each
  // put in front of the list, the crossings between the second and the third.
  ExpectPointsNear(GameplayFlap(*sheet, 0), {{k, c}, {k, 6}, {6, k}, {c, k}, {c, c}});
  // Edges 0 and 5 lie in the flap; edge 2 is neither the fold's from nor its to edge, so its
  // start (6, 3) stays and its crossing does not; the reflex corner (3, 3) is kept as an edge start.
  ExpectPointsNear(*s.gameplayPolylinePaper, {{6, k}, {6, 3}, {3, 3}, {3, 6}, {k, 6}});
}

TEST_F(FoldSolverTest, APointFoldedOntoItsNeighbourAndBothHalvesFoldedOver) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  // Point 0 (5, 5) by (-10, 0) lands on point 1: an edge fold of the right side (cosine 0 to
  // the previous edge), half position (0 + 0.007, 5): the fold line x = 0.007.
  Commit(*sheet, 0, {-10, 0});
  ASSERT_TRUE(sheet->GetPointAt(0)->isGameplayPrevEdgeFold());
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 1u);
  EXPECT_EQ((*s.gameplayCollisionFolds)[0].fromEdgeIndex, 0);
  EXPECT_EQ((*s.gameplayCollisionFolds)[0].toEdgeIndex, 2);
  // x goes to 0.014 - x: the folded corner lands at (-4.986, 5), 0.014 short of point 1 and
  // not merged with it (merging only joins consecutive points of one list).
  ExpectPointsNear(GameplayFlap(*sheet, 0), {{-4.986f, -5}, {0.007f, -5}, {0.007f, 5}, {-4.986f, 5}});
  ExpectPointsNear(*s.gameplayPolylinePaper, {{0.007f, 5}, {-5, 5}, {-5, -5}, {0.007f, -5}});
  // Columns -5 .. -1 stay (the centre -0.5 is 0.507 from the fold line); 5 x 10 cells.
  EXPECT_EQ(CoveredCellCount(*sheet), 50);

  // Point 2 (-5, -5) by (10, 0) folds the left half over x = -0.007. Edge 0 gets fold 0's from
  // point (0.007, 5) and fold 1's to point (-0.007, 5), 0.014 apart (0.000196 <= 0.001 squared):
  // merged; the same on edge 2. The staying paper shrinks to the sliver between the fold lines
  // and no cell is covered by the front any more.
  Commit(*sheet, 2, {10, 0});
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 2u);
  ExpectPointsNear(*s.gameplayPolylinePaper, {{0.007f, 5}, {-0.007f, -5}});
  EXPECT_EQ(CoveredCellCount(*sheet), 0);
  // Cell (2, 0), centre (2.5, 0.5), lies under the left half laid over x in [-0.007, 4.986].
  EXPECT_EQ(s.GetGameplayFoldIndexOfFrontNodePosition({2, 0}), 1);
}

TEST_F(FoldSolverTest, APointOnAStraightEdgeFoldsAlongButNeverFoldsItself) {
  // (5, 0) lies on the bottom edge between (0, 0) and (10, 0): not convex, so it never folds.
  const Vector2Int points[] = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
  PaperSheet* sheet = MakeSheet(points, {0, 0, 10, 10});
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->GetPointAt(1)->isConvex());
  Commit(*sheet, 1, {3, 3});
  EXPECT_FALSE(sheet->GetPointAt(1)->hasGameplayFold());
  EXPECT_TRUE(sheet->collisions()->gameplayCollisionFolds->empty());
  EXPECT_FALSE(sheet->collisions()->isConvex);

  // Point 0 by (10, 10), point 1 still holding its offset: the line x + y = c, c = 10 - 0.014 sqrt 1/2 = 9.9901. Edge 0
  // lies in the flap, so the way out is edge 1 at (c, 0); the way in is edge 4 at (0, c).
  Commit(*sheet, 0, {10, 10});
  const float c = 10 - 2 * kGameplayDiagonalPull;
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 1u);
  EXPECT_EQ((*s.gameplayCollisionFolds)[0].fromEdgeIndex, 1);
  EXPECT_EQ((*s.gameplayCollisionFolds)[0].toEdgeIndex, 4);
  // (5, 0) is carried along: mirrored to (c, c - 5), on the flap's side between its neighbours.
  ExpectPointsNear(GameplayFlap(*sheet, 0), {{0, c}, {c, 0}, {c, c - 5}, {c, c}});
  // (10, 0) and (0, 10)'s crossing (0, c) are 0.0099 from the crossings before them: merged.
  ExpectPointsNear(*s.gameplayPolylinePaper, {{c, 0}, {10, 10}, {0, 10}});
}

TEST_F(FoldSolverTest, AnInvalidFoldKeepsItsSlotWithAnEmptyFlap) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  // Point 2 by (30, 30): half position (10, 10), a fold line x + y = 20.0099 beyond the paper.
  Commit(*sheet, 2, {30, 30});
  Commit(*sheet, 0, {-4, -4});
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 2u);
  EXPECT_EQ((*s.gameplayCollisionFolds)[0].pointIndex, 0);
  EXPECT_EQ((*s.gameplayCollisionFolds)[1].pointIndex, -1);
  EXPECT_EQ((*s.gameplayCollisionFolds)[1].fromEdgeIndex, -1);
  ASSERT_EQ(s.gameplayPolylineFolds->size(), 2u);
  EXPECT_TRUE(GameplayFlap(*sheet, 1).empty());
  // The staying paper is point 0's fold alone.
  ExpectPointsNear(*s.gameplayPolylinePaper, {{kK, 5}, {-5, 5}, {-5, -5}, {5, -5}, {5, kK}});
}

TEST_F(FoldSolverTest, HeldPointsAreLeftOutOfTheGameplaySolutionOnly) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  sheet->GetPointAt(1)->SetGameplayPositionOffset({-2, 0});
  sheet->GetPointAt(4)->SetGameplayPositionOffset({0, -2});
  sheet->GetPointAt(1)->SetVisualPositionOffset({-2, 0});
  sheet->GetPointAt(1)->isBeingHolded = true;
  sheet->UpdateGameplayColliders();
  sheet->UpdateVisualColliders(false);
  const PaperSheetCollisions& s = *sheet->collisions();
  // A held point takes no slot: point 4's fold is gameplay fold 0.
  ASSERT_EQ(s.gameplayCollisionFolds->size(), 1u);
  EXPECT_EQ((*s.gameplayCollisionFolds)[0].pointIndex, 4);
  ExpectPointsNear(*s.gameplayPolylinePaper, {{0, 0}, {6, 0}, {6, 3}, {3, 3}, {3, 5.007f}, {0, 5.007f}});
  // The visual solution still shows the held fold (visual pull-back 0.005: x = 5.005).
  ASSERT_EQ(s.visualCollisionFolds->size(), 1u);
  EXPECT_EQ((*s.visualCollisionFolds)[0].pointIndex, 1);
  ExpectPointsNear(VisualFlap(*sheet, 0), {{5.005f, 0}, {5.005f, 3}, {4.01f, 3}, {4.01f, 0}});
}

TEST_F(FoldSolverTest, AVisualOffsetShorterThanTwiceThePullBackIsAnInvalidFold) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  // Length 0.0042 along the bisector: the half position lands 0.0029 beyond the corner, so the
  // corner itself is on the staying side.
  Drag(*sheet, 0, {-0.003f, -0.003f});
  EXPECT_TRUE(sheet->GetPointAt(0)->hasVisualFold());
  const PaperSheetCollisions& s = *sheet->collisions();
  ASSERT_EQ(s.visualCollisionFolds->size(), 1u);
  EXPECT_EQ((*s.visualCollisionFolds)[0].pointIndex, -1);
  EXPECT_TRUE(VisualFlap(*sheet, 0).empty());
  ExpectPointsNear(*s.visualPolylinePaper, {{5, 5}, {-5, 5}, {-5, -5}, {5, -5}});

  // On the L the short fold line does cross the paper elsewhere: (0, -0.003) on (6, 3) puts it
  // at y = 3 - 0.0015 + 0.005 = 3.0035, across the upper arm. The corner's own edge lies wholly
  // on the staying side, so the walk stops there instead of folding the upper arm away.
  PaperSheet* l = MakeL();
  ASSERT_TRUE(l);
  Drag(*l, 2, {0, -0.003f});
  EXPECT_TRUE(l->GetPointAt(2)->isVisualEdgeFold());
  ASSERT_EQ(l->collisions()->visualCollisionFolds->size(), 1u);
  EXPECT_EQ((*l->collisions()->visualCollisionFolds)[0].pointIndex, -1);
  EXPECT_EQ(l->collisions()->visualPolylinePaper->size(), 6u);
}

TEST_F(FoldSolverTest, PointsCloserThanTheMergeDistanceBecomeOne) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  // (-10, -10) on point 0: the line x + y = 0.0099 crosses the top and right edges 0.0099 from
  // the corners (-5, 5) and (5, -5): 0.0099^2 = 0.000098 <= 0.001, so each corner merges into
  // its crossing and the staying paper keeps three points.
  Commit(*sheet, 0, {-10, -10});
  constexpr float k = 2 * kGameplayDiagonalPull;  // 0.0099
  ExpectPointsNear(*sheet->collisions()->gameplayPolylinePaper, {{-5 + k, 5}, {-5, -5}, {5, -5}});
  ExpectPointsNear(GameplayFlap(*sheet, 0), {{5, -5 + k}, {-5 + k, 5}, {-5 + k, -5 + k}});
}

TEST_F(FoldSolverTest, PreviewsSolveOnCallerListsWithoutASheet) {
  // The square with point 0 folded by (-4, -4), as a hint screen would preview it.
  std::vector<PaperPointState> states(4);
  const Vector2 starts[] = {{5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
  for (size_t i = 0; i < 4; ++i) states[i].startPosition = starts[i];
  states[0].hasFold = true;
  states[0].positionOffset = {-4, -4};
  states[0].positionHalfOffset = Vector2(3, 3) + Vector2(1, 1) * kGameplayDiagonalPull;
  std::vector<PaperCollisionEdge> edges;
  std::vector<PaperCollisionFold> folds;
  PaperSheetCollisions::Polygons flaps;
  std::vector<Vector2> paper;
  PaperSheetCollisions::GetCollisions(states, edges, folds, flaps, paper);
  EXPECT_EQ(edges.size(), 4u);
  ASSERT_EQ(folds.size(), 1u);
  ASSERT_EQ(flaps.size(), 1u);
  ExpectPointsNear(*flaps[0], {{5, kK}, {kK, 5}, {kK, kK}});
  ExpectPointsNear(paper, {{kK, 5}, {-5, 5}, {-5, -5}, {5, -5}, {5, kK}});
  ListPool<Vector2>::ReleaseList(flaps);
}

}  // namespace
