// Float and integer rectangles: edge setters, containment with exclusive maximum edges, overlap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/rect_int.h"

using engine::Rect;
using engine::RectInt;
using engine::Vector2;
using engine::Vector2Int;

namespace {

// Checks Rect and RectInt mostly through tables of small cases: a setter case pairs a change to
// run with the whole rectangle it must leave, so an edge that moves by mistake fails too. Each
// setter loop builds a fresh (1, 2, 4, 6) for every case, so no case sees an earlier one's result.
// The two types part ways on negative sizes: Rect needs an extra flag to read its edges swapped,
// while RectInt puts them in order by itself.
struct RectSetterCase {
  std::string name;
  std::function<void(Rect&)> change;
  Rect expected;
};

TEST(Rect, SettersKeepTheOppositeEdge) {
  // Start from (1, 2, 4, 6): xMin 1, xMax 5, yMin 2, yMax 8.
  const std::vector<RectSetterCase> cases = {
      {"xMin keeps xMax", [](Rect& r) { r.SetXMin(0); }, {0, 2, 5, 6}},
      {"xMin past xMax gives a negative width", [](Rect& r) { r.SetXMin(7); }, {7, 2, -2, 6}},
      {"xMax changes the width only", [](Rect& r) { r.SetXMax(10); }, {1, 2, 9, 6}},
      {"yMin keeps yMax", [](Rect& r) { r.SetYMin(4); }, {1, 4, 4, 4}},
      {"yMax changes the height only", [](Rect& r) { r.SetYMax(3); }, {1, 2, 4, 1}},
      {"min sets both minimum edges",
       [](Rect& r) {
         // The maximum stays at (5, 8), so the size grows to 5 - (-1) = 6 by 8 - (-2) = 10.
         r.SetMin({-1, -2});
       },
       {-1, -2, 6, 10}},
      {"max sets both maximum edges",
       [](Rect& r) {
         r.SetMax({2, 3});
       },
       {1, 2, 1, 1}},
      {"center moves, size stays",
       [](Rect& r) {
         // The new position is the center less half the size: 0 - 4/2 = -2 and 0 - 6/2 = -3.
         r.SetCenter({0, 0});
       },
       {-2, -3, 4, 6}},
      {"position moves, size stays",
       [](Rect& r) {
         r.SetPosition({5, 5});
       },
       {5, 5, 4, 6}},
      {"size keeps position",
       [](Rect& r) {
         r.SetSize({1, 1});
       },
       {1, 2, 1, 1}},
  };
  for (const auto& c : cases) {
    Rect r(1, 2, 4, 6);
    c.change(r);
    EXPECT_EQ(r, c.expected) << c.name;
  }
}

TEST(Rect, DerivedValues) {
  Rect r(1, 2, 4, 6);
  EXPECT_EQ(r.center(), Vector2(3, 5));
  EXPECT_EQ(r.min(), Vector2(1, 2));
  EXPECT_EQ(r.max(), Vector2(5, 8));
  // The last two arguments are edges, not a size: 5 - 1 = 4 wide and 8 - 2 = 6 high.
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
}

TEST(Rect, ContainsMaximumEdgesExclusive) {
  struct Case {
    Vector2 point;
    bool inside;
  };
  const Rect r(0, 0, 2, 1);
  const std::vector<Case> cases = {
      {{0, 0}, true},  // minimum corner
      {{1.999f, 0.5f}, true},   {{2, 0.5f}, false},  // xMax edge
      {{1, 1}, false},  // yMax edge
      {{-0.001f, 0.5f}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;

  // A negative width only contains anything when read with its edges swapped.
  const Rect inverted(2, 0, -2, 1);
  // Unswapped, x would have to be at least 2 and below 0, which no point meets.
  EXPECT_FALSE(inverted.Contains({1, 0.5f}));
  EXPECT_TRUE(inverted.Contains({1, 0.5f}, true));
}

TEST(Rect, OverlapsIsOpen) {
  struct Case {
    Rect other;
    bool overlaps;
  };
  const Rect r(0, 0, 1, 1);
  const std::vector<Case> cases = {
      {{0.5f, 0.5f, 1, 1}, true},
      {{1, 0, 1, 1}, false},  // shares the right edge
      {{0, 1, 1, 1}, false},  // shares the top edge
      {{0.25f, 0.25f, 0.5f, 0.5f}, true},
      {{2, 2, 1, 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.Overlaps(c.other), c.overlaps);
    // Asked the other way round, the answer must be the same.
    EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
  }
  // With swapped edges the other square spans 0.5 to 1 on both axes, inside r. Without the flag
  // its minimum stays at 1, which is not below r's maximum of 1.
  EXPECT_TRUE(r.Overlaps(Rect(1, 1, -0.5f, -0.5f), true));
  EXPECT_FALSE(r.Overlaps(Rect(1, 1, -0.5f, -0.5f), false));
}

struct RectIntSetterCase {
  std::string name;
  std::function<void(RectInt&)> change;
  RectInt expected;
};

TEST(RectInt, SettersKeepTheOppositeEdge) {
  // Start from (1, 2, 4, 6): xMin 1, xMax 5, yMin 2, yMax 8.
  const std::vector<RectIntSetterCase> cases = {
      {"xMin keeps xMax", [](RectInt& r) { r.SetXMin(0); }, {0, 2, 5, 6}},
      {"xMax sets width = value - x", [](RectInt& r) { r.SetXMax(3); }, {1, 2, 2, 6}},
      {"yMin keeps yMax", [](RectInt& r) { r.SetYMin(7); }, {1, 7, 4, 1}},
      {"yMax sets height = value - y", [](RectInt& r) { r.SetYMax(2); }, {1, 2, 4, 0}},
      {"min and max",
       [](RectInt& r) {
         // Both corners are replaced at once, so the size is 1 - (-1) = 2 on each axis.
         r.SetMinMax({-1, -1}, {1, 1});
       },
       {-1, -1, 2, 2}},
  };
  for (const auto& c : cases) {
    RectInt r(1, 2, 4, 6);
    c.change(r);
    EXPECT_EQ(r, c.expected) << c.name;
  }
}

TEST(RectInt, NegativeSizeReadsWithSwappedEdges) {
  // (2, 3) of size (-2, 4): x runs from 0 to 2, y from 3 to 7.
  RectInt r(2, 3, -2, 4);
  EXPECT_EQ(r.xMin(), 0);
  EXPECT_EQ(r.xMax(), 2);
  EXPECT_EQ(r.yMin(), 3);
  EXPECT_EQ(r.yMax(), 7);
  // The center is the same from either reading: 2 + (-2)/2 = 1, or halfway between the ordered
  // edges 0 and 2.
  EXPECT_EQ(r.center(), Vector2(1, 5));
}

TEST(RectInt, ContainsMaximumExclusive) {
  struct Case {
    Vector2Int cell;
    bool inside;
  };
  const RectInt r(2, 3, -2, 4);  // cells x 0..1, y 3..6
  const std::vector<Case> cases = {
      {{0, 3}, true}, {{1, 6}, true}, {{2, 3}, false}, {{1, 7}, false}, {{-1, 4}, false}, {{0, 2}, false},
  };
  // The cell (2, 3) is the rectangle's own position and still outside, because x = 2 becomes the
  // exclusive maximum once the edges are swapped.
  for (const auto& c : cases) EXPECT_EQ(r.Contains(c.cell), c.inside) << c.cell.x << "," << c.cell.y;
}

TEST(RectInt, AllPositionsWithinVisitsEveryCellRowByRow) {
  std::vector<Vector2Int> seen;
  // The rectangle is a temporary that, before C++23, is gone when the loop body first runs, so the
  // returned range must not refer back to it.
  for (Vector2Int c : RectInt(1, 1, 2, 2).allPositionsWithin()) seen.push_back(c);
  EXPECT_EQ(seen, (std::vector<Vector2Int>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));

  // One count serves both loops: a zero width or a zero height alone must leave nothing to visit,
  // whatever the other side is.
  int count = 0;
  for ([[maybe_unused]] Vector2Int c : RectInt(0, 0, 0, 5).allPositionsWithin()) ++count;
  for ([[maybe_unused]] Vector2Int c : RectInt(0, 0, 3, 0).allPositionsWithin()) ++count;
  EXPECT_EQ(count, 0);
}

TEST(RectInt, Overlaps) {
  EXPECT_TRUE(RectInt(0, 0, 2, 2).Overlaps(RectInt(1, 1, 2, 2)));
  // The first covers x cells 0 and 1 and the second starts at 2, so they touch without sharing a
  // cell.
  EXPECT_FALSE(RectInt(0, 0, 2, 2).Overlaps(RectInt(2, 0, 2, 2)));
}

}  // namespace
