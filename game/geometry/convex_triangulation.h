#pragma once
// ConvexTriangulation: the fan of a convex polygon from its first vertex.

#include <span>
#include <vector>

#include "game/geometry/polygon_triangle.h"

class ConvexTriangulation {
 public:
  // n - 2 triangles; clockwise gives (i + 2, i + 1, 0), otherwise (0, i + 1, i + 2).
  static std::vector<PolygonTriangle> TriangulatePoints(std::span<const PolygonVertex> vertices, bool clockwise);
  // The same, appended to a list the caller keeps (no allocation once it has room).
  static void TriangulatePoints(std::span<const PolygonVertex> vertices, std::vector<PolygonTriangle>& outTriangles,
                                bool clockwise);
};
