// Boxes: centre and extents, growing to hold points and boxes, containment and intersection.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/bounds.h"

using engine::Bounds;
using engine::Vector3;

namespace {

// Checks boxes against corners worked out by hand, building them from centre and size or from two
// corners and reading them back through min and max. Growing and overlap tests then start from
// such boxes.
TEST(Bounds, SizeIsTwiceTheExtents) {
  // The second argument is the full size: (4, 6, 0) halves to extents (2, 3, 0), so x runs from 1
  // - 2 = -1 to 1 + 2 = 3.
  Bounds b({1, 2, 0}, {4, 6, 0});
  EXPECT_EQ(b.extents, Vector3(2, 3, 0));
  EXPECT_EQ(b.min(), Vector3(-1, -1, 0));
  EXPECT_EQ(b.max(), Vector3(3, 5, 0));
  b.SetMinMax({0, 0, 0}, {10, 4, 2});
  EXPECT_EQ(b.center, Vector3(5, 2, 1));
  EXPECT_EQ(b.size(), Vector3(10, 4, 2));
}

TEST(Bounds, EncapsulateGrowsJustEnough) {
  struct Case {
    const char* name;
    Vector3 point;
    Vector3 min, max;
  };
  // Start from the unit box min (0, 0, 0), max (1, 1, 1).
  const std::vector<Case> cases = {
      {"inside point changes nothing", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}},
      {"point beyond max x", {3, 0.5f, 0.5f}, {0, 0, 0}, {3, 1, 1}},
      {"point below min on two axes", {-2, -1, 0.5f}, {-2, -1, 0}, {1, 1, 1}},
      {"point on a face", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    Bounds b;
    b.SetMinMax({0, 0, 0}, {1, 1, 1});
    b.Encapsulate(c.point);
    EXPECT_EQ(b.min(), c.min) << c.name;
    EXPECT_EQ(b.max(), c.max) << c.name;
  }

  Bounds a;
  a.SetMinMax({0, 0, 0}, {1, 1, 0});
  Bounds other;
  other.SetMinMax({4, -3, 0}, {5, -2, 0});
  // The boxes do not touch, so the result also spans the gap: y runs from the other's -3 to this
  // one's 1.
  a.Encapsulate(other);
  EXPECT_EQ(a.min(), Vector3(0, -3, 0));
  EXPECT_EQ(a.max(), Vector3(5, 1, 0));
}

TEST(Bounds, ContainsAndIntersectsIncludeFaces) {
  Bounds b;
  b.SetMinMax({0, 0, 0}, {2, 2, 0});
  EXPECT_TRUE(b.Contains({2, 2, 0}));
  EXPECT_TRUE(b.Contains({1, 1, 0}));
  EXPECT_FALSE(b.Contains({2.01f, 1, 0}));
  // The box has no depth, so only points at z = 0 are inside.
  EXPECT_FALSE(b.Contains({1, 1, 0.1f}));

  Bounds touching;
  touching.SetMinMax({2, 0, 0}, {3, 1, 0});
  Bounds apart;
  apart.SetMinMax({2.5f, 0, 0}, {3, 1, 0});
  EXPECT_TRUE(b.Intersects(touching));
  EXPECT_FALSE(b.Intersects(apart));
}

}  // namespace
