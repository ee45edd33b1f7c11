#pragma once
// EdgeIntersectionTriangulation: a sweep over the points sorted by x. Each new point joins every
// segment of the triangulation so far whose midpoint it sees, which triangulates the convex hull
// of the points. No path edge is enforced: a concave path is filled out to its hull.

#include <span>
#include <vector>

#include "game/geometry/polygon_triangle.h"
#include "game/geometry/polyline_point.h"

class EdgeIntersectionTriangulation {
 public:
  struct Segment {
    PolygonVertex v1, v2;
  };

  static constexpr size_t kSegmentLimit = 5001;

  // Needs at least three vertices; triangles are oriented by clockwise.
  static void TriangulatePolygon(std::span<const PolylinePoint> polygonPoints, std::span<const PolygonVertex> vertices,
                                 std::vector<PolygonTriangle>& outTriangles, bool clockwise);
};
