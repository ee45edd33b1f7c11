#pragma once
// Collider2D and its shapes (circle, capsule, box, polygon): 2D trigger areas on scene objects.
// A collider takes part in queries while it is enabled on an active object; its shape is given
// in the object's local space (offset, size) and carried by the object's transform. There are no
// rigid bodies: colliders only answer overlap questions (Physics2D).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {

template <class C>
class Fields;

// A collider's shape in world space: a segment swept by a radius (circle: both ends equal;
// capsule), or a closed polygon (box, polygon).
struct ColliderShape2D {
  bool isPolygon = false;
  Vector2 a, b;
  float radius = 0;
  std::span<const Vector2> polygon;

  bool ContainsPoint(Vector2 point) const;
  bool Overlaps(const ColliderShape2D& other) const;
  bool OverlapsCircle(Vector2 center, float r) const;
  Rect Bounds() const;
};

class Collider2D : public Component {
  PF_OBJECT(Collider2D, Component)

 public:
  Vector2 offset;
  bool isTrigger = true;
  // The bit of its object's named layer (engine/scene/layer_mask.h); a query takes the colliders
  // whose bit meets its mask.
  uint32_t layerMask() const;
  // Higher sorts first in the ordered queries (the UI event system takes the top one).
  int sortingOrder = 0;

  // The world shape, recomputed from the transform on each call (polygons reuse a member list).
  virtual ColliderShape2D WorldShape() const = 0;
  // An empty shape (zero radius and zero-length segment, or fewer than three polygon points)
  // overlaps nothing.
  virtual bool IsEmpty() const = 0;

  bool OverlapPoint(Vector2 worldPoint) const;
  bool OverlapCircle(Vector2 worldCenter, float radius) const;
  bool Overlap(const Collider2D& other) const;
  Rect bounds() const { return WorldShape().Bounds(); }

  // Enabled colliders on active objects, in the order they were enabled.
  static std::span<Collider2D* const> enabledColliders();

  static void DeclareFields(Fields<Collider2D>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // The world scale along x and y of the object (absolute).
  Vector2 WorldScale() const;
};

class CircleCollider2D : public Collider2D {
  PF_OBJECT(CircleCollider2D, Collider2D)

 public:
  float radius = 0.5f;

  ColliderShape2D WorldShape() const override;
  bool IsEmpty() const override { return !(radius > 0); }
  static void DeclareFields(Fields<CircleCollider2D>& f);
};

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

// A stadium of the given width and height: the long axis runs along direction, the ends are
// half circles of half the short side.
class CapsuleCollider2D : public Collider2D {
  PF_OBJECT(CapsuleCollider2D, Collider2D)

 public:
  Vector2 size{0.5f, 1.0f};
  CapsuleDirection2D direction = CapsuleDirection2D::Vertical;

  ColliderShape2D WorldShape() const override;
  bool IsEmpty() const override { return !(size.x > 0) || !(size.y > 0); }
  static void DeclareFields(Fields<CapsuleCollider2D>& f);
};

class BoxCollider2D : public Collider2D {
  PF_OBJECT(BoxCollider2D, Collider2D)

 public:
  Vector2 size{1, 1};

  ColliderShape2D WorldShape() const override;
  bool IsEmpty() const override { return !(size.x > 0) || !(size.y > 0); }
  static void DeclareFields(Fields<BoxCollider2D>& f);

 private:
  mutable Vector2 m_World[4];
};

class PolygonCollider2D : public Collider2D {
  PF_OBJECT(PolygonCollider2D, Collider2D)

 public:
  std::vector<Vector2> points;

  ColliderShape2D WorldShape() const override;
  bool IsEmpty() const override { return points.size() < 3; }
  static void DeclareFields(Fields<PolygonCollider2D>& f);

 private:
  mutable std::vector<Vector2> m_World;  // reused every query
};

}  // namespace engine
