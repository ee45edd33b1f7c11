#pragma once
// PolygonConvexMeshGen and PolygonConcaveMeshGen: run one triangulation over an outer path (and
// for most methods a second path) and append its vertices and one index array to a mesh
// definition. A path of fewer than 2 points adds nothing.

#include <span>

#include "game/geometry/polyline_point.h"

class PolygonMeshDefinition;

class PolygonConvexMeshGen {
 public:
  static void GenPolygonMesh(PolygonMeshDefinition& meshDefinition, std::span<const PolylinePoint> path,
                             int indexOffset);
};

class PolygonConcaveMeshGen {
 public:
  using Path = std::span<const PolylinePoint>;
  static void GenEarClippingPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path, int indexOffset);
  // Every point of both paths goes into one sweep: the second path is not a hole.
  static void GenEdgeIntersectionPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path, Path constrainPoints,
                                             int indexOffset);
  static void GenSplittingPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path, Path constrains,
                                      int indexOffset);
  static void GenFlippingEdgesPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path, Path constrains,
                                          int indexOffset);
  static void GenConstrainedDelaunayPolygonMesh(PolygonMeshDefinition& meshDefinition, Path path, Path constrains,
                                                int indexOffset);
};
