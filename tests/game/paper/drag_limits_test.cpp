// How far a corner or an edge may be dragged: across the open paper, against another flap,
// against an obstacle outline, against the L's own inner corner, and capped by maxDistance.
#include <gtest/gtest.h>

#include <cmath>

#include "paper_test_support.h"

using namespace paper_test;

namespace {

class DragLimitsTest : public PaperTest {};

constexpr float kSqrt2 = 1.41421356f;

// Obstacle outlines come as pooled lists, as the handle set gathers them.
struct Obstacles {
  PaperSheetCollisions::Polygons lists;
  explicit Obstacles(std::initializer_list<std::vector<Vector2>> outlines) {
    for (const auto& outline : outlines) {
      lists.push_back(ListPool<Vector2>::Get());
      *lists.back() = outline;
    }
  }
  ~Obstacles() { ListPool<Vector2>::ReleaseList(lists); }
};

TEST_F(DragLimitsTest, AcrossTheOpenSquare) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  const PaperSheetCollisions& s = *sheet->collisions();
  const Obstacles none{};
  // The corner (5, 5) along its bisector reaches the opposite corner: 10 sqrt 2.
  EXPECT_NEAR(s.GetMaxCornerDistance(0, none.lists, 100, {-1, -1}), 10 * kSqrt2, 1e-4f);
  // The top edge straight down reaches the bottom edge, 10 away; its walls lie 20 away.
  EXPECT_NEAR(s.GetMaxEdgeDistance(0, 0, 1, none.lists, 100, {0, -1}), 10, 1e-4f);
  // A shorter allowance than anything in the way is the answer itself.
  EXPECT_FLOAT_EQ(s.GetMaxCornerDistance(0, none.lists, 3, {-1, -1}), 3);
  EXPECT_FLOAT_EQ(s.GetMaxEdgeDistance(0, 0, 1, none.lists, 3, {0, -1}), 3);
}

TEST_F(DragLimitsTest, AgainstAnotherFlap) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  // Point 2 folded by (4, 4): its flap's mirrored corner sits at (-k, -k), k = 1.0099.
  Commit(*sheet, 2, {4, 4});
  const PaperSheetCollisions& s = *sheet->collisions();
  const Obstacles none{};
  const float k = 1 + 2 * kGameplayDiagonalPull;
  // The corner (5, 5) runs into that flap's corner: (5 + k) sqrt 2 = 6 sqrt 2 + 0.014.
  EXPECT_NEAR(s.GetMaxCornerDistance(0, none.lists, 100, {-1, -1}), (5 + k) * kSqrt2, 1e-4f);
  // The top edge, shortened to x in [-4.5, 4.5], meets the flap's top side y = -k at x = -4.5.
  EXPECT_NEAR(s.GetMaxEdgeDistance(0, 0, 1, none.lists, 100, {0, -1}), 5 + k, 1e-4f);
  // The flap's own corner is not in its own way.
  EXPECT_NEAR(s.GetMaxCornerDistance(2, none.lists, 100, {1, 1}), 10 * kSqrt2, 1e-4f);
}

TEST_F(DragLimitsTest, AgainstAnObstacleOutline) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  const PaperSheetCollisions& s = *sheet->collisions();
  // A short wall at x = 1 from y = -2 to -4: the tip's diagonal x = y misses it, so the tip
  // reaches 10 sqrt 2 and the flap's sides, moved back to the corner, are (5, 5)-(15, 5) and
  // (5, 5)-(5, 15). Swept along (-1, -1), the first side's line x - y = 3 through (1, -2)
  // meets it at (8, 5): 7 sqrt 2 away.
  const Obstacles wall{{{1, -2}, {1, -4}}};
  EXPECT_NEAR(s.GetMaxCornerDistance(0, wall.lists, 100, {-1, -1}), 7 * kSqrt2, 1e-4f);
  // The top edge coming down meets a crossbar at y = 2 after 3 cells.
  const Obstacles bar{{{-1, 2}, {1, 2}}};
  EXPECT_NEAR(s.GetMaxEdgeDistance(0, 0, 1, bar.lists, 100, {0, -1}), 3, 1e-4f);
  // An obstacle behind the drag is not in the way.
  const Obstacles behind{{{-1, 8}, {1, 8}}};
  EXPECT_NEAR(s.GetMaxEdgeDistance(0, 0, 1, behind.lists, 100, {0, -1}), 10, 1e-4f);
}

TEST_F(DragLimitsTest, AnEdgeStopsAtTheOutlineEdgesThatFaceItWithinTheTurnedWindow) {
  // The top edge (5, 5) -> (-5, 5) dragged straight down over two trapezoids whose bottoms slope
  // 2 in 1 in opposite directions. An outline edge counts when its reversed direction has a
  // non-negative dot product with the drag turned by -45 degrees, (-0.707, -0.707).
  const Obstacles none{};
  struct Row {
    const char* what;
    std::vector<Vector2Int> points;
    float expected;
  } rows[] = {
      // Bottom (-5, -5) -> (5, -25): reversed (-10, 20), dot -7.07: left out. What stops the
      // edge is the wall 2 x 10 below it (the left side is 10 long): y = -15, 20 cells down.
      {"sloping down to the right", {{5, 5}, {-5, 5}, {-5, -5}, {5, -25}}, 20},
      // Bottom (-5, -25) -> (5, -5): reversed (-10, -20), dot 21.2: counted. The swept edge's
      // right end (4.5, 5) meets it at y = -25 + 2 x 9.5 = -6, 11 cells down (the walls lie 20
      // and 60 cells down).
      {"sloping up to the right", {{5, 5}, {-5, 5}, {-5, -25}, {5, -5}}, 11},
  };
  for (const Row& r : rows) {
    PaperSheet* sheet = MakeSheet(r.points, {-5, -25, 10, 30});
    ASSERT_TRUE(sheet);
    EXPECT_NEAR(sheet->collisions()->GetMaxEdgeDistance(0, 0, 1, none.lists, 100, {0, -1}), r.expected, 1e-4f)
        << r.what;
  }
}

TEST_F(DragLimitsTest, DegenerateDrags) {
  const Obstacles none{};
  PaperSheet* square = MakeSquare();
  // The square with its point 1 doubled: a zero-length edge from point 1 to point 2.
  const Vector2Int doubled[] = {{5, 5}, {-5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
  PaperSheet* twice = MakeSheet(doubled, {-5, -5, 10, 10});
  ASSERT_TRUE(square && twice);
  const PaperSheetCollisions& s = *square->collisions();
  // No offset has no direction: nothing lies ahead of it, the allowance stands.
  EXPECT_FLOAT_EQ(s.GetMaxCornerDistance(0, none.lists, 7, {0, 0}), 7);
  EXPECT_FLOAT_EQ(s.GetMaxEdgeDistance(0, 0, 1, none.lists, 7, {0, 0}), 7);
  // The corner (5, 5) straight down: the fold line runs parallel to the top edge and never
  // crosses its line, so only the flap side along the right edge, ((5, 5), (5, 15)) at reach 10,
  // is swept; it meets the bottom edge and the wall below the previous point after 10.
  EXPECT_NEAR(s.GetMaxCornerDistance(0, none.lists, 100, {0, -1}), 10, 1e-4f);
  // A doubled point changes nothing for the corner (its zero-length edge crosses no line) ...
  EXPECT_NEAR(twice->collisions()->GetMaxCornerDistance(0, none.lists, 100, {-1, -1}), 10 * kSqrt2, 1e-4f);
  // ... and an edge of no length has no side ahead of it.
  EXPECT_FLOAT_EQ(twice->collisions()->GetMaxEdgeDistance(1, 1, 2, none.lists, 100, {1, 0}), 100);
  // An obstacle of one point has no segment; one of two equal points stands where it is: the
  // right flap side at reach 10 sqrt 2, ((5, 5), (5, 15)), swept along the diagonal meets (1, 1)
  // when its end (5, 5) gets there, 4 sqrt 2 away.
  const Obstacles dot{{{1, 1}}};
  EXPECT_NEAR(s.GetMaxCornerDistance(0, dot.lists, 100, {-1, -1}), 10 * kSqrt2, 1e-4f);
  const Obstacles pin{{{1, 1}, {1, 1}}};
  EXPECT_NEAR(s.GetMaxCornerDistance(0, pin.lists, 100, {-1, -1}), 4 * kSqrt2, 1e-4f);
}

TEST_F(DragLimitsTest, TheLsInnerCornerStopsTheUpperArmsCorner) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  const PaperSheetCollisions& s = *sheet->collisions();
  const Obstacles none{};
  // (0, 6) along its bisector (1, -1) hits the reflex corner (3, 3) after 3 sqrt 2; the flap's
  // sides at that reach, (0, 6)-(0, 9) and (0, 6)-(-3, 6), meet the edges at (3, 3) no sooner.
  EXPECT_NEAR(s.GetMaxCornerDistance(5, none.lists, 100, {1, -1}), 3 * kSqrt2, 1e-4f);
}

}  // namespace
