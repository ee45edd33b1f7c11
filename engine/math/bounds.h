#pragma once
// Bounds: an axis-aligned 3D box kept as a centre and half sizes (extents). Renderers report
// their world boxes in it; the game reads x and y.

#include <algorithm>

#include "engine/math/vector3.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // size is the full size: the extents are half of it.
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr void SetSize(Vector3 s) { extents = s * 0.5f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void SetMin(Vector3 v) { SetMinMax(v, max()); }
  constexpr void SetMax(Vector3 v) { SetMinMax(min(), v); }
  constexpr void SetMinMax(Vector3 mn, Vector3 mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }

  // Grows the box just enough to hold the point.
  constexpr void Encapsulate(Vector3 p) { SetMinMax(Min(min(), p), Max(max(), p)); }
  constexpr void Encapsulate(const Bounds& b) {
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
  }
  // Grows every side by amount / 2.
  constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }

  // Faces included.
  constexpr bool Contains(Vector3 p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
  // Touching faces count as intersecting.
  constexpr bool Intersects(const Bounds& o) const {
    Vector3 mn = min(), mx = max(), omn = o.min(), omx = o.max();
    return mn.x <= omx.x && mx.x >= omn.x && mn.y <= omx.y && mx.y >= omn.y && mn.z <= omx.z && mx.z >= omn.z;
  }

  constexpr bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }

 private:
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
};

}  // namespace engine
