#pragma once
// PolygonMesh: a procedural mesh of one polygon, an outer path and an internal path of outline
// vertices, cut into triangles by the chosen method.

#include <memory>
#include <span>
#include <vector>

#include "game/geometry/editable_mesh.h"
#include "game/geometry/polyline_point.h"

class PolygonMeshDefinition;

// How a polygon mesh is cut into triangles.
enum class PolygonTriangulation {
  FastConvex = 0,
  EdgeIntersection = 1,
  EarClipping = 2,
  Splitting = 3,
  FlippingEdges = 4,
  ConstrainedDelaunay = 5,
  CustomPaperMeshGen = 6,
};

class PolygonMesh : public EditableMesh {
  PF_OBJECT(PolygonMesh, EditableMesh)

 public:
  PolygonMesh();
  ~PolygonMesh() override;

  PolygonTriangulation triangulation = PolygonTriangulation::EarClipping;
  std::vector<PolylinePoint> outerPath;
  std::vector<PolylinePoint> internalPath;
  // Off: the outer path is taken from world space into the component's own.
  bool worldSpace = true;

  // Replaces both paths (cleaned of points closer than sqrt 0.0011 to their predecessor) and,
  // once the mesh exists, regenerates at once.
  void SetPoints(std::span<const PolylinePoint> path, std::span<const PolylinePoint> extra);
  void ClearVertices() override;

  // Copies a path without the points closer than sqrt 0.0011 to the point before them in the
  // input (kept or not); the first point always stays.
  static void CleanPath(std::span<const PolylinePoint> from, std::vector<PolylinePoint>& to);
  // Runs one method over one polygon into a definition, indices offset by indexOffset.
  static void Generate(PolygonTriangulation method, PolygonMeshDefinition& definition,
                       std::span<const PolylinePoint> path, std::span<const PolylinePoint> extra, int indexOffset);

 protected:
  void GenerateMesh(MeshData& mesh) override;

 private:
  std::unique_ptr<PolygonMeshDefinition> m_PolygonMeshDefinition;
  std::vector<PolylinePoint> m_LocalPath;  // reused for the transformed outer path
};
