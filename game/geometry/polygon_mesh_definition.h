#pragma once
// PolygonMeshDefinition: the vertices and per-polygon index arrays that every polygon mesh
// generator appends to, written into a mesh in one go. Its lists come from the pools and go
// back when it is destroyed; Clear keeps them, so a mesh regenerated every frame allocates
// nothing once warm.

#include <span>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/core/list_pool.h"
#include "game/geometry/mesh_data.h"
#include "game/geometry/polyline_point.h"

class PolygonMeshDefinition {
 public:
  using IndexList = ListPool<int>::List;

  PolygonMeshDefinition();
  ~PolygonMeshDefinition();
  PolygonMeshDefinition(const PolygonMeshDefinition&) = delete;
  PolygonMeshDefinition& operator=(const PolygonMeshDefinition&) = delete;

  int vertexCount() const { return m_3DPositions ? int(m_3DPositions->size()) : 0; }
  int polygonCount() const { return int(m_TriangleIndices->size()); }

  void SetVertices(std::span<const engine::Vector3> positions, std::span<const PolylinePoint::Color32> colors,
                   std::span<const engine::Vector2> texCoords0, std::span<const engine::Vector2> texCoords1);
  // One vertex at a time, the way the generators read their paths.
  void AddVertex(const PolylinePoint& point);
  void SetTriangles(std::span<const int> indices);
  // A new empty index array for the caller to fill (the last polygon's).
  std::vector<int>& AddTriangles();
  void Clear();
  // Clears the mesh; with at least one index array gives it the vertices, one submesh per
  // array and fresh normals. Without one the mesh stays empty.
  void AssignToMesh(MeshData& mesh) const;

  const std::vector<engine::Vector3>& positions() const { return *m_3DPositions; }
  const std::vector<PolylinePoint::Color32>& colors() const { return *m_Colors; }
  const std::vector<engine::Vector2>& texCoords0() const { return *m_TexCoords0; }
  const std::vector<engine::Vector2>& texCoords1() const { return *m_TexCoords1; }
  const std::vector<int>& triangles(int polygon) const { return *(*m_TriangleIndices)[size_t(polygon)]; }

 private:
  ListPool<engine::Vector3>::List m_3DPositions;
  ListPool<PolylinePoint::Color32>::List m_Colors;
  ListPool<engine::Vector2>::List m_TexCoords0;
  ListPool<engine::Vector2>::List m_TexCoords1;
  ListPool<IndexList>::List m_TriangleIndices;
};
