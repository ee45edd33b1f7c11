// Point-in-polygon with its tolerance band, triangles, circles and the rectangle helpers, far
// edges (sizes saturate at 32 bits) and mirrored transforms included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "game/core/math_utils.h"
#include "tests/support/expect_near.h"

using engine::Bounds;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Rect;
using engine::RectInt;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using SimpleRectInt = MathUtils::SimpleRectInt;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

const std::vector<Vector2> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Vector2> kSquare10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<Vector2> kDiamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

TEST(PointInsidePolygon, ToleranceBand) {
  struct Case {
    std::string name;
    const std::vector<Vector2>* outline;
    Vector2 point;
    float radius;
    int expected;
  };
  const std::vector<Vector2> onePoint = {{0.5f, 0.5f}};
  const std::vector<Case> cases = {
      {"centre", &kUnitSquare, {0.5f, 0.5f}, 0.01f, 1},
      {"outside", &kUnitSquare, {2, 0.5f}, 0.01f, -1},
      {"on the right edge", &kUnitSquare, {1, 0.5f}, 0.01f, 0},
      {"near a vertex (box of half size r)", &kUnitSquare, {0.005f, 0.005f}, 0.01f, 0},
      {"one point is never an area", &onePoint, {0.5f, 0.5f}, 0.01f, -1},
      {"centre, no tolerance", &kUnitSquare, {0.5f, 0.5f}, 0, 1},
      {"on an edge, no tolerance", &kUnitSquare, {1, 0.5f}, 0, 0},
      // 0.005 from the right edge, but the step tests edge length x distance = 10 x 0.005 = 0.05 > 0.01.
      {"near a long edge is still inside", &kSquare10, {9.995f, 5}, 0.01f, 1},
      {"within the band inside (10 x 0.0005)", &kSquare10, {9.9995f, 5}, 0.01f, 0},
      {"within the band outside", &kSquare10, {10.0005f, 5}, 0.01f, 0},
      {"on the flat bottom edge", &kSquare10, {0.5f, 0}, 0.01f, 0},
      // The ray toward +x passes through the vertex (1, 0): counted once.
      {"ray through a vertex", &kDiamond, {0, 0}, 0.001f, 1},
      {"beside the diamond at a vertex's height", &kDiamond, {-2, 0}, 0.001f, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MathUtils::PointInsidePolygon(*c.outline, c.point, {100, 100}, c.radius, false), c.expected) << c.name;
  EXPECT_EQ(MathUtils::PointInsidePolygon(std::vector<Vector2>{}, {0, 0}, {}, 0.01f, true), -1);
}

TEST(PointInsidePolygon, EitherWindingAndConcaveOutlines) {
  // An L shape, clockwise: the notch at (1.5, 1.5) is outside.
  const std::vector<Vector2> ell = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  EXPECT_EQ(MathUtils::PointInsidePolygon(ell, {0.5f, 1.5f}, {}, 0.001f, false), 1);
  EXPECT_EQ(MathUtils::PointInsidePolygon(ell, {1.5f, 0.5f}, {}, 0.001f, false), 1);
  EXPECT_EQ(MathUtils::PointInsidePolygon(ell, {1.5f, 1.5f}, {}, 0.001f, false), -1);
}

TEST(PointInsidePolygon, EdgeStepTogglesOnlyOnCrossing) {
  bool inside = false;
  // Edge going up to the right of the point: the ray crosses it.
  EXPECT_TRUE(MathUtils::EvalPointIntersection({0, 0.5f}, {1, 0}, {1, 1}, 0.01f, inside));
  EXPECT_TRUE(inside);
  // Edge to the left of the point: no crossing.
  EXPECT_TRUE(MathUtils::EvalPointIntersection({2, 0.5f}, {1, 0}, {1, 1}, 0.01f, inside));
  EXPECT_TRUE(inside);
  // On the edge: false, inside untouched.
  EXPECT_FALSE(MathUtils::EvalPointIntersection({1, 0.5f}, {1, 0}, {1, 1}, 0.01f, inside));
  EXPECT_TRUE(inside);
}

TEST(MathUtilsTriangles, PointInsideTriangle) {
  struct Case {
    std::string name;
    Vector2 a, b, c, point;
    float aMargin;
    bool inside;
  };
  const std::vector<Case> cases = {
      {"counter-clockwise", {0, 0}, {1, 0}, {0, 1}, {0.25f, 0.25f}, 0, true},
      {"clockwise", {0, 0}, {0, 1}, {1, 0}, {0.25f, 0.25f}, 0, true},
      {"outside", {0, 0}, {1, 0}, {0, 1}, {2, 2}, 0, false},
      {"past the edge opposite a", {0, 0}, {1, 0}, {0, 1}, {0.6f, 0.6f}, 0, false},
      // sA = cross(c - b, p - b) = cross((-1, 1), (-0.4, 0.6)) = -0.2: a margin of -0.3 moves that edge out.
      {"a's margin widens the edge opposite a", {0, 0}, {1, 0}, {0, 1}, {0.6f, 0.6f}, -0.3f, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MathUtils::PointInsideTriangle(c.a, c.b, c.c, c.point, c.aMargin, 0, 0), c.inside) << c.name;
}

TEST(MathUtilsTriangles, AreaClosestPointAndCircumcircle) {
  EXPECT_FLOAT_EQ(MathUtils::TriangleSignedArea({0, 0}, {1, 0}, {0, 1}), -1);
  EXPECT_FLOAT_EQ(MathUtils::TriangleSignedArea({0, 0}, {0, 1}, {1, 0}), 1);
  EXPECT_FLOAT_EQ(MathUtils::TriangleSignedArea({0, 0}, {4, 0}, {0, 3}), -12);  // twice the area 6, counter-clockwise

  ExpectNear(MathUtils::ClosestPointOnTriangle({0, 0}, {1, 0}, {0, 1}, {0.2f, 0.3f}), {0.2f, 0.3f});
  ExpectNear(MathUtils::ClosestPointOnTriangle({0, 0}, {1, 0}, {0, 1}, {2, 2}), {0.5f, 0.5f});
  ExpectNear(MathUtils::ClosestPointOnTriangle({0, 0}, {1, 0}, {0, 1}, {0.5f, -3}), {0.5f, 0});
  ExpectNear(MathUtils::ClosestPointOnTriangle({0, 0}, {1, 0}, {0, 1}, {-2, 0.5f}), {0, 0.5f});

  // Circumcircle of the CCW triangle (0,0), (1,0), (0,1): centre (0.5, 0.5), through (1, 1).
  EXPECT_GT(MathUtils::IsPointInsideOutsideOrOnTriangleUsingCircle({0, 0}, {1, 0}, {0, 1}, {0.5f, 0.5f}), 0);
  EXPECT_FLOAT_EQ(MathUtils::IsPointInsideOutsideOrOnTriangleUsingCircle({0, 0}, {1, 0}, {0, 1}, {1, 1}), 0);
  EXPECT_LT(MathUtils::IsPointInsideOutsideOrOnTriangleUsingCircle({0, 0}, {1, 0}, {0, 1}, {2, 2}), 0);
  EXPECT_LT(MathUtils::IsPointInsideOutsideOrOnTriangleUsingCircle({0, 0}, {0, 1}, {1, 0}, {0.5f, 0.5f}), 0);
}

TEST(MathUtilsCircles, InsideAndClosest) {
  struct Case {
    Vector2 position;
    bool inside;
  };
  const std::vector<Case> cases = {
      {{1, 0}, true},  // on the boundary
      {{0.8f, 0.8f}, false},  // 1.28 > 1
      {{0.6f, 0.6f}, true},  // 0.72
      {{0, -1.01f}, false},  {{0.5f, 0.5f}, true},  // |dx| + |dy| = 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(MathUtils::IsPointInsideCircle({0, 0}, 1, c.position), c.inside) << c.position.x << "," << c.position.y;
  EXPECT_TRUE(MathUtils::IsPointInsideCircle({5, 5}, 2, {6, 6.5f}));

  ExpectNear(MathUtils::ClosestPointOnCircle({0, 0}, 1, {3, 4}), {0.6f, 0.8f});
  ExpectNear(MathUtils::ClosestPointOnCircle({0, 0}, 1, {0.3f, 0.4f}), {0.3f, 0.4f});
  ExpectNear(MathUtils::ClosestPointOnCircle({1, 1}, 2, {1, 11}), {1, 3});
}

TEST(SimpleRectInt, EdgesAndContainment) {
  // (2, 3) of size (-2, 4): normalised edges x 0..2, y 3..7.
  SimpleRectInt r(RectInt(2, 3, -2, 4));
  EXPECT_EQ(r, SimpleRectInt(0, 2, 3, 7));
  EXPECT_EQ(r.width(), 2);
  EXPECT_EQ(r.height(), 4);
  EXPECT_EQ(r.size(), Vector2Int(2, 4));
  ExpectNear(r.center(), {1, 5});
  struct Case {
    Vector2Int cell;
    bool inside;
  };
  const std::vector<Case> cells = {{{0, 3}, true}, {{1, 6}, true}, {{2, 3}, false}, {{1, 7}, false}};
  for (const auto& c : cells) {
    EXPECT_EQ(r.Contains(c.cell), c.inside) << c.cell.x << "," << c.cell.y;
    EXPECT_EQ(r.Contains(Vector2(float(c.cell.x), float(c.cell.y))), c.inside);
  }
  EXPECT_TRUE(r.Contains(Vector2(1.99f, 6.99f)));
  EXPECT_FALSE(SimpleRectInt(3, 1, 0, 5).Contains(Vector2Int(2, 2)));  // xMax below xMin holds nothing
  EXPECT_EQ(SimpleRectInt(3, 1, 0, 5).width(), -2);

  SimpleRectInt moved;
  moved.SetMin({-1, -2});
  moved.SetMax({4, 5});
  EXPECT_EQ(moved, SimpleRectInt(-1, 4, -2, 5));
}

TEST(MathUtilsRects, OverlapsIsOpen) {
  EXPECT_FALSE(MathUtils::Overlaps(Rect(0, 0, 1, 1), SimpleRectInt(1, 2, 0, 1)));  // edges touch
  EXPECT_TRUE(MathUtils::Overlaps(Rect(0, 0, 1, 1), SimpleRectInt(0, 1, 0, 1)));
  EXPECT_TRUE(MathUtils::Overlaps(Rect(0.5f, 0.5f, 1, 1), SimpleRectInt(1, 2, 1, 2)));
  EXPECT_FALSE(MathUtils::Overlaps(Rect(0, 0, 1, 1), SimpleRectInt(0, 1, 1, 2)));
}

TEST(MathUtilsRects, SetMinMaxAndEncapsulate) {
  Rect r(5, 5, 1, 1);
  MathUtils::SetMinMax(r, Vector2(-1, -2), Vector2(3, 4));
  EXPECT_EQ(r, Rect(-1, -2, 4, 6));
  MathUtils::SetMinMax(r, 0, 0, 1, 2);
  EXPECT_EQ(r, Rect(0, 0, 1, 2));
  RectInt ri(5, 5, 1, 1);
  MathUtils::SetMinMax(ri, -1, -2, 3, 4);
  EXPECT_EQ(ri, RectInt(-1, -2, 4, 6));

  struct Case {
    std::string name;
    Rect start;
    Vector2 point;
    Rect expected;
  };
  const std::vector<Case> cases = {
      {"point beyond both maxima", {0, 0, 1, 1}, {3, 2}, {0, 0, 3, 2}},
      {"point below one minimum", {0, 0, 1, 1}, {3, -2}, {0, -2, 3, 3}},
      {"point inside", {0, 0, 4, 4}, {1, 1}, {0, 0, 4, 4}},
  };
  for (const auto& c : cases) {
    Rect a = c.start, b = c.start;
    MathUtils::Encapsulate(a, c.point);
    MathUtils::Encapsulate(b, c.point.x, c.point.y);
    EXPECT_EQ(a, c.expected) << c.name;
    EXPECT_EQ(b, c.expected) << c.name;
  }
  Rect both(0, 0, 1, 1);
  MathUtils::Encapsulate(both, Rect(-1, -1, 0.5f, 0.5f));
  EXPECT_EQ(both, Rect(-1, -1, 2, 2));

  RectInt cells(0, 0, 1, 1);
  MathUtils::Encapsulate(cells, 5, 5);
  EXPECT_EQ(cells, RectInt(0, 0, 5, 5));
  MathUtils::Encapsulate(cells, RectInt(5, 5, 1, 1));  // its exclusive maximum corner (6, 6) too
  EXPECT_EQ(cells, RectInt(0, 0, 6, 6));
  MathUtils::Encapsulate(cells, RectInt(-2, 1, 1, 1));
  EXPECT_EQ(cells, RectInt(-2, 0, 8, 6));
}

TEST(MathUtilsRects, Expand) {
  struct Case {
    Vector2 direction;
    Rect expected;
  };
  const std::vector<Case> cases = {
      {{-1, 3}, {-1, 0, 3, 5}},  // x: the minimum edge moves left; y: the height grows
      {{2, -0.5f}, {0, -0.5f, 4, 2.5f}},
      {{0, 0}, {0, 0, 2, 2}},
  };
  for (const auto& c : cases) {
    Rect r(0, 0, 2, 2);
    MathUtils::Expand(r, c.direction);
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(MathUtils::Expand(Rect(0, 0, 2, 2), c.direction.x, c.direction.y), c.expected);
  }
}

TEST(MathUtilsRects, RotateAndTransform) {
  ExpectNear(MathUtils::Rotate(Rect(0, 0, 2, 2), engine::Mathf::kPi / 2), Rect(0, 0, 2, 2), "quarter turn");
  const float s = std::sqrt(2.0f);
  ExpectNear(MathUtils::Rotate(Rect(0, 0, 2, 2), engine::Mathf::kPi / 4), Rect(1 - s, 1 - s, 2 * s, 2 * s),
             "45 degrees");
  // A 4 x 2 rectangle turned a quarter about its centre (2, 1) becomes 2 x 4.
  ExpectNear(MathUtils::Rotate(Rect(0, 0, 4, 2), engine::Mathf::kPi / 2), Rect(1, -1, 2, 4), "quarter turn, wide");

  // Corners (0,0), (0,1), (2,1), (2,0) turned a quarter: (0,0), (-1,0), (-1,2), (0,2); moved by
  // (5, 5); the scale of 3 is not applied.
  Matrix4x4 m = Matrix4x4::TRS({5, 5, 0}, Quaternion::AboutZ(90), {3, 3, 1});
  ExpectNear(MathUtils::Transformed(Rect(0, 0, 2, 1), m), Rect(4, 5, 1, 2));
  ExpectNear(MathUtils::Transformed(m, Rect(0, 0, 2, 1)), Rect(4, 5, 1, 2));
  ExpectNear(MathUtils::Transformed(Rect(1, 2, 3, 4), Matrix4x4::identity()), Rect(1, 2, 3, 4));
}

TEST(MathUtilsRects, Conversions) {
  EXPECT_EQ(MathUtils::RectIntToRect(RectInt(1, 2, 3, 4)), Rect(1, 2, 3, 4));
  EXPECT_TRUE(MathUtils::Contains(RectInt(2, 3, -2, 4), Vector2(1.5f, 6.5f)));
  EXPECT_FALSE(MathUtils::Contains(RectInt(2, 3, -2, 4), Vector2(2, 4)));

  Bounds b(Vector3(1, 2, 3), Vector3(4, 6, 8));
  EXPECT_EQ(MathUtils::BoundsToRect(b), Rect(-1, -1, 4, 6));
  Bounds fromRect = MathUtils::RectToBounds(Rect(0, 0, 2, 4));
  EXPECT_EQ(fromRect.center, Vector3(1, 2, 0));
  EXPECT_EQ(fromRect.size(), Vector3(2, 4, 0));
  Bounds fromCells = MathUtils::RectIntToBounds(RectInt(1, 1, 3, 2));
  EXPECT_EQ(fromCells.center, Vector3(2.5f, 2, 0));
  EXPECT_EQ(fromCells.size(), Vector3(3, 2, 0));
}

TEST(MathUtilsIntegersExtreme, SimpleRectIntSizesOfFarEdges) {
  struct Case {
    std::string name;
    SimpleRectInt rect;
    int32_t width, height;
    Vector2 center;
  };
  const std::vector<Case> cases = {
      // Width 2^31 - 1 - (-2^31) = 2^32 - 1: saturates at 2^31 - 1. Centre -0.5, which floats of
      // this size cannot tell from 0 (their spacing at 2^31 is 256).
      {"the whole range", SimpleRectInt(kMin, kMax, kMin, kMax), kMax, kMax, {-0.5f, -0.5f}},
      // An inverted rectangle (nothing inside yet, as when gathering edges): -(2^32 - 1) saturates
      // at -2^31 and stays negative.
      {"inverted across the range", SimpleRectInt(kMax, kMin, kMax, kMin), kMin, kMin, {-0.5f, -0.5f}},
      {"ordinary", SimpleRectInt(-3, 5, 2, 3), 8, 1, {1, 2.5f}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.rect.width(), c.width) << c.name;
    EXPECT_EQ(c.rect.height(), c.height) << c.name;
    EXPECT_EQ(c.rect.size(), Vector2Int(c.width, c.height)) << c.name;
    ExpectNear(c.rect.center(), c.center, c.name, 1.0f);
  }
}

TEST(MathUtilsRectsExtreme, TransformedIgnoresAMirrorLikeAnyScale) {
  // Corners (0,0), (0,1), (2,1), (2,0) turned a quarter: (0,0), (-1,0), (-1,2), (0,2); moved by
  // (5, 5): x 4..5, y 5..7. The scale is not applied, and a negative scale (a flipped object) is
  // scale too: the quarter turn must survive it.
  const Rect expected(4, 5, 1, 2);
  for (Vector2 scale : {Vector2(3, 3), Vector2(-3, 3), Vector2(-1, 1)}) {
    Rect r = MathUtils::Transformed(Rect(0, 0, 2, 1),
                                    Matrix4x4::TRS({5, 5, 0}, Quaternion::AboutZ(90), {scale.x, scale.y, 1}));
    ExpectNear(r, expected, std::to_string(scale.x));
  }
}

}  // namespace

// The row test answers as the full test does for every point of a row, over outlines made like
// folded paper: grid corners, half cells, diagonal and shallow cuts, slivers.
TEST(PointInsidePolygon, TheRowTestAgreesWithTheFullTest) {
  const std::vector<std::vector<Vector2>> outlines = {
      kSquare10,
      kDiamond,
      {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}},
      {{0, 0}, {6, 0}, {6, 3.5f}, {2.5f, 7}, {0, 7}},
      {{0, 0}, {3, 0}, {3, 2}, {5, 2}, {5, 0}, {8, 0}, {8, 8}, {4, 4}, {0, 8}},
      {{1, 1}, {1.2f, 1}, {1.2f, 9}, {1, 9}},  // a sliver thinner than the tolerance
      {{0, 1}, {10, 0.6f}, {10, 3}, {0, 3}},  // a shallow cut, its line reaching far past its ends
      {{0, 0}, {1, 0}},  // degenerate
  };
  MathUtils::RowPointTest row;
  int tested = 0;
  for (size_t o = 0; o < outlines.size(); ++o) {
    const std::vector<Vector2>& outline = outlines[o];
    // Far enough out for the shallow cut's reach, on a grid that lands on its line.
    Vector2 lo = outline[0], hi = lo;
    for (Vector2 p : outline) lo = Vector2::Min(lo, p), hi = Vector2::Max(hi, p);
    for (float radius : {0.0f, 0.001f, 0.4f})
      for (float y = lo.y - 2; y <= hi.y + 2; y += 0.05f) {
        row.Begin(outline, y, radius);
        for (float x = lo.x - 12; x <= hi.x + 12; x += 0.25f) {
          const int full = MathUtils::PointInsidePolygon(outline, {x, y}, {}, radius, false);
          ASSERT_EQ(row.Test({x, y}), full) << "outline " << o << " at (" << x << ", " << y << ") radius " << radius;
          ++tested;
        }
      }
  }
  EXPECT_GT(tested, 1000);
}
