#pragma once
// PolygonComplexMesh: a mesh made of several polygons, each an outer path with an extra path.
// Interim: the real one comes with the paper render subsystem; this one keeps what it is given.

#include <span>
#include <vector>

#include "engine/scene/component.h"
#include "game/render/polygon_mesh.h"

class PolygonComplexMesh : public engine::Component {
  PF_OBJECT(PolygonComplexMesh, engine::Component)

 public:
  struct PolygonDefinition {
    std::vector<PolylinePoint> path;
    std::vector<PolylinePoint> extras;
  };

  PolygonTriangulation triangulation = PolygonTriangulation::EarClipping;
  bool selfRender = true;
  std::vector<PolygonDefinition> polygons;
  int clearVerticesCount = 0;

  void ClearVertices();
  void AddPoints(std::span<const PolylinePoint> path, std::span<const PolylinePoint> extras);
};
