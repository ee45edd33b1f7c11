/*
 * Gathers polygons one AddPoints call at a time, copying both spans, repeats included, so the
 * caller's buffers may go afterwards.
 */
#include "game/render/polygon_complex_mesh.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(PolygonComplexMesh, "Project.PolygonComplexMesh", engine::Component)

void PolygonComplexMesh::ClearVertices() {
  ++clearVerticesCount;
  polygons.clear();
}

void PolygonComplexMesh::AddPoints(std::span<const PolylinePoint> path, std::span<const PolylinePoint> extras) {
  polygons.push_back({{path.begin(), path.end()}, {extras.begin(), extras.end()}});
}
