// Every triangulator over one table of polygons (convex, concave, comb, spiral, nearly collinear
// corners, repeated points; both windings), each checked for count, area, winding and
// coverage where it claims to triangulate; then what each method does beyond the table.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/log.h"
#include "game/geometry/convex_triangulation.h"
#include "game/geometry/delaunay_triangulation.h"
#include "game/geometry/ear_clipping_triangulation.h"
#include "game/geometry/edge_intersection_triangulation.h"
#include "game/geometry/splitting_triangulation.h"
#include "tests/game/geometry/geometry_test_support.h"

using namespace geometry_test;

namespace {

using Triangulate = std::function<void(const Path&, std::vector<PolygonTriangle>&, bool)>;

// The triangulators take corners as indices into the point list; this names every point once, in
// path order, so triangle indices can be looked up directly in the path.
std::vector<PolygonVertex> AllVertices(const Path& path) {
  std::vector<PolygonVertex> v;
  for (int i = 0; i < int(path.size()); ++i) v.emplace_back(i);
  return v;
}

struct Method {
  const char* name;
  bool convexOnly;  // claims to triangulate only convex polygons
  Triangulate run;
  // The fan always runs counter-clockwise: (i + 2, i + 1, 0) for a clockwise path.
  Winding winding = Winding::AsPolygon;
};

// The lambdas bring the different signatures down to one, so a method added here runs over every
// shape in both windings. The empty braces stand for the interior points or constraint edges,
// which have tests of their own. EdgeIntersection counts as convex only because it fills the hull
// of the points, whatever the path does.
const Method kMethods[] = {
    {"FastConvex", true,
     [](const Path& p, std::vector<PolygonTriangle>& out, bool cw) {
       ConvexTriangulation::TriangulatePoints(AllVertices(p), out, cw);
     },
     Winding::CounterClockwise},
    {"EarClipping", false,
     [](const Path& p, std::vector<PolygonTriangle>& out, bool cw) {
       EarClippingTriangulation::TriangulatePolygon(p, AllVertices(p), out, cw);
     }},
    {"Splitting", false,
     [](const Path& p, std::vector<PolygonTriangle>& out, bool cw) {
       SplittingTriangulation::TriangulatePolygon(p, AllVertices(p), {}, out, cw);
     }},
    {"EdgeIntersection", true,
     [](const Path& p, std::vector<PolygonTriangle>& out, bool cw) {
       EdgeIntersectionTriangulation::TriangulatePolygon(p, AllVertices(p), out, cw);
     }},
    {"FlippingEdges", false,
     [](const Path& p, std::vector<PolygonTriangle>& out, bool cw) {
       FlippingEdgesTriangulation::TriangulatePolygon(p, AllVertices(p), {}, out, cw);
     }},
    {"ConstrainedDelaunay", false,
     [](const Path& p, std::vector<PolygonTriangle>& out, bool cw) {
       ConstrainedDelaunayTriangulation::TriangulatePolygon(p, AllVertices(p), {}, out, cw);
     }},
};

struct Shape {
  const char* name;
  // The main test asserts this winding, so a clockwise path added to the table stops it.
  Path path;  // counter-clockwise
  // False also for "duplicates", although its outline is a square: a fan over a repeated point
  // would contain zero-area triangles, so the convex-only methods get just the finite check there.
  bool convex;
};

std::vector<Shape> Shapes() {
  return {
      {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true},
      {"hexagon", Regular(6, 5), true},
      {"circle of 64", Regular(64, 10), true},
      {"star", Star(5, 5, 2), false},
      {"comb", Comb(), false},
      {"spiral", Spiral(), false},
      {"nearly collinear", NearlyCollinear(), false},
      {"duplicates", WithDuplicates(), false},
  };
}

class TriangulationTest : public ::testing::Test {
 protected:
  // Some tests provoke warnings on purpose. The console is silenced while m_Log is what the tests
  // query for messages.
  void SetUp() override { engine::Log::SetConsoleEnabled(false); }
  void TearDown() override { engine::Log::SetConsoleEnabled(true); }
  engine::LogCapture m_Log;
};

TEST_F(TriangulationTest, EveryMethodCoversEveryPolygonItClaims) {
  for (const Shape& shape : Shapes()) {
    for (bool reverse : {false, true}) {
      const Path path = reverse ? Reversed(shape.path) : shape.path;
      // A positive signed area means clockwise here, and the methods have to be told the winding.
      // The assertion below stops the test if a shape breaks that convention, before wrong flags
      // cause misleading failures.
      const bool clockwise = GeometryUtils::PolygonSignedArea(path) > 0;
      ASSERT_EQ(clockwise, reverse) << shape.name;
      for (const Method& method : kMethods) {
        const std::string label = std::string(method.name) + " on " + shape.name + (reverse ? " (cw)" : " (ccw)");
        std::vector<PolygonTriangle> triangles;
        method.run(path, triangles, clockwise);
        std::vector<Triangle> t = ToTriangles(path, triangles);
        if (method.convexOnly && !shape.convex) {
          // Not a triangulation of this polygon, but still sound triangles.
          for (const Triangle& tri : t) EXPECT_TRUE(std::isfinite(Area2(tri.a, tri.b, tri.c))) << label;
          continue;
        }
        // A simple polygon with n corners splits into n - 2 triangles. Repeated points don't
        // count: "duplicates" lists 10 points but has 5 distinct corners, so 3 triangles are
        // expected, with the point halfway along the edge still counted as a corner.
        ExpectCovers(path, t, DistinctCorners(path) - 2, method.winding, label);
      }
    }
  }
  // Checked once after all runs, so it also covers the convex-only methods on concave shapes: they
  // may cover the wrong area, but not log a warning or error.
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning), 0u);
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(TriangulationTest, TheFanAndTheSquare) {
  const Path square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Every fan triangle shares corner 0: (0, i + 1, i + 2) for a counter-clockwise path, and the
  // same corners in reverse for a clockwise one. Fewer than three vertices give an empty list.
  auto fan = ConvexTriangulation::TriangulatePoints(AllVertices(square), false);
  ASSERT_EQ(fan.size(), 2u);
  auto indices = [](const PolygonTriangle& t) { return std::vector<int>{t.v1.index, t.v2.index, t.v3.index}; };
  EXPECT_EQ(indices(fan[0]), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(indices(fan[1]), (std::vector<int>{0, 2, 3}));
  auto clockwiseFan = ConvexTriangulation::TriangulatePoints(AllVertices(square), true);
  EXPECT_EQ(indices(clockwiseFan[0]), (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(ConvexTriangulation::TriangulatePoints(AllVertices(Path{{0, 0}, {1, 0}}), false).empty());

  std::vector<PolygonTriangle> clipped;
  EarClippingTriangulation::TriangulatePolygon(square, AllVertices(square), clipped, false);
  EXPECT_EQ(clipped.size(), 2u);
}

TEST_F(TriangulationTest, ACollinearCornerIsReflex) {
  using RS = EarClippingTriangulation::ReflexState;
  // Straight corners count as reflex under either winding, so they are not taken for ears, which
  // would be flat triangles. The other cases show that the answer depends on the turn and the
  // stated winding together: a left turn is convex only counter-clockwise, a right turn only
  // clockwise.
  EXPECT_EQ(EarClippingTriangulation::GetReflexState({0, 0}, {1, 0}, {2, 0}, false), RS::Reflex);
  EXPECT_EQ(EarClippingTriangulation::GetReflexState({0, 0}, {1, 0}, {2, 0}, true), RS::Reflex);
  EXPECT_EQ(EarClippingTriangulation::GetReflexState({0, 0}, {1, 0}, {1, 1}, false), RS::Convex);
  EXPECT_EQ(EarClippingTriangulation::GetReflexState({0, 0}, {1, 0}, {1, 1}, true), RS::Reflex);
  EXPECT_EQ(EarClippingTriangulation::GetReflexState({1, 1}, {1, 0}, {0, 0}, true), RS::Convex);
}

TEST_F(TriangulationTest, APathWithNoEarWarnsAndKeepsWhatWasClipped) {
  // Told the wrong winding, every corner of a square reads as reflex: no ear at all.
  const Path square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  std::vector<PolygonTriangle> triangles;
  EarClippingTriangulation::TriangulatePolygon(square, AllVertices(square), triangles, true);
  EXPECT_TRUE(m_Log.Contains(EarClippingTriangulation::kNoEarMessage, engine::LogLevel::Warning));
  // The search fails before the first ear is cut, so here there is nothing to keep.
  EXPECT_TRUE(triangles.empty());
}

TEST_F(TriangulationTest, SplittingInsertsInteriorPointsAndIgnoresOutsideOnes) {
  // Points 0 to 3 are the outline, 4 and 5 lie inside it, and 6 at (9, 9) lies outside.
  Path points{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 2}, {3, 0.5f}, {9, 9}};
  std::vector<PolygonVertex> outer{PolygonVertex(0), PolygonVertex(1), PolygonVertex(2), PolygonVertex(3)};
  std::vector<PolygonVertex> inner{PolygonVertex(4), PolygonVertex(5), PolygonVertex(6)};
  for (bool reverse : {false, true}) {
    // Only the order of the outline indices is reversed. The point list stays put, so index 6 is
    // the outside point in both rounds.
    std::vector<PolygonVertex> o = outer;
    if (reverse) std::reverse(o.begin(), o.end());
    Path outline;
    for (const PolygonVertex& v : o) outline.push_back(points[size_t(v.index)]);
    const bool clockwise = GeometryUtils::PolygonSignedArea(outline) > 0;
    std::vector<PolygonTriangle> triangles;
    SplittingTriangulation::TriangulatePolygon(points, o, inner, triangles, clockwise);
    // Two clipped triangles; each inside point makes one into three: 2 + 2 + 2.
    ExpectCovers(outline, ToTriangles(points, triangles), 6, Winding::AsPolygon, reverse ? "cw" : "ccw");
    for (const PolygonTriangle& t : triangles) {
      EXPECT_NE(t.v1.index, 6);
      EXPECT_NE(t.v2.index, 6);
      EXPECT_NE(t.v3.index, 6);
    }
  }
}

TEST_F(TriangulationTest, FlippingMakesTheTriangulationDelaunay) {
  // A long thin quadrilateral whose clipped diagonal is the long one.
  const Path quad{{0, 0}, {5, -1}, {10, 0}, {5, 1}};
  std::vector<PolygonTriangle> triangles;
  // With the long diagonal, the circle through (0, 0), (5, -1) and (10, 0) has centre (5, 12) and
  // radius 13. Corner (5, 1) is 11 from that centre, so inside it, and the edge must flip. With
  // the short diagonal, the circle through (0, 0), (5, -1) and (5, 1) has centre (2.6, 0) and
  // radius 2.6, which leaves (10, 0) outside.
  FlippingEdgesTriangulation::TriangulatePolygon(quad, AllVertices(quad), {}, triangles, false);
  ExpectCovers(quad, ToTriangles(quad, triangles), 2, Winding::AsPolygon, "thin quad");
  // After the flip the diagonal is the short one, (5, -1) to (5, 1).
  for (const PolygonTriangle& t : triangles) {
    bool hasBottom = t.v1.index == 1 || t.v2.index == 1 || t.v3.index == 1;
    bool hasTop = t.v1.index == 3 || t.v2.index == 3 || t.v3.index == 3;
    EXPECT_TRUE(hasBottom && hasTop);
  }
}

TEST_F(TriangulationTest, CornersOnOneCircleDoNotFlipForever) {
  // Every quadrilateral of a regular polygon is cocircular: no flip improves anything.
  for (int corners : {8, 32, 256}) {
    // In floats the corners lie only nearly on the circle, so rounding could make a flip and its
    // reverse both look like improvements.
    const Path circle = Regular(corners, 10);
    std::vector<PolygonTriangle> triangles;
    EarClippingTriangulation::TriangulatePolygon(circle, AllVertices(circle), triangles, false);
    // The triangles are oriented first, then turned into half-edges, then flipped, as each step
    // works on the result of the one before. Orienting may leave them wound differently from the
    // path, hence Winding::Any below.
    GeometryUtils::OrientTriangles(circle, triangles, true);
    std::vector<PolygonHalfEdge> halfEdges;
    GeometryUtils::TransformFromTriangleToHalfEdge(circle, triangles, halfEdges);
    // The bound is the same for 8 corners as for 256: the returned count must not grow with the
    // polygon.
    EXPECT_LE(FlippingEdgesTriangulation::FlipTriangles(circle, triangles, halfEdges), 2) << corners;
    ExpectCovers(circle, ToTriangles(circle, triangles), corners - 2, Winding::Any, std::to_string(corners));
  }
}

// Direction is ignored, because the two triangles sharing an edge run along it in opposite
// directions. The modulo closes each triangle from its third corner back to its first.
bool HasEdge(const std::vector<PolygonTriangle>& triangles, int a, int b) {
  for (const PolygonTriangle& t : triangles) {
    int v[3] = {t.v1.index, t.v2.index, t.v3.index};
    for (int k = 0; k < 3; ++k)
      if ((v[k] == a && v[(k + 1) % 3] == b) || (v[k] == b && v[(k + 1) % 3] == a)) return true;
  }
  return false;
}

TEST_F(TriangulationTest, ConstrainedDelaunayPutsTheConstraintEdgesIn) {
  // A square with a diamond inside it: the diamond's edges must be edges of the result.
  Path points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 1.5f}, {8.5f, 5}, {5, 8.5f}, {1.5f, 5}};
  std::vector<PolygonVertex> outer{PolygonVertex(0), PolygonVertex(1), PolygonVertex(2), PolygonVertex(3)};
  std::vector<PolygonVertex> diamond{PolygonVertex(4), PolygonVertex(5), PolygonVertex(6), PolygonVertex(7)};
  std::vector<PolygonTriangle> triangles;
  ConstrainedDelaunayTriangulation::TriangulatePolygon(points, outer, diamond, triangles, false);
  const Path square(points.begin(), points.begin() + 4);
  // Eight points with four of them on the hull give 2 * 8 - 4 - 2 = 10 triangles. Coverage is
  // measured against the square alone, since the diamond is a constraint and not a hole.
  ExpectCovers(square, ToTriangles(points, triangles), 10, Winding::AsPolygon, "square with diamond");
  // The modulo closes the ring: i = 3 checks edge 7 to 4.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(HasEdge(triangles, 4 + i, 4 + (i + 1) % 4)) << "diamond edge " << i;
  EXPECT_FALSE(m_Log.Contains(ConstrainedDelaunayTriangulation::kStuckMessage));
}

TEST_F(TriangulationTest, TheSweepFillsTheHullOfAllPoints) {
  // The sweep enforces no path edge: a concave path comes out as its convex hull.
  const Path arrow{{0, 0}, {4, 2}, {0, 4}, {1, 2}};
  std::vector<PolygonTriangle> triangles;
  EdgeIntersectionTriangulation::TriangulatePolygon(arrow, AllVertices(arrow), triangles, false);
  // The hull is the triangle of the three outer points; the notch point inside it splits it.
  const Path hull{{0, 0}, {4, 2}, {0, 4}};
  // Triangle indices refer to arrow, so positions are looked up there, while coverage is measured
  // against the hull. Four points with three on the hull give 2 * 4 - 3 - 2 = 3 triangles.
  ExpectCovers(hull, ToTriangles(arrow, triangles), 3, Winding::AsPolygon, "arrow hull");
}

TEST_F(TriangulationTest, QuadrilateralConvexity) {
  // Clockwise corners a, b, c and d across the diagonal a-c.
  EXPECT_TRUE(GeometryUtils::IsQuadrilateralConvex({0, 1}, {1, 1}, {1, 0}, {0, 0}, true));
  // Moving d to (-1, 1.5) makes the path d, a, b turn left at a. In a clockwise quadrilateral that
  // is a reflex corner, so the diagonal a-c could not be swapped for b-d.
  EXPECT_FALSE(GeometryUtils::IsQuadrilateralConvex({0, 1}, {1, 1}, {1, 0}, {-1, 1.5f}, true));
}

}  // namespace
