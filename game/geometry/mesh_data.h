#pragma once
// MeshData: a procedural mesh as plain data (positions, colours, two texture channels, normals
// and one index list per submesh), what the game's mesh generators fill and the draw side reads.
// An editable mesh fills one of these and copies it into the engine mesh it draws.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/geometry/polyline_point.h"

struct MeshData {
  std::string name;
  bool dynamic = false;
  std::vector<engine::Vector3> vertices;
  std::vector<PolylinePoint::Color32> colors;
  std::vector<engine::Vector2> uv0;
  std::vector<engine::Vector2> uv1;
  std::vector<engine::Vector3> normals;
  std::vector<std::vector<int>> submeshes;
  int submeshCount = 0;

  // Empties every list but keeps its capacity, so a mesh rebuilt every frame stops allocating.
  void Clear();
  int vertexCount() const { return int(vertices.size()); }
  // Per vertex the normalised sum of the normals of its triangles (zero for a vertex of no
  // triangle or only degenerate ones: never NaN).
  void RecalculateNormals();
};
