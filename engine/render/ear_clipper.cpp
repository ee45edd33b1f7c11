#include "engine/render/ear_clipper.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Past this many reflex corners they are looked up through a grid instead of one by one.
constexpr int kGridThreshold = 24;

// Twice the triangle's signed area, positive for a clockwise triangle.
inline float Area(Vector2 p1, Vector2 p2, Vector2 p3) {
  return (p1.y + p3.y) * (p1.x - p3.x) + (p2.y + p1.y) * (p2.x - p1.x) + (p2.y + p3.y) * (p3.x - p2.x);
}

// Whether p lies in the triangle, with one margin for all three edges.
inline bool Inside(Vector2 a, Vector2 b, Vector2 c, Vector2 p, float margin) {
  float sA = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
  float sC = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  float sB = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
  bool tA = sA < margin, tC = sC < margin, tB = sB < margin;
  return tA == tC && tC == tB;
}

}  // namespace

int EarClipper::ReflexGrid::Column(float x) const { return std::clamp(int((x - min.x) / cellSize.x), 0, columns - 1); }
int EarClipper::ReflexGrid::Row(float y) const { return std::clamp(int((y - min.y) / cellSize.y), 0, rows - 1); }

double EarClipper::SignedArea2(std::span<const Vector2> outline) {
  double area = 0;
  for (size_t i = 0, n = outline.size(); i < n; ++i) {
    Vector2 a = outline[i], b = outline[(i + 1) % n];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  return area;
}

EarClipper::ReflexState EarClipper::GetReflexState(Vector2 prev, Vector2 cur, Vector2 next, bool clockwise) {
  // The turn at cur: positive to the left.
  float c = Area(next, cur, prev);
  if (clockwise) return c > -1e-4f ? ReflexState::Reflex : ReflexState::Convex;
  return c <= 1e-5f ? ReflexState::Reflex : ReflexState::Convex;
}

bool EarClipper::Triangulate(std::span<const Vector2> outline, std::vector<uint32_t>& indices, uint32_t baseIndex) {
  if (outline.size() < 3) return false;
  for (Vector2 p : outline)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const bool clockwise = SignedArea2(outline) < 0;
  m_Scratch.clear();
  Settings settings;
  settings.cutWithoutEar = true;  // a fill covers what it can
  const Result result = Clip(outline, clockwise, settings, m_Scratch);
  if (m_Scratch.empty()) return false;
  for (size_t i = 0; i + 2 < m_Scratch.size(); i += 3) {
    uint32_t a = m_Scratch[i], b = m_Scratch[i + 1], c = m_Scratch[i + 2];
    if (clockwise) std::swap(a, c);
    indices.push_back(baseIndex + a);
    indices.push_back(baseIndex + b);
    indices.push_back(baseIndex + c);
  }
  return result == Result::Done;
}

void EarClipper::UpdateState(int corner) {
  Corner& p = m_Corners[size_t(corner)];
  ReflexState before = p.reflex;
  p.reflex = GetReflexState(Pos(p.prev), Pos(corner), Pos(p.next), m_Clockwise);
  if (p.reflex == before) return;
  if (before == ReflexState::Reflex) RemoveReflex(corner);
  if (p.reflex == ReflexState::Reflex) AddReflex(corner);
}

void EarClipper::AddReflex(int corner) {
  Corner& p = m_Corners[size_t(corner)];
  if (p.reflexSlot >= 0) return;
  p.reflexSlot = int(m_Reflex.size());
  m_Reflex.push_back(corner);
  if (m_UseGrid) m_Extra.push_back(corner);
}

void EarClipper::RemoveReflex(int corner) {
  Corner& p = m_Corners[size_t(corner)];
  if (p.reflexSlot < 0) return;
  int last = m_Reflex.back();
  m_Reflex[size_t(p.reflexSlot)] = last;
  m_Corners[size_t(last)].reflexSlot = p.reflexSlot;
  m_Reflex.pop_back();
  p.reflexSlot = -1;
}

void EarClipper::BuildGrid() {
  Vector2 lo = Pos(m_Reflex[0]), hi = lo;
  for (int corner : m_Reflex) {
    Vector2 p = Pos(corner);
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  int side = std::max(1, int(std::sqrt(float(m_Reflex.size()) * 0.5f)));
  m_Grid.columns = m_Grid.rows = side;
  m_Grid.min = lo;
  m_Grid.cellSize = Vector2(std::max((hi.x - lo.x) / float(side), 1e-6f), std::max((hi.y - lo.y) / float(side), 1e-6f));
  const size_t cells = size_t(side * side);
  auto cellOf = [&](int corner) {
    Vector2 p = Pos(corner);
    return size_t(m_Grid.Row(p.y) * side + m_Grid.Column(p.x));
  };
  // A counting sort by cell: m_CellStart[c] ends up where cell c's run begins.
  m_CellStart.assign(cells + 1, 0);
  for (int corner : m_Reflex) ++m_CellStart[cellOf(corner) + 1];
  for (size_t i = 1; i <= cells; ++i) m_CellStart[i] += m_CellStart[i - 1];
  m_CellItems.assign(m_Reflex.size(), -1);
  for (int corner : m_Reflex) m_CellItems[size_t(m_CellStart[cellOf(corner)]++)] = corner;
  for (size_t c = cells; c > 0; --c) m_CellStart[c] = m_CellStart[c - 1];
  m_CellStart[0] = 0;
}

bool EarClipper::Blocked(int corner, int a, int c, Vector2 pa, Vector2 pb, Vector2 pc, int reflexCorner) const {
  if (reflexCorner == corner || reflexCorner == a || reflexCorner == c) return false;
  const Corner& r = m_Corners[size_t(reflexCorner)];
  if (r.reflex != ReflexState::Reflex || r.reflexSlot < 0) return false;
  return Inside(pa, pb, pc, Pos(reflexCorner), m_Margin);
}

bool EarClipper::IsEar(int corner) const {
  const Corner& p = m_Corners[size_t(corner)];
  if (p.reflex != ReflexState::Convex) return false;
  const int a = p.prev, c = p.next;
  const Vector2 pa = Pos(a), pb = Pos(corner), pc = Pos(c);
  if ((Area(pa, pb, pc) >= -0.001f) != m_Clockwise) return false;
  if (!m_UseGrid) {
    for (int r : m_Reflex)
      if (Blocked(corner, a, c, pa, pb, pc, r)) return false;
    return true;
  }
  for (int r : m_Extra)
    if (Blocked(corner, a, c, pa, pb, pc, r)) return false;
  // Points on the ear's edges count as inside within the margin: widen the box by the
  // distance that margin allows along the shortest edge.
  float shortest = std::min({(pa - pb).SqrMagnitude(), (pb - pc).SqrMagnitude(), (pc - pa).SqrMagnitude()});
  float pad = std::min(1e-4f / std::max(std::sqrt(shortest), 1e-6f), 1.0f) + 1e-6f;
  Vector2 lo = Vector2::Min(Vector2::Min(pa, pb), pc) - Vector2(pad, pad);
  Vector2 hi = Vector2::Max(Vector2::Max(pa, pb), pc) + Vector2(pad, pad);
  const int c0 = m_Grid.Column(lo.x), c1 = m_Grid.Column(hi.x);
  const int r0 = m_Grid.Row(lo.y), r1 = m_Grid.Row(hi.y);
  for (int row = r0; row <= r1; ++row) {
    int from = m_CellStart[size_t(row * m_Grid.columns + c0)], to = m_CellStart[size_t(row * m_Grid.columns + c1 + 1)];
    for (int k = from; k < to; ++k)
      if (Blocked(corner, a, c, pa, pb, pc, m_CellItems[size_t(k)])) return false;
  }
  return true;
}

void EarClipper::Cut(int corner, std::vector<uint32_t>& triangles) {
  Corner& ear = m_Corners[size_t(corner)];
  const int a = ear.prev, c = ear.next;
  triangles.push_back(uint32_t(m_Corners[size_t(a)].index));
  triangles.push_back(uint32_t(ear.index));
  triangles.push_back(uint32_t(m_Corners[size_t(c)].index));
  m_Corners[size_t(a)].next = c;
  m_Corners[size_t(c)].prev = a;
  RemoveReflex(corner);
  ear.reflex = ReflexState::Unknown;
  UpdateState(a);
  UpdateState(c);
}

EarClipper::Result EarClipper::Clip(std::span<const Vector2> outline, bool clockwise, const Settings& settings,
                                    std::vector<uint32_t>& triangles) {
  m_Outline = outline;
  m_Clockwise = clockwise;
  m_Margin = clockwise ? 1e-4f : -1e-4f;
  m_UseGrid = false;
  m_Corners.clear();
  m_Reflex.clear();
  m_Extra.clear();

  // A point on top of the one before it adds no corner; kept it would be a reflex corner on
  // the ear's own vertex, blocking every ear next to it and leaving a hole.
  for (size_t i = 0; i < outline.size(); ++i) {
    if (!m_Corners.empty() && Pos(int(m_Corners.size()) - 1) == outline[i]) continue;
    Corner corner;
    corner.index = int(i);
    m_Corners.push_back(corner);
  }
  while (m_Corners.size() > 1 && Pos(int(m_Corners.size()) - 1) == Pos(0)) m_Corners.pop_back();

  int remaining = int(m_Corners.size());
  if (remaining < 3) return Result::Done;
  for (int i = 0; i < remaining; ++i) {
    m_Corners[size_t(i)].prev = (i + remaining - 1) % remaining;
    m_Corners[size_t(i)].next = (i + 1) % remaining;
  }
  for (int i = 0; i < remaining; ++i) {
    Corner& p = m_Corners[size_t(i)];
    p.reflex = GetReflexState(Pos(p.prev), Pos(i), Pos(p.next), m_Clockwise);
    if (p.reflex == ReflexState::Reflex) AddReflex(i);
  }
  if (int(m_Reflex.size()) > kGridThreshold) {
    BuildGrid();
    m_UseGrid = true;
  }

  Result result = Result::Done;
  int head = 0, cur = 0, misses = 0, budget = settings.stepBudget;
  while (remaining > 2) {
    if (settings.stepBudget > 0 && budget-- <= 0) return Result::OutOfSteps;
    if (remaining == 3) {
      const int second = m_Corners[size_t(head)].next;
      triangles.push_back(uint32_t(m_Corners[size_t(head)].index));
      triangles.push_back(uint32_t(m_Corners[size_t(second)].index));
      triangles.push_back(uint32_t(m_Corners[size_t(m_Corners[size_t(second)].next)].index));
      break;
    }
    const bool ear = IsEar(cur);
    if (!ear) {
      cur = m_Corners[size_t(cur)].next;
      if (++misses <= remaining) continue;
      // All the way round without an ear: the outline crosses itself.
      result = Result::NoEar;
      if (!settings.cutWithoutEar) break;
    }
    const int c = m_Corners[size_t(cur)].next;
    if (head == cur) head = c;
    Cut(cur, triangles);
    --remaining;
    // Carry on from the corner after the ear: it has just changed and is the likeliest next
    // ear, and walking on keeps the triangles from fanning out of one corner.
    cur = c;
    misses = 0;
  }
  return result;
}

}  // namespace engine
