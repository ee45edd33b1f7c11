#pragma once
// SplittingTriangulation: ear clipping of the polygon, then each further point splits the
// triangle it falls in into three.

#include <span>
#include <vector>

#include "game/geometry/polygon_triangle.h"
#include "game/geometry/polyline_point.h"

class SplittingTriangulation {
 public:
  // A point inside no triangle (within a 1e-4 margin) is left out.
  static void TriangulatePolygon(std::span<const PolylinePoint> points, std::span<const PolygonVertex> polygonVertices,
                                 std::span<const PolygonVertex> otherVertices,
                                 std::vector<PolygonTriangle>& outTriangles, bool clockwise);
};
