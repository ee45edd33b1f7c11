/*
 * Splits a polygon into triangles that all share vertex 0, which covers the shape properly only if
 * it is convex, a condition the caller must ensure.
 */
#include "game/geometry/convex_triangulation.h"

std::vector<PolygonTriangle> ConvexTriangulation::TriangulatePoints(std::span<const PolygonVertex> vertices,
                                                                    bool clockwise) {
  std::vector<PolygonTriangle> triangles;
  TriangulatePoints(vertices, triangles, clockwise);
  return triangles;
}

void ConvexTriangulation::TriangulatePoints(std::span<const PolygonVertex> vertices,
                                            std::vector<PolygonTriangle>& outTriangles, bool clockwise) {
  // Writing i + 2 < size avoids the unsigned wrap of size - 2, so fewer than three vertices add
  // nothing. A square gives (0, 1, 2) and (0, 2, 3), or (2, 1, 0) and (3, 2, 0) when clockwise.
  for (size_t i = 0; i + 2 < vertices.size(); ++i) {
    if (clockwise)
      outTriangles.emplace_back(vertices[i + 2], vertices[i + 1], vertices[0]);
    else
      outTriangles.emplace_back(vertices[0], vertices[i + 1], vertices[i + 2]);
  }
}
