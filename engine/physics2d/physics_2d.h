#pragma once
// Physics2D: the queries over the enabled 2D colliders: which collider holds a point, which
// overlap a circle or another collider, and the point query ordered for pointer events (the
// colliders under a world point, highest sorting order first, then nearest the viewer, then the
// most recently enabled). Queries fill caller lists and allocate nothing once those have grown.

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  float distance = 0;  // along the view axis from the query's depth: the object's z minus it
};

class Physics2D {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  // The first enabled collider, in enable order, that holds the point; null when none.
  static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = kAllLayers);
  static void OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out, uint32_t layerMask = kAllLayers);
  static void OverlapCircleAll(Vector2 center, float radius, std::vector<Collider2D*>& out,
                               uint32_t layerMask = kAllLayers);
  // The other enabled colliders overlapping this one.
  static void OverlapColliderAll(const Collider2D& collider, std::vector<Collider2D*>& out,
                                 uint32_t layerMask = kAllLayers);
  // The view-axis ray through point, starting at depth z: every collider holding the point and
  // lying at or beyond z, ordered as pointer events need them. Replaces out's content.
  static void RaycastAll(Vector2 point, float z, std::vector<RaycastHit2D>& out, uint32_t layerMask = kAllLayers);
};

}  // namespace engine
