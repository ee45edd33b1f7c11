/*
 * Appends coloured triangles for filled outlines and thick lines to a MeshBuffer, after whatever
 * it already holds. Polygons get their indices from the ear clipper and their vertices from the
 * outline. Lines get a separate quad per segment, and the gap on the outer side of each corner is
 * then filled from the directions of the two segments that meet there.
 */
#include "engine/render/shape_builder.h"

#include <cmath>

namespace engine {

namespace {

constexpr Vector2 kNoUv{0.5f, 0.5f};

Vector2 LeftNormal(Vector2 d) { return {-d.y, d.x}; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

bool ShapeBuilder::AppendPolygon(std::span<const Vector2> outline, Color color, MeshBuffer& out) {
  uint32_t base = out.BaseIndex();
  size_t indexStart = out.indices.size();
  bool simple = m_Clipper.Triangulate(outline, out.indices, base);
  // No triangles were made, so no vertices are added that nothing would index.
  if (out.indices.size() == indexStart) return simple;
  for (Vector2 p : outline) out.vertices.push_back({p, color, kNoUv});
  return simple;
}

void ShapeBuilder::AppendLines(std::span<const Vector2> points, bool closed, Color color, float width,
                               MeshBuffer& out) {
  const size_t n = points.size();
  // Written as a negation so that a NaN width is refused too.
  if (n < 2 || !(width > 0)) return;
  const float hw = width * 0.5f;

  auto quad = [&](Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    uint32_t i = out.BaseIndex();
    out.vertices.push_back({a, color, kNoUv});
    out.vertices.push_back({b, color, kNoUv});
    out.vertices.push_back({c, color, kNoUv});
    out.vertices.push_back({d, color, kNoUv});
    out.AddTriangle(i, i + 1, i + 2);
    out.AddTriangle(i, i + 2, i + 3);
  };
  // Fills the wedge on the outer side of the corner at `p` between two unit directions.
  auto corner = [&](Vector2 p, Vector2 dIn, Vector2 dOut) {
    float turn = Cross(dIn, dOut);
    // The cross product is also near zero when the line doubles back; the dot product tells the
    // two apart.
    if (std::fabs(turn) < 1e-6f && Vector2::Dot(dIn, dOut) > 0) return;  // straight on
    // The outer side is the right of a left turn and the left of a right turn.
    float side = turn > 0 ? -1.0f : 1.0f;
    Vector2 a = p + LeftNormal(dIn) * (hw * side);
    Vector2 b = p + LeftNormal(dOut) * (hw * side);
    Vector2 mid = (LeftNormal(dIn) + LeftNormal(dOut)) * side;
    float cosHalf = mid.Magnitude() * 0.5f;  // |n1 + n2| / 2 = cos(half the turn)
    // For a right-angle turn from (1,0) to (0,1), cosHalf is about 0.71, above the limit of 0.25,
    // and the tip lands at p + (hw, -hw). The tip's distance hw / cosHalf grows without bound as
    // the turn nears a reversal, hence the bevel.
    if (cosHalf > 1.0f / kMiterLimit) {
      Vector2 m = p + mid.Normalized() * (hw / cosHalf);
      quad(p, a, m, b);
    } else {
      uint32_t i = out.BaseIndex();
      out.vertices.push_back({p, color, kNoUv});
      out.vertices.push_back({a, color, kNoUv});
      out.vertices.push_back({b, color, kNoUv});
      out.AddTriangle(i, i + 1, i + 2);
    }
  };

  const size_t segments = closed ? n : n - 1;
  bool havePrev = false, haveFirst = false;
  Vector2 prevDir, firstDir, firstPoint;
  for (size_t s = 0; s < segments; ++s) {
    Vector2 a = points[s], b = points[(s + 1) % n];
    Vector2 d = b - a;
    float len = d.Magnitude();
    // Skipping leaves prevDir alone, so the next corner joins the last two segments that had a
    // length.
    if (!(len > 1e-7f) || !std::isfinite(len)) continue;
    d = d / len;
    Vector2 off = LeftNormal(d) * hw;
    quad(a - off, b - off, b + off, a + off);
    if (havePrev) corner(a, prevDir, d);
    if (!haveFirst) {
      haveFirst = true;
      firstDir = d;
      firstPoint = a;
    }
    havePrev = true;
    prevDir = d;
  }
  // The loop makes a corner only where a segment starts after another, so the closing corner at
  // the first drawn point is left to do here.
  if (closed && haveFirst && havePrev) corner(firstPoint, prevDir, firstDir);
}

}  // namespace engine
