/*
 * Holds one polygon's outlines and turns them into mesh data on demand. SetPoints filters the
 * incoming points and asks for an update; GenerateMesh then empties a reusable definition, brings
 * the outer path into local space when needed, has Generate run the chosen algorithm and copies
 * the result into the mesh. Generate is static and keeps no state, so a caller with its own
 * definition can append several polygons to it.
 */
#include "game/geometry/polygon_mesh.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/geometry/paper_mesh_gen.h"
#include "game/geometry/polygon_mesh_definition.h"
#include "game/geometry/polygon_mesh_generators.h"

PF_REGISTER_TYPE(PolygonMesh, "Project.PolygonMesh", EditableMesh)

PolygonMesh::PolygonMesh() : outerPath{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}} {}

PolygonMesh::~PolygonMesh() = default;

// Squared distances are compared, so no root is taken. Because the neighbour in the input counts,
// even if it was dropped, a dense run collapses to its first point: x = 0, 0.03, 0.06 has steps of
// 0.0009 squared and keeps only 0. The input must not view the output list, which is emptied
// first.
void PolygonMesh::CleanPath(std::span<const PolylinePoint> from, std::vector<PolylinePoint>& to) {
  to.clear();
  for (size_t i = 0; i < from.size(); ++i)
    if (i == 0 || (from[i].position - from[i - 1].position).SqrMagnitude() >= 0.0011f) to.push_back(from[i]);
}

void PolygonMesh::SetPoints(std::span<const PolylinePoint> path, std::span<const PolylinePoint> extra) {
  CleanPath(path, outerPath);
  CleanPath(extra, internalPath);
  if (mesh()) UpdateMesh(true);
}

void PolygonMesh::ClearVertices() {
  outerPath.clear();
  internalPath.clear();
  EditableMesh::ClearVertices();
}

void PolygonMesh::Generate(PolygonTriangulation method, PolygonMeshDefinition& definition,
                           std::span<const PolylinePoint> path, std::span<const PolylinePoint> extra, int indexOffset) {
  // FastConvex and EarClipping are not given the extra path, so its points add no vertices under
  // those methods.
  switch (method) {
    case PolygonTriangulation::FastConvex: PolygonConvexMeshGen::GenPolygonMesh(definition, path, indexOffset); break;
    case PolygonTriangulation::EdgeIntersection:
      PolygonConcaveMeshGen::GenEdgeIntersectionPolygonMesh(definition, path, extra, indexOffset);
      break;
    case PolygonTriangulation::EarClipping:
      PolygonConcaveMeshGen::GenEarClippingPolygonMesh(definition, path, indexOffset);
      break;
    case PolygonTriangulation::Splitting:
      PolygonConcaveMeshGen::GenSplittingPolygonMesh(definition, path, extra, indexOffset);
      break;
    case PolygonTriangulation::FlippingEdges:
      PolygonConcaveMeshGen::GenFlippingEdgesPolygonMesh(definition, path, extra, indexOffset);
      break;
    case PolygonTriangulation::ConstrainedDelaunay:
      PolygonConcaveMeshGen::GenConstrainedDelaunayPolygonMesh(definition, path, extra, indexOffset);
      break;
    case PolygonTriangulation::CustomPaperMeshGen:
      PaperMeshGen::GenerateMesh(definition, path, extra, indexOffset);
      break;
  }
}

void PolygonMesh::GenerateMesh(MeshData& mesh) {
  if (!m_PolygonMeshDefinition) m_PolygonMeshDefinition = std::make_unique<PolygonMeshDefinition>();
  m_PolygonMeshDefinition->Clear();
  std::span<const PolylinePoint> path = outerPath;
  if (!worldSpace && gameObject()) {
    const engine::Transform& transform = gameObject()->transform();
    // The transform is applied to a copy: outerPath keeps its world coordinates, and the next
    // regeneration does not transform them twice.
    m_LocalPath.assign(outerPath.begin(), outerPath.end());
    for (PolylinePoint& p : m_LocalPath) {
      engine::Vector3 local = transform.InverseTransformPoint(engine::Vector3(p.position.x, p.position.y, 0));
      p.position = {local.x, local.y};
    }
    path = m_LocalPath;
  }
  // The offset is 0 because the definition was just cleared and this polygon's vertices come
  // first.
  Generate(triangulation, *m_PolygonMeshDefinition, path, internalPath, 0);
  m_PolygonMeshDefinition->AssignToMesh(mesh);
}
