/*
 * Triangulates the outline by ear clipping, then inserts the further points one after another. A
 * point replaces the first triangle found to contain it with three that meet at the point, so
 * later points are tested against the triangles made by earlier ones.
 */
#include "game/geometry/splitting_triangulation.h"

#include "game/core/math_utils.h"
#include "game/geometry/ear_clipping_triangulation.h"
#include "game/geometry/geometry_utils.h"

void SplittingTriangulation::TriangulatePolygon(std::span<const PolylinePoint> points,
                                                std::span<const PolygonVertex> polygonVertices,
                                                std::span<const PolygonVertex> otherVertices,
                                                std::vector<PolygonTriangle>& outTriangles, bool clockwise) {
  // Triangles already in the caller's list lie before this index and are never split.
  const size_t base = outTriangles.size();
  EarClippingTriangulation::TriangulatePolygon(points, polygonVertices, outTriangles, clockwise);
  const float margin = clockwise ? 1e-4f : -1e-4f;
  for (const PolygonVertex& p : otherVertices) {
    const engine::Vector2 position = GeometryUtils::P(points, p);
    for (size_t i = base; i < outTriangles.size(); ++i) {
      // A copy, because the erase below would leave a reference pointing at another triangle.
      const PolygonTriangle t = outTriangles[i];
      if (!MathUtils::PointInsideTriangle(GeometryUtils::P(points, t.v1), GeometryUtils::P(points, t.v2),
                                          GeometryUtils::P(points, t.v3), position, margin, margin, margin))
        continue;
      outTriangles.erase(outTriangles.begin() + std::ptrdiff_t(i));
      // Each piece keeps one edge of the old triangle in its original direction, so the winding is
      // preserved. Every inserted point adds two triangles net.
      PolygonTriangle t1(t.v1, t.v2, p), t2(t.v2, t.v3, p), t3(t.v3, t.v1, p);
      if (clockwise) {
        outTriangles.push_back(t1);
        outTriangles.push_back(t2);
        outTriangles.push_back(t3);
      } else {
        outTriangles.push_back(t3);
        outTriangles.push_back(t2);
        outTriangles.push_back(t1);
      }
      break;
    }
  }
}
