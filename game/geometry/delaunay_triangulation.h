#pragma once
// FlippingEdgesTriangulation and ConstrainedDelaunayTriangulation: the splitting triangulation
// improved by Delaunay edge flips, and the same with the edges of a constraint path forced back
// into it afterwards.

#include <span>
#include <vector>

#include "game/geometry/polygon_triangle.h"
#include "game/geometry/polyline_point.h"

class FlippingEdgesTriangulation {
 public:
  static constexpr int kFlipRounds = 100000;

  // The polygon's vertices are clipped and the constraint vertices inserted (splitting), then
  // the diagonals are flipped until the triangulation is Delaunay.
  static void TriangulatePolygon(std::span<const PolylinePoint> points, std::span<const PolygonVertex> path,
                                 std::span<const PolygonVertex> constrains, std::vector<PolygonTriangle>& outTriangles,
                                 bool clockwise);
  // Flips until a round changes nothing; answers the rounds run. The triangles must all run
  // clockwise.
  static int FlipTriangles(std::span<const PolylinePoint> points, std::span<PolygonTriangle> triangles,
                           std::span<PolygonHalfEdge> halfEdges);
};

class ConstrainedDelaunayTriangulation {
 public:
  static constexpr int kRepairPasses = 100;
  static constexpr const char* kStuckMessage = "Stuck in infinite loop when fixing constrained edges";

  static void TriangulatePolygon(std::span<const PolylinePoint> points, std::span<const PolygonVertex> path,
                                 std::span<const PolygonVertex> constrainPath,
                                 std::vector<PolygonTriangle>& outTriangles, bool clockwise);
};
