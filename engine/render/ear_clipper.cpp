#include "engine/render/ear_clipper.h"

#include <cmath>

namespace engine {

namespace {

double Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

double EarClipper::SignedArea2(std::span<const Vector2> outline) {
  double area = 0;
  for (size_t i = 0, n = outline.size(); i < n; ++i) {
    Vector2 a = outline[i], b = outline[(i + 1) % n];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  return area;
}

bool EarClipper::Triangulate(std::span<const Vector2> outline, std::vector<uint32_t>& indices, uint32_t baseIndex) {
  const int n = static_cast<int>(outline.size());
  if (n < 3) return false;
  for (Vector2 p : outline) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  // Work as if counter-clockwise: `s` flips every orientation test of a clockwise outline.
  const double s = SignedArea2(outline) < 0 ? -1.0 : 1.0;
  auto P = [&](int i) { return outline[static_cast<size_t>(i)]; };
  auto emit = [&](int a, int b, int c) {
    if (s < 0) std::swap(a, c);
    indices.push_back(baseIndex + static_cast<uint32_t>(a));
    indices.push_back(baseIndex + static_cast<uint32_t>(b));
    indices.push_back(baseIndex + static_cast<uint32_t>(c));
  };

  m_Prev.resize(static_cast<size_t>(n));
  m_Next.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    m_Prev[i] = (i + n - 1) % n;
    m_Next[i] = (i + 1) % n;
  }

  // A vertex is an ear when it turns left (or goes straight on) and no vertex that could lie in
  // its triangle does: only vertices that are not strictly convex can, in a simple polygon. Points
  // on the new diagonal count as inside, so a reflex vertex touching it keeps the ear from being cut.
  auto isEar = [&](int b) {
    int a = m_Prev[b], c = m_Next[b];
    Vector2 pa = P(a), pb = P(b), pc = P(c);
    double turn = Cross(pa, pb, pc) * s;
    if (turn < 0) return false;
    if (turn == 0) return true;  // a straight or doubled point: cutting it changes nothing
    for (int v = m_Next[c]; v != a; v = m_Next[v]) {
      Vector2 p = P(v);
      if (Same(p, pa) || Same(p, pb) || Same(p, pc)) continue;
      if (Cross(P(m_Prev[v]), p, P(m_Next[v])) * s > 0) continue;
      if (Cross(pa, pb, p) * s >= 0 && Cross(pb, pc, p) * s >= 0 && Cross(pc, pa, p) * s >= 0) return false;
    }
    return true;
  };

  bool simple = true;
  int remaining = n;
  int v = 0;
  int sinceCut = 0;
  while (remaining > 3) {
    if (isEar(v) || sinceCut >= remaining) {
      // Having gone all the way round without an ear, the outline crosses itself: cut anyway so
      // that the fill ends and covers what it can.
      if (sinceCut >= remaining) simple = false;
      int a = m_Prev[v], c = m_Next[v];
      emit(a, v, c);
      m_Next[a] = c;
      m_Prev[c] = a;
      --remaining;
      sinceCut = 0;
      v = a;  // the neighbours' ear status is what changed
    } else {
      v = m_Next[v];
      ++sinceCut;
    }
  }
  emit(m_Prev[v], v, m_Next[v]);
  return simple;
}

}  // namespace engine
