#pragma once
// Small geometry for checking triangle output in tests: areas and point coverage.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/render_types.h"

namespace engine::test {

inline double TriangleArea2(Vector2 a, Vector2 b, Vector2 c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

inline bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  double d1 = TriangleArea2(a, b, p), d2 = TriangleArea2(b, c, p), d3 = TriangleArea2(c, a, p);
  bool hasNeg = d1 < 0 || d2 < 0 || d3<0, hasPos = d1> 0 || d2 > 0 || d3 > 0;
  return !(hasNeg && hasPos);
}

// Whether any triangle of the mesh covers the point.
inline bool Covers(const MeshBuffer& mesh, Vector2 p) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    if (InTriangle(p, mesh.vertices[mesh.indices[i]].position, mesh.vertices[mesh.indices[i + 1]].position,
                   mesh.vertices[mesh.indices[i + 2]].position)) {
      return true;
    }
  }
  return false;
}

// Even-odd rule: whether p is inside the closed outline.
inline bool InOutline(std::span<const Vector2> outline, Vector2 p) {
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    Vector2 a = outline[i], b = outline[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace engine::test
