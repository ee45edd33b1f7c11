/*
 * Collects vertices in four parallel lists and triangle indices in one list per polygon, then
 * copies them all into a mesh. All polygons share the vertex lists, so the indices of a later
 * polygon must be offset by the vertices before it. Clear has to run before the definition is
 * filled for a new mesh, since both vertex methods append and AssignToMesh leaves the lists as
 * they are.
 */
#include "game/geometry/polygon_mesh_definition.h"

PolygonMeshDefinition::PolygonMeshDefinition()
    : m_3DPositions(ListPool<engine::Vector3>::Get()),
      m_Colors(ListPool<PolylinePoint::Color32>::Get()),
      m_TexCoords0(ListPool<engine::Vector2>::Get()),
      m_TexCoords1(ListPool<engine::Vector2>::Get()),
      m_TriangleIndices(ListPool<IndexList>::Get()) {}

PolygonMeshDefinition::~PolygonMeshDefinition() {
  // The index lists go back before the outer list, which is needed to reach them.
  ListPool<int>::ReleaseList(*m_TriangleIndices);
  ListPool<IndexList>::Release(m_TriangleIndices);
  ListPool<engine::Vector3>::Release(m_3DPositions);
  ListPool<PolylinePoint::Color32>::Release(m_Colors);
  ListPool<engine::Vector2>::Release(m_TexCoords0);
  ListPool<engine::Vector2>::Release(m_TexCoords1);
}

// Adds to the vertices already present. The four spans must have equal lengths, which is not
// checked: entry i of every list describes the same vertex.
void PolygonMeshDefinition::SetVertices(std::span<const engine::Vector3> positions,
                                        std::span<const PolylinePoint::Color32> colors,
                                        std::span<const engine::Vector2> texCoords0,
                                        std::span<const engine::Vector2> texCoords1) {
  m_3DPositions->insert(m_3DPositions->end(), positions.begin(), positions.end());
  m_Colors->insert(m_Colors->end(), colors.begin(), colors.end());
  m_TexCoords0->insert(m_TexCoords0->end(), texCoords0.begin(), texCoords0.end());
  m_TexCoords1->insert(m_TexCoords1->end(), texCoords1.begin(), texCoords1.end());
}

void PolygonMeshDefinition::AddVertex(const PolylinePoint& point) {
  m_3DPositions->push_back(engine::Vector3(point.position.x, point.position.y, 0));
  m_Colors->push_back(point.color);
  m_TexCoords0->push_back(point.texCoord0);
  m_TexCoords1->push_back(point.texCoord1);
}

void PolygonMeshDefinition::SetTriangles(std::span<const int> indices) {
  std::vector<int>& list = AddTriangles();
  list.assign(indices.begin(), indices.end());
}

std::vector<int>& PolygonMeshDefinition::AddTriangles() {
  m_TriangleIndices->push_back(ListPool<int>::Get());
  return *m_TriangleIndices->back();
}

void PolygonMeshDefinition::Clear() {
  m_3DPositions->clear();
  m_Colors->clear();
  m_TexCoords0->clear();
  m_TexCoords1->clear();
  // The vertex lists are only emptied and keep their capacity; the index lists return to the pool,
  // and AddTriangles takes them from there again.
  ListPool<int>::ReleaseList(*m_TriangleIndices);
}

void PolygonMeshDefinition::AssignToMesh(MeshData& mesh) const {
  mesh.Clear();
  if (m_TriangleIndices->empty()) return;
  const size_t count = m_TriangleIndices->size();
  mesh.submeshCount = int(count);
  // The submesh array grows but does not shrink. With 5 slots and a count of 3, the last two are
  // not written here, and submeshCount tells how many are in use.
  if (mesh.submeshes.size() < count) mesh.submeshes.resize(count);
  mesh.vertices.assign(m_3DPositions->begin(), m_3DPositions->end());
  mesh.colors.assign(m_Colors->begin(), m_Colors->end());
  mesh.uv0.assign(m_TexCoords0->begin(), m_TexCoords0->end());
  mesh.uv1.assign(m_TexCoords1->begin(), m_TexCoords1->end());
  for (size_t i = 0; i < count; ++i)
    mesh.submeshes[i].assign((*m_TriangleIndices)[i]->begin(), (*m_TriangleIndices)[i]->end());
  // Runs last, because normals depend on both the positions and the triangles.
  mesh.RecalculateNormals();
}
