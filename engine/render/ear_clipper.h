#pragma once
// EarClipper: cuts a simple polygon (convex or concave, either winding) into triangles, so filled
// outlines can be drawn. Keeps its working lists between calls: steady use does not allocate.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

class EarClipper {
 public:
  // Appends the n - 2 triangles of an outline of n points to `indices`, as indices into the
  // outline plus `baseIndex`, each triangle counter-clockwise. Returns false, having appended
  // nothing, for fewer than 3 points or a point that is not finite; returns false, having filled
  // what it could, when the outline crosses itself.
  bool Triangulate(std::span<const Vector2> outline, std::vector<uint32_t>& indices, uint32_t baseIndex = 0);

  // Twice the signed area: positive for a counter-clockwise outline.
  static double SignedArea2(std::span<const Vector2> outline);

 private:
  std::vector<int> m_Prev, m_Next;
};

}  // namespace engine
