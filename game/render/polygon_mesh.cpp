/*
 * Replaces both stored paths on each SetPoints call.
 */
#include "game/render/polygon_mesh.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(PolygonMesh, "Project.PolygonMesh", engine::Component)

void PolygonMesh::CopyWithoutRepeats(std::span<const PolylinePoint> from, std::vector<PolylinePoint>& to) {
  to.clear();
  // Only neighbours' positions are compared: A, A, B, A becomes A, B, A. The first point of a run
  // survives with its colour and texture coordinates.
  for (const PolylinePoint& p : from)
    if (to.empty() || !(to.back().position == p.position)) to.push_back(p);
}

void PolygonMesh::SetPoints(std::span<const PolylinePoint> outer, std::span<const PolylinePoint> internal) {
  ++setPointsCount;
  CopyWithoutRepeats(outer, outerPath);
  CopyWithoutRepeats(internal, internalPath);
}
