/*
 * Builds one mesh out of many polygons, whose paths are cleaned as they are added. Generation runs
 * them in order through one reused definition, then writes that definition to the mesh data. The
 * definition's polygon count sizes the renderer's material list, so a changed count marks the
 * material dirty.
 */
#include "game/geometry/polygon_complex_mesh.h"

#include "engine/serialize/reflect.h"
#include "game/geometry/polygon_mesh_definition.h"

PF_REGISTER_TYPE(PolygonComplexMesh, "Project.PolygonComplexMesh", EditableMesh)

PolygonComplexMesh::PolygonDefinition::PolygonDefinition(std::span<const PolylinePoint> path_,
                                                         std::span<const PolylinePoint> extras_) {
  PolygonMesh::CleanPath(path_, path);
  PolygonMesh::CleanPath(extras_, extras);
}

PolygonComplexMesh::PolygonComplexMesh() = default;
PolygonComplexMesh::~PolygonComplexMesh() = default;

void PolygonComplexMesh::AddPoints(std::span<const PolylinePoint> path, std::span<const PolylinePoint> extras,
                                   bool regenerate) {
  // A definition parked by ClearVertices is taken first, its vectors' buffers coming along with
  // the move.
  if (m_Spare.empty()) {
    polygons.emplace_back(path, extras);
  } else {
    polygons.push_back(std::move(m_Spare.back()));
    m_Spare.pop_back();
    PolygonMesh::CleanPath(path, polygons.back().path);
    PolygonMesh::CleanPath(extras, polygons.back().extras);
  }
  if (!regenerate)
    SetMeshDirty();
  else if (mesh())
    UpdateMesh(true);
}

void PolygonComplexMesh::ClearVertices() {
  for (PolygonDefinition& polygon : polygons) m_Spare.push_back(std::move(polygon));
  polygons.clear();
  SetMaterialDirty();
  EditableMesh::ClearVertices();
}

void PolygonComplexMesh::UpdateMaterial(bool force) {
  MeshRendererState* renderer = meshRenderer();
  if (!renderer || !(isMaterialDirty() || force)) return;
  EditableMesh::UpdateMaterial(true);
  // The count is that of the last GenerateMesh, not polygons.size(), so polygons added since then
  // get no slot yet.
  renderer->sharedMaterials.assign(size_t(m_LastPolygonCount), engine::Ref<engine::Object>(rawMaterial()));
}

void PolygonComplexMesh::GenerateMesh(MeshData& mesh) {
  if (!m_PolygonMeshDefinition) m_PolygonMeshDefinition = std::make_unique<PolygonMeshDefinition>();
  m_PolygonMeshDefinition->Clear();
  // vertexCount() is read afresh for each polygon: if the first leaves 8 vertices, the second gets
  // offset 8.
  for (const PolygonDefinition& polygon : polygons)
    PolygonMesh::Generate(triangulation, *m_PolygonMeshDefinition, polygon.path, polygon.extras,
                          m_PolygonMeshDefinition->vertexCount());
  if (m_PolygonMeshDefinition->polygonCount() != m_LastPolygonCount) {
    m_LastPolygonCount = m_PolygonMeshDefinition->polygonCount();
    SetMaterialDirty();
  }
  m_PolygonMeshDefinition->AssignToMesh(mesh);
}
