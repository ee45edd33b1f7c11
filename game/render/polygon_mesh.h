#pragma once
// PolygonMesh: a mesh drawn from an outer path and an internal path of outline vertices.
// Interim: the real one comes with the paper render subsystem; this one keeps what it is given.

#include <span>
#include <vector>

#include "engine/scene/component.h"
#include "game/render/polyline_point.h"

// How a polygon mesh is cut into triangles.
enum class PolygonTriangulation { EarClipping = 0, CustomPaperMeshGen = 1 };

class PolygonMesh : public engine::Component {
  PF_OBJECT(PolygonMesh, engine::Component)

 public:
  PolygonTriangulation triangulation = PolygonTriangulation::EarClipping;
  // Off when the paper render pass draws the mesh instead.
  bool selfRender = true;
  std::vector<PolylinePoint> outerPath;
  std::vector<PolylinePoint> internalPath;
  int setPointsCount = 0;

  // Stores both paths without consecutive repeated points.
  void SetPoints(std::span<const PolylinePoint> outer, std::span<const PolylinePoint> internal);

  // Copies a path, dropping a point that repeats the one before it.
  static void CopyWithoutRepeats(std::span<const PolylinePoint> from, std::vector<PolylinePoint>& to);
};
