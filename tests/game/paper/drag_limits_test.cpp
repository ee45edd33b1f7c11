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
