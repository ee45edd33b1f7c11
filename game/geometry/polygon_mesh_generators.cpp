/*
 * Puts several triangulation algorithms behind one shared routine. Generate joins the two paths
 * into one point list, numbers the points, runs the algorithm it was given as a lambda and passes
 * the triangles on to the mesh definition. The public functions differ in whether a second path
 * goes in and in which vertex groups the algorithm sees: outer, inner or both together. Working
 * lists are borrowed from the pools for the length of one call.
 */
#include "game/geometry/polygon_mesh_generators.h"

#include "game/core/list_pool.h"
#include "game/geometry/convex_triangulation.h"
#include "game/geometry/delaunay_triangulation.h"
#include "game/geometry/ear_clipping_triangulation.h"
#include "game/geometry/edge_intersection_triangulation.h"
#include "game/geometry/geometry_utils.h"
#include "game/geometry/polygon_mesh_definition.h"
#include "game/geometry/splitting_triangulation.h"

namespace {

using Path = std::span<const PolylinePoint>;
using Vertices = std::span<const PolygonVertex>;

// The shared steps: the point list (path, then second path), one vertex per point, the
// triangulation, and the write into the definition.
template <class Triangulate>
void Generate(PolygonMeshDefinition& meshDefinition, Path path, Path second, int indexOffset, Triangulate triangulate) {
  // Only the outer path is tested, so a second path on its own produces nothing. Returning before
  // the first Get means there is nothing to release.
  if (path.size() < 2) return;
  // The winding comes from the outer path alone. A positive signed area counts as clockwise here,
  // and an area of exactly zero as not clockwise.
  const bool clockwise = GeometryUtils::PolygonSignedArea(path) > 0;
  auto points = ListPool<PolylinePoint>::Get();
  auto vertices = ListPool<PolygonVertex>::Get();
  auto triangles = ListPool<PolygonTriangle>::Get();
  points->insert(points->end(), path.begin(), path.end());
  points->insert(points->end(), second.begin(), second.end());
  // A vertex's index is its place in the joined list. With 4 outer and 2 further points, the outer
  // ones get 0 to 3 and the others 4 and 5, which is what lets the spans below split the groups at
  // path.size().
  for (int i = 0; i < int(points->size()); ++i) vertices->push_back(PolygonVertex(i));
  // This span and its parts view the pooled list, so no vertex may be added to that list after
  // this point.
  const Vertices all(*vertices);
  triangulate(Path(*points), all.first(path.size()), all.subspan(path.size()), all, *triangles, clockwise);
  // The paths must be listed in the order in which they were joined, since the triangle indices
  // refer to that order. An empty second path is left out.
  const Path arrays[] = {path, second};
  GeometryUtils::FillPolygonDefinition(meshDefinition, *triangles, indexOffset,
                                       std::span<const Path>(arrays, second.empty() ? 1 : 2));
  ListPool<PolygonTriangle>::Release(triangles);
  ListPool<PolygonVertex>::Release(vertices);
  ListPool<PolylinePoint>::Release(points);
}

}  // namespace

void PolygonConvexMeshGen::GenPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path, int indexOffset) {
  Generate(meshDefinition, path, {}, indexOffset,
           [](Path, Vertices outer, Vertices, Vertices, std::vector<PolygonTriangle>& out, bool clockwise) {
             // The algorithm gets vertex indices but no positions, so it relies on path order
             // alone and cannot notice a concave outline. The caller must know that the polygon is
             // convex.
             ConvexTriangulation::TriangulatePoints(outer, out, clockwise);
           });
}

void PolygonConcaveMeshGen::GenEarClippingPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path,
                                                      int indexOffset) {
  Generate(meshDefinition, path, {}, indexOffset,
           [](Path points, Vertices outer, Vertices, Vertices, std::vector<PolygonTriangle>& out, bool clockwise) {
             // Positions are passed along with the outer vertices, because finding ears depends on
             // the shape of the outline.
             EarClippingTriangulation::TriangulatePolygon(points, outer, out, clockwise);
           });
}

void PolygonConcaveMeshGen::GenEdgeIntersectionPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path,
                                                           Path constrainPoints, int indexOffset) {
  Generate(meshDefinition, path, constrainPoints, indexOffset,
           [](Path points, Vertices, Vertices, Vertices all, std::vector<PolygonTriangle>& out, bool clockwise) {
             // The joined vertices are passed without the split, so the algorithm is not told
             // which path a point came from.
             EdgeIntersectionTriangulation::TriangulatePolygon(points, all, out, clockwise);
           });
}

void PolygonConcaveMeshGen::GenSplittingPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path, Path constrains,
                                                    int indexOffset) {
  // Outer and inner vertices stay apart here: the outline is triangulated first, and the inner
  // points are then inserted into the result.
  Generate(meshDefinition, path, constrains, indexOffset,
           [](Path points, Vertices outer, Vertices inner, Vertices, std::vector<PolygonTriangle>& out,
              bool clockwise) { SplittingTriangulation::TriangulatePolygon(points, outer, inner, out, clockwise); });
}

void PolygonConcaveMeshGen::GenFlippingEdgesPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path,
                                                        Path constrains, int indexOffset) {
  Generate(
      meshDefinition, path, constrains, indexOffset,
      [](Path points, Vertices outer, Vertices inner, Vertices, std::vector<PolygonTriangle>& out, bool clockwise) {
        FlippingEdgesTriangulation::TriangulatePolygon(points, outer, inner, out, clockwise);
      });
}

void PolygonConcaveMeshGen::GenConstrainedDelaunayPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path,
                                                              Path constrains, int indexOffset) {
  Generate(
      meshDefinition, path, constrains, indexOffset,
      [](Path points, Vertices outer, Vertices inner, Vertices, std::vector<PolygonTriangle>& out, bool clockwise) {
        ConstrainedDelaunayTriangulation::TriangulatePolygon(points, outer, inner, out, clockwise);
      });
}
