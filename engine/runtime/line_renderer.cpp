/*
 * Turns a list of points into one strip of triangles whose width and colour vary along its length.
 * Draw first measures the distance to each point, then divides by the total to get a position from
 * 0 to 1, which WidthAt and Gradient::Evaluate look up in their keys. Both lookups scan forward
 * and need their keys in ascending time. WorldPoint puts measuring, drawing and bounds in the same
 * space.
 */
#include "engine/runtime/line_renderer.h"

#include <cmath>

#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(LineRenderer, "Engine.LineRenderer", Drawable)

void GradientColorKey::DeclareFields(Fields<GradientColorKey>& f) {
  f.Add("time", &GradientColorKey::time).Add("color", &GradientColorKey::color);
}

void Gradient::DeclareFields(Fields<Gradient>& f) { f.Add("keys", &Gradient::keys); }

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::white();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    // The first key at or past t ends the span: with keys at 0.2 and 0.6, t = 0.3 gives u = 0.25.
    // Two keys at one time make a hard edge, where t equal to that time takes the earlier key's
    // colour.
    if (t <= keys[i].time) {
      const GradientColorKey& a = keys[i - 1];
      const GradientColorKey& b = keys[i];
      const float span = b.time - a.time;
      const float u = span > 0 ? (t - a.time) / span : 1.0f;
      return {a.color.r + (b.color.r - a.color.r) * u, a.color.g + (b.color.g - a.color.g) * u,
              a.color.b + (b.color.b - a.color.b) * u, a.color.a + (b.color.a - a.color.a) * u};
    }
  }
  return keys.back().color;
}

void LineRenderer::DeclareFields(Fields<LineRenderer>& f) {
  f.Add("m_Positions", &LineRenderer::positions)
      .Add("m_Loop", &LineRenderer::loop)
      .Add("m_UseWorldSpace", &LineRenderer::useWorldSpace)
      .Add("m_WidthMultiplier", &LineRenderer::widthMultiplier)
      .Add("m_WidthCurve", &LineRenderer::widthCurve)
      .Add("m_ColorGradient", &LineRenderer::colorGradient);
}

float LineRenderer::WidthAt(float t) const {
  if (widthCurve.empty()) return widthMultiplier;
  if (t <= widthCurve.front().x) return widthCurve.front().y * widthMultiplier;
  for (size_t i = 1; i < widthCurve.size(); ++i) {
    if (t <= widthCurve[i].x) {
      const Vector2 a = widthCurve[i - 1], b = widthCurve[i];
      const float u = b.x > a.x ? (t - a.x) / (b.x - a.x) : 1.0f;
      return (a.y + (b.y - a.y) * u) * widthMultiplier;
    }
  }
  return widthCurve.back().y * widthMultiplier;
}

Vector2 LineRenderer::WorldPoint(size_t i) const {
  if (useWorldSpace) return positions[i];
  Vector3 p = transform().TransformPoint(Vector3(positions[i].x, positions[i].y, 0));
  return {p.x, p.y};
}

void LineRenderer::Draw(RenderDevice& device) {
  const size_t n = positions.size();
  if (n < 2) return;
  // Distance along the line of each point (and of the closing point of a loop), for the curves.
  const size_t count = loop ? n + 1 : n;
  m_Along.resize(count);
  m_Along[0] = 0;
  // In a loop i reaches n, and i % n leads back to point 0, so the closing segment counts too:
  // sides of 3, 4 and 5 give 0, 3, 7, 12.
  for (size_t i = 1; i < count; ++i) m_Along[i] = m_Along[i - 1] + (WorldPoint(i % n) - WorldPoint(i - 1)).Magnitude();
  // When all points coincide the length is zero; dividing by 1 instead puts every point at t = 0.
  const float total = m_Along[count - 1] > 0 ? m_Along[count - 1] : 1.0f;
  m_Vertices.clear();
  m_Indices.clear();
  for (size_t i = 0; i < count; ++i) {
    const Vector2 p = WorldPoint(i % n);
    // The side direction at a point halves the turn between its two segments (a mitre, limited
    // so sharp turns do not spike).
    Vector2 prev = i > 0 ? p - WorldPoint(i - 1) : (loop ? p - WorldPoint(n - 1) : WorldPoint(1) - p);
    // An open line has one segment at each end, so it serves as both prev and next. A loop's first
    // and closing points use the same two neighbours, so their side directions agree.
    Vector2 next = i + 1 < count ? WorldPoint((i + 1) % n) - p : (loop ? WorldPoint(1) - p : prev);
    prev = prev.Normalized();
    next = next.Normalized();
    Vector2 dir = (prev + next).Normalized();
    // Segments that double straight back cancel out in the sum, so the next segment's direction is
    // used.
    if (dir.Magnitude() < 1e-6f) dir = next.Magnitude() > 0 ? next : Vector2(1, 0);
    Vector2 side{-dir.y, dir.x};
    const float cosHalf = std::fabs(side.x * -next.y + side.y * next.x);
    const float t = m_Along[i] / total;
    // Dividing by the cosine of half the turn keeps the segments at full width through a corner: a
    // 90 degree turn has 0.707, so a half width of 0.5 becomes 0.707. The 0.25 floor caps the
    // stretch at four times.
    const float half = WidthAt(t) * 0.5f / (cosHalf > 0.25f ? cosHalf : 0.25f);
    const Color c = colorGradient.Evaluate(t);
    m_Vertices.push_back({p + side * half, c, {t, 0}});
    m_Vertices.push_back({p - side * half, c, {t, 1}});
    if (i > 0) {
      const uint32_t b = static_cast<uint32_t>(2 * i);
      // Two triangles join this point's pair of vertices to the previous pair; for i = 1 they are
      // 0, 1, 3 and 0, 3, 2.
      m_Indices.insert(m_Indices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
    }
  }
  device.DrawTriangles(m_Vertices, m_Indices);
}

bool LineRenderer::GetWorldBounds(Bounds& out) const {
  if (positions.empty()) return false;
  float widest = 0;
  for (Vector2 k : widthCurve) widest = std::max(widest, k.y);
  // Width is linear between keys, so the widest key bounds the curve. The factor 2 is Draw's
  // largest offset from a point, 0.5 / 0.25 widths.
  const float pad = (widthCurve.empty() ? 1.0f : widest) * widthMultiplier * 2.0f;  // room for mitres
  Vector2 p = WorldPoint(0);
  out.SetMinMax(Vector3(p.x, p.y, 0), Vector3(p.x, p.y, 0));
  for (size_t i = 1; i < positions.size(); ++i) {
    p = WorldPoint(i);
    out.Encapsulate(Vector3(p.x, p.y, 0));
  }
  out.Expand(pad);
  return true;
}

}  // namespace engine
