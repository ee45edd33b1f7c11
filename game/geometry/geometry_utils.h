#pragma once
// GeometryUtils: the helpers the polygon triangulators and mesh generators share: the signed
// area that decides a path's winding, the outward offset of an outline, triangle orientation,
// the half-edge form of a triangle list with its edge flip, and the final write into a mesh
// definition.

#include <span>
#include <vector>

#include "engine/math/vector2.h"
#include "game/geometry/polygon_triangle.h"
#include "game/geometry/polyline_point.h"

class PolygonMeshDefinition;

class GeometryUtils {
 public:
  using Points = std::span<const PolylinePoint>;

  // Sum of (x[i+1] - x[i]) * (y[i] + y[i+1]) over every edge, the closing one included, without
  // the factor 1/2: positive for a clockwise path (y up), 0 for an empty one.
  static float PolygonSignedArea(Points points);
  static float PolygonSignedArea(std::span<const engine::Vector2> points);

  // Each vertex moved by shadowOffset along the bisector of its two edges (no miter
  // correction): outward for a clockwise closed outline. Without loop the two ends move along
  // their single edge's normal, scaled down to 0.01. A single point comes back unchanged.
  static std::vector<PolylinePoint> OffsetEdges(Points points, float shadowOffset, bool loop);
  static void OffsetEdgesInto(Points points, float shadowOffset, bool loop, std::vector<PolylinePoint>& out);

  // Swaps v1 and v2 when the triangle's winding (area > 0 is clockwise) differs from the flag.
  static void OrientTriangle(Points points, PolygonTriangle& triangle, bool clockwise);
  static void OrientTriangles(Points points, std::span<PolygonTriangle> triangles, bool clockwise);

  // Three half-edges per triangle pointing to v1, v2, v3 in turn (next v1 -> v2 -> v3), each
  // paired with the half-edge that runs the other way between the same two points.
  static void TransformFromTriangleToHalfEdge(Points points, std::span<PolygonTriangle> triangles,
                                              std::vector<PolygonHalfEdge>& outHalfEdges);

  static bool IsQuadrilateralConvex(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 d,
                                    bool clockwise);

  // Turns the diagonal shared by half-edge h and its twin into the other diagonal of their
  // quadrilateral, relinking both triangles. Nothing for a half-edge without a twin.
  static void FlipEdge(std::span<PolygonTriangle> triangles, std::span<PolygonHalfEdge> halfEdges, int h);

  // Appends the vertices of the arrays (in order) and one index array: each triangle
  // (v1, v2, v3) written as (v3, v2, v1) plus indexOffset.
  static void FillPolygonDefinition(PolygonMeshDefinition& meshDefinition, std::span<const PolygonTriangle> triangles,
                                    int indexOffset, std::span<const Points> vertexArrays);

  static engine::Vector2 P(Points points, const PolygonVertex& v) { return points[size_t(v.index)].position; }
};
