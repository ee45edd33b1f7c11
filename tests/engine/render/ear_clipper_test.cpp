// Ear clipping: n - 2 counter-clockwise triangles that cover exactly the polygon.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/math/mathf.h"
#include "engine/render/ear_clipper.h"
#include "tests/engine/render/triangle_math.h"

namespace engine {
namespace {

using test::InOutline;
using test::TriangleArea2;

std::vector<Vector2> Star(int points, float outer, float inner) {
  std::vector<Vector2> v;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 == 0 ? outer : inner;
    float a = float(i) * engine::Mathf::kPi / float(points) + 0.3f;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}

std::vector<Vector2> Reversed(std::vector<Vector2> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

struct PolygonCase {
  const char* name;
  std::vector<Vector2> outline;
  double area;  // worked out by hand; -1 for the outline's shoelace sum
};

// Corners on one circle, so close together that neighbours are nearly collinear.
std::vector<Vector2> Circle(int points, float radius) {
  std::vector<Vector2> v;
  for (int i = 0; i < points; ++i) {
    float a = 2 * engine::Mathf::kPi * float(i) / float(points);
    v.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return v;
}

// A square of side 4 with three straight points on each edge.
std::vector<Vector2> SquareWithStraightPoints() {
  std::vector<Vector2> v;
  const Vector2 corners[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) v.push_back(corners[c] + (corners[(c + 1) % 4] - corners[c]) * (float(k) / 4.0f));
  return v;
}

std::vector<PolygonCase> Cases() {
  std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  std::vector<Vector2> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  std::vector<Vector2> comb = {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1},
                               {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  return {
      {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 6.0},  // 4 * 3 / 2
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4.0},
      {"L", l, 3.0},  // 2 * 2 minus the 1 x 1 corner
      {"L clockwise", Reversed(l), 3.0},
      {"U", u, 7.0},  // 3 * 3 minus the 1 x 2 notch
      {"U clockwise", Reversed(u), 7.0},
      {"comb", comb, 8.0},  // 5 x 1 base and three 1 x 1 teeth
      // Ten triangles from the centre, each R r sin(36 deg) / 2: 5 R r sin(36 deg) with R = 2, r = 1.
      {"star", Star(5, 2, 1), 10.0 * std::sin(std::numbers::pi / 5)},
      // A point in the middle of an edge changes nothing but the count.
      {"square with a straight point", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4.0},
      // The reflex vertex (1, 1) touches the diagonal (0, 0)-(2, 2), which must not be cut.
      {"arrow", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}}, 3.0},  // 4 minus the 2 x 1 notch triangle
      // Straight points everywhere: none may be dropped, every one is a corner of some triangle.
      {"square with straight points on every edge", SquareWithStraightPoints(), 16.0},
      {"square with straight points, clockwise", Reversed(SquareWithStraightPoints()), 16.0},
      // The corners are rounded to floats: their area is the outline's own (the shoelace sum).
      {"64 corners on a circle", Circle(64, 10), -1},
      {"256 corners on a circle", Circle(256, 10), -1},
  };
}

TEST(EarClipperTest, ConcaveAndConvexOutlinesGiveNMinus2TrianglesCoveringTheArea) {
  EarClipper clipper;
  for (const PolygonCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> indices;
    ASSERT_TRUE(clipper.Triangulate(c.outline, indices));
    ASSERT_EQ(indices.size(), (c.outline.size() - 2) * 3);
    double covered = 0;
    for (size_t i = 0; i < indices.size(); i += 3) {
      Vector2 a = c.outline[indices[i]], b = c.outline[indices[i + 1]], t = c.outline[indices[i + 2]];
      double area2 = TriangleArea2(a, b, t);
      EXPECT_GE(area2, 0) << "triangle " << i / 3 << " is clockwise";
      covered += area2 / 2;
      if (area2 > 1e-9) {
        Vector2 centroid = (a + b + t) / 3.0f;
        EXPECT_TRUE(InOutline(c.outline, centroid)) << "triangle " << i / 3 << " lies outside";
      }
    }
    // Triangles inside the outline that add up to its area cover it without overlap.
    EXPECT_NEAR(covered, c.area >= 0 ? c.area : std::fabs(EarClipper::SignedArea2(c.outline)) / 2, 1e-4);
  }
}

TEST(EarClipperTest, IndicesAreOffsetAndAppended) {
  EarClipper clipper;
  std::vector<uint32_t> indices = {99};
  std::vector<Vector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ASSERT_TRUE(clipper.Triangulate(square, indices, 10));
  ASSERT_EQ(indices.size(), 7u);
  EXPECT_EQ(indices[0], 99u);
  for (size_t i = 1; i < indices.size(); ++i) {
    EXPECT_GE(indices[i], 10u);
    EXPECT_LT(indices[i], 14u);
  }
}

TEST(EarClipperTest, UnusableOutlinesAppendNothing) {
  EarClipper clipper;
  const std::vector<std::vector<Vector2>> bad = {
      {},
      {{0, 0}, {1, 1}},
      {{0, 0}, {1, 0}, {NAN, 1}},
      {{0, 0}, {INFINITY, 0}, {1, 1}},
  };
  for (const auto& outline : bad) {
    std::vector<uint32_t> indices;
    EXPECT_FALSE(clipper.Triangulate(outline, indices));
    EXPECT_TRUE(indices.empty());
  }
}

TEST(EarClipperTest, SelfCrossingOutlineEndsAndSaysSo) {
  EarClipper clipper;
  std::vector<uint32_t> indices;
  // A figure eight crossing itself twice: there is no valid ear-cutting of it.
  std::vector<Vector2> crossing = {{0, 0}, {3, 3}, {3, 0}, {0, 3}, {1, 0}, {2, 3}};
  EXPECT_FALSE(clipper.Triangulate(crossing, indices));
  EXPECT_EQ(indices.size(), (crossing.size() - 2) * 3);
}

TEST(EarClipperTest, SignedAreaFollowsTheWinding) {
  std::vector<Vector2> ccw = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
  EXPECT_DOUBLE_EQ(EarClipper::SignedArea2(ccw), 12.0);  // twice 2 * 3
  EXPECT_DOUBLE_EQ(EarClipper::SignedArea2(Reversed(ccw)), -12.0);
}

}  // namespace
}  // namespace engine
