#include "engine/physics2d/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(Collider2D, "Engine.Collider2D", Component)
PF_REGISTER_TYPE(CircleCollider2D, "Engine.CircleCollider2D", Collider2D)
PF_REGISTER_TYPE(CapsuleCollider2D, "Engine.CapsuleCollider2D", Collider2D)
PF_REGISTER_TYPE(BoxCollider2D, "Engine.BoxCollider2D", Collider2D)
PF_REGISTER_TYPE(PolygonCollider2D, "Engine.PolygonCollider2D", Collider2D)

namespace {

std::vector<Collider2D*>& Registry() {
  static std::vector<Collider2D*> colliders;
  return colliders;
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

Vector2 ClosestOnSegment(Vector2 a, Vector2 b, Vector2 p) {
  const Vector2 ab = b - a;
  const float len = ab.SqrMagnitude();
  if (!(len > 0)) return a;
  const float t = std::clamp(Vector2::Dot(p - a, ab) / len, 0.0f, 1.0f);
  return a + ab * t;
}

float PointSegmentDistance(Vector2 p, Vector2 a, Vector2 b) { return Vector2::Distance(p, ClosestOnSegment(a, b, p)); }

bool SegmentsCross(Vector2 a1, Vector2 b1, Vector2 a2, Vector2 b2) {
  const Vector2 r = b1 - a1, s = b2 - a2;
  const float d = Cross(r, s);
  if (d == 0) return false;  // parallel: touching ends are found by the distance tests
  const float t = Cross(a2 - a1, s) / d, u = Cross(a2 - a1, r) / d;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

float SegmentSegmentDistance(Vector2 a1, Vector2 b1, Vector2 a2, Vector2 b2) {
  if (SegmentsCross(a1, b1, a2, b2)) return 0;
  return std::min({PointSegmentDistance(a1, a2, b2), PointSegmentDistance(b1, a2, b2), PointSegmentDistance(a2, a1, b1),
                   PointSegmentDistance(b2, a1, b1)});
}

// Even-odd rule; points on the outline count as inside through the callers' distance tests.
bool InsidePolygon(std::span<const Vector2> poly, Vector2 p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// A swept segment against a polygon: the segment's start inside, or some edge within radius.
bool RoundedSegmentTouchesPolygon(Vector2 a, Vector2 b, float radius, std::span<const Vector2> poly) {
  if (poly.size() < 3) return false;
  if (InsidePolygon(poly, a)) return true;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if (SegmentSegmentDistance(a, b, poly[j], poly[i]) <= radius) return true;
  return false;
}

Vector2 ToWorld(const Transform& t, Vector2 local) {
  const Vector3 w = t.TransformPoint(Vector3(local.x, local.y, 0));
  return {w.x, w.y};
}

}  // namespace

// ---- Shapes ---------------------------------------------------------------------------------

bool ColliderShape2D::ContainsPoint(Vector2 point) const {
  if (isPolygon)
    return polygon.size() >= 3 &&
           (InsidePolygon(polygon, point) || RoundedSegmentTouchesPolygon(point, point, 0, polygon));
  return radius > 0 && PointSegmentDistance(point, a, b) <= radius;
}

bool ColliderShape2D::OverlapsCircle(Vector2 center, float r) const {
  if (isPolygon) return RoundedSegmentTouchesPolygon(center, center, r, polygon);
  return radius > 0 && PointSegmentDistance(center, a, b) <= radius + r;
}

bool ColliderShape2D::Overlaps(const ColliderShape2D& other) const {
  if (!isPolygon && !other.isPolygon)
    return radius > 0 && other.radius > 0 && SegmentSegmentDistance(a, b, other.a, other.b) <= radius + other.radius;
  if (isPolygon && other.isPolygon) {
    if (polygon.size() < 3 || other.polygon.size() < 3) return false;
    if (InsidePolygon(polygon, other.polygon[0]) || InsidePolygon(other.polygon, polygon[0])) return true;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
      for (size_t k = 0, l = other.polygon.size() - 1; k < other.polygon.size(); l = k++)
        if (SegmentSegmentDistance(polygon[j], polygon[i], other.polygon[l], other.polygon[k]) <= 0) return true;
    return false;
  }
  const ColliderShape2D& round = isPolygon ? other : *this;
  const ColliderShape2D& poly = isPolygon ? *this : other;
  return round.radius > 0 && RoundedSegmentTouchesPolygon(round.a, round.b, round.radius, poly.polygon);
}

Rect ColliderShape2D::Bounds() const {
  if (isPolygon) {
    if (polygon.empty()) return {};
    Vector2 lo = polygon[0], hi = polygon[0];
    for (Vector2 p : polygon) lo = Vector2::Min(lo, p), hi = Vector2::Max(hi, p);
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
  }
  const Vector2 lo = Vector2::Min(a, b) - Vector2(radius, radius), hi = Vector2::Max(a, b) + Vector2(radius, radius);
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// ---- Collider -------------------------------------------------------------------------------

void Collider2D::DeclareFields(Fields<Collider2D>& f) {
  f.Add("m_Offset", &Collider2D::offset)
      .Add("m_IsTrigger", &Collider2D::isTrigger)
      .Add("m_SortingOrder", &Collider2D::sortingOrder);
}

uint32_t Collider2D::layerMask() const { return LayerMask::LayerBit(gameObject()->layer); }

void Collider2D::OnEnable() { Registry().push_back(this); }

void Collider2D::OnDisable() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::span<Collider2D* const> Collider2D::enabledColliders() { return Registry(); }

Vector2 Collider2D::WorldScale() const {
  const Vector3 s = transform().lossyScale();
  return {std::fabs(s.x), std::fabs(s.y)};
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const { return !IsEmpty() && WorldShape().ContainsPoint(worldPoint); }

bool Collider2D::OverlapCircle(Vector2 worldCenter, float radius) const {
  return !IsEmpty() && WorldShape().OverlapsCircle(worldCenter, radius);
}

bool Collider2D::Overlap(const Collider2D& other) const {
  return !IsEmpty() && !other.IsEmpty() && WorldShape().Overlaps(other.WorldShape());
}

ColliderShape2D CircleCollider2D::WorldShape() const {
  ColliderShape2D s;
  s.a = s.b = ToWorld(transform(), offset);
  const Vector2 scale = WorldScale();
  s.radius = radius * std::max(scale.x, scale.y);
  return s;
}

ColliderShape2D CapsuleCollider2D::WorldShape() const {
  const bool vertical = direction == CapsuleDirection2D::Vertical;
  const float along = vertical ? size.y : size.x, across = vertical ? size.x : size.y;
  const float half = std::max(0.0f, along - across) * 0.5f;
  const Vector2 axis = vertical ? Vector2(0, half) : Vector2(half, 0);
  ColliderShape2D s;
  s.a = ToWorld(transform(), offset - axis);
  s.b = ToWorld(transform(), offset + axis);
  const Vector2 scale = WorldScale();
  s.radius = std::min(along, across) * 0.5f * std::max(scale.x, scale.y);
  return s;
}

ColliderShape2D BoxCollider2D::WorldShape() const {
  const Vector2 h = size * 0.5f;
  const Vector2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  for (int i = 0; i < 4; ++i) m_World[i] = ToWorld(transform(), offset + corners[i]);
  ColliderShape2D s;
  s.isPolygon = true;
  s.polygon = std::span<const Vector2>(m_World, 4);
  return s;
}

ColliderShape2D PolygonCollider2D::WorldShape() const {
  m_World.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) m_World[i] = ToWorld(transform(), offset + points[i]);
  ColliderShape2D s;
  s.isPolygon = true;
  s.polygon = m_World;
  return s;
}

void CircleCollider2D::DeclareFields(Fields<CircleCollider2D>& f) { f.Add("m_Radius", &CircleCollider2D::radius); }

void CapsuleCollider2D::DeclareFields(Fields<CapsuleCollider2D>& f) {
  f.Add("m_Size", &CapsuleCollider2D::size).Add("m_Direction", &CapsuleCollider2D::direction);
}

void BoxCollider2D::DeclareFields(Fields<BoxCollider2D>& f) { f.Add("m_Size", &BoxCollider2D::size); }

void PolygonCollider2D::DeclareFields(Fields<PolygonCollider2D>& f) { f.Add("m_Points", &PolygonCollider2D::points); }

}  // namespace engine
