#include "engine/physics2d/physics_2d.h"

#include "engine/math/vector3.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {
bool InMask(const Collider2D& c, uint32_t mask) { return (c.layerMask() & mask) != 0; }
}  // namespace

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
  for (Collider2D* c : Collider2D::enabledColliders())
    if (InMask(*c, layerMask) && c->OverlapPoint(point)) return c;
  return nullptr;
}

void Physics2D::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out, uint32_t layerMask) {
  out.clear();
  for (Collider2D* c : Collider2D::enabledColliders())
    if (InMask(*c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
}

void Physics2D::OverlapCircleAll(Vector2 center, float radius, std::vector<Collider2D*>& out, uint32_t layerMask) {
  out.clear();
  for (Collider2D* c : Collider2D::enabledColliders())
    if (InMask(*c, layerMask) && c->OverlapCircle(center, radius)) out.push_back(c);
}

void Physics2D::OverlapColliderAll(const Collider2D& collider, std::vector<Collider2D*>& out, uint32_t layerMask) {
  out.clear();
  for (Collider2D* c : Collider2D::enabledColliders())
    if (c != &collider && InMask(*c, layerMask) && c->Overlap(collider)) out.push_back(c);
}

void Physics2D::RaycastAll(Vector2 point, float z, std::vector<RaycastHit2D>& out, uint32_t layerMask) {
  out.clear();
  const auto all = Collider2D::enabledColliders();
  // Later-enabled colliders are walked first so that, all else equal, they come out on top.
  for (size_t i = all.size(); i-- > 0;) {
    Collider2D* c = all[i];
    if (!InMask(*c, layerMask) || !c->OverlapPoint(point)) continue;
    const float distance = c->transform().position().z - z;
    if (distance < 0) continue;
    // Insertion keeps the order stable without a sort's scratch buffer.
    RaycastHit2D hit{c, point, distance};
    size_t at = out.size();
    out.push_back(hit);
    while (at > 0) {
      const RaycastHit2D& prev = out[at - 1];
      const bool before = c->sortingOrder > prev.collider->sortingOrder ||
                          (c->sortingOrder == prev.collider->sortingOrder && distance < prev.distance);
      if (!before) break;
      out[at] = prev;
      --at;
    }
    out[at] = hit;
  }
}

}  // namespace engine
