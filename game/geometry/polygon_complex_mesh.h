#pragma once
// PolygonComplexMesh: a procedural mesh of any number of polygons, one submesh each, all cut
// into triangles by the same method.

#include <memory>
#include <span>
#include <vector>

#include "game/geometry/polygon_mesh.h"

class PolygonComplexMesh : public EditableMesh {
  PF_OBJECT(PolygonComplexMesh, EditableMesh)

 public:
  // One polygon: its outer path and its internal (extra) path, cleaned like PolygonMesh's.
  struct PolygonDefinition {
    std::vector<PolylinePoint> path;
    std::vector<PolylinePoint> extras;
    PolygonDefinition() = default;
    PolygonDefinition(std::span<const PolylinePoint> path_, std::span<const PolylinePoint> extras_);
  };

  PolygonComplexMesh();
  ~PolygonComplexMesh() override;

  PolygonTriangulation triangulation = PolygonTriangulation::EarClipping;
  std::vector<PolygonDefinition> polygons;

  // Appends a polygon and, once the mesh exists, regenerates at once; with `regenerate` false it
  // only marks the mesh dirty, so a caller adding several polygons regenerates once at the end.
  void AddPoints(std::span<const PolylinePoint> path, std::span<const PolylinePoint> extras, bool regenerate = true);
  void ClearVertices() override;
  // The renderer gets one copy of the material per submesh.
  void UpdateMaterial(bool force) override;
  int lastPolygonCount() const { return m_LastPolygonCount; }

 protected:
  void GenerateMesh(MeshData& mesh) override;

 private:
  std::unique_ptr<PolygonMeshDefinition> m_PolygonMeshDefinition;
  int m_LastPolygonCount = 0;
  // Polygons cleared away, kept for their lists' room: a mesh refilled every frame reuses them.
  std::vector<PolygonDefinition> m_Spare;
};
