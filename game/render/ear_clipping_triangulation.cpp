/*
 * Cuts a polygon into triangles by walking a ring of corners and clipping ears. TriangulatePolygon
 * makes a fresh Clipper for each path; its Run drops repeated points, links the ring, classifies
 * the corners and then tests one corner after another with IsEar. Clipping an ear reclassifies
 * only its two neighbours, and the list of reflex corners is kept in step through AddReflex and
 * RemoveReflex. That list, or a grid built from it once, supplies the points that can block an
 * ear.
 */
#include "game/render/ear_clipping_triangulation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"

using engine::Vector2;
using ReflexState = EarClippingTriangulation::ReflexState;
using EarClipPoint = EarClippingTriangulation::EarClipPoint;

namespace {

// Past this many reflex corners they are looked up through a grid instead of one by one.
constexpr int kGridThreshold = 24;

inline float Area(Vector2 a, Vector2 b, Vector2 c) { return MathUtils::TriangleSignedArea(a, b, c); }

// MathUtils::PointInsideTriangle with one margin for all three edges, inlined for the hot loop.
inline bool Inside(Vector2 a, Vector2 b, Vector2 c, Vector2 p, float margin) {
  float sA = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
  float sC = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  float sB = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
  bool tA = sA < margin, tC = sC < margin, tB = sB < margin;
  return tA == tC && tC == tB;
}

// The reflex corners bucketed by position, built once per polygon. Corners that turn convex
// stay listed and are skipped by their state.
struct ReflexGrid {
  Vector2 min, cellSize;
  int columns = 0, rows = 0;
  std::vector<int>* cellStart = nullptr;  // columns * rows + 1 offsets into items
  std::vector<int>* items = nullptr;

  // Clamping sends positions outside the grid to its border cells, so a lookup box that sticks out
  // still gives valid indices.
  int Column(float x) const { return std::clamp(int((x - min.x) / cellSize.x), 0, columns - 1); }
  int Row(float y) const { return std::clamp(int((y - min.y) / cellSize.y), 0, rows - 1); }
};

// Holds the state for one polygon. The list pointers refer to pooled lists that Run borrows and
// gives back, so the other methods work only while Run is under way.
class Clipper {
 public:
  Clipper(std::span<const PolylinePoint> points, bool clockwise)
      : m_Points(points), m_Clockwise(clockwise), m_Margin(clockwise ? 1e-4f : -1e-4f) {}

  void Run(std::span<const PolygonVertex> path, std::vector<PolygonTriangle>& out);

 private:
  // A node is a place in the ring's list, while vertex.index is a place in the caller's points;
  // the two differ as soon as a repeated point is dropped.
  Vector2 Pos(int node) const { return m_Points[size_t((*m_Nodes)[size_t(node)].vertex.index)].position; }
  EarClipPoint& Node(int node) { return (*m_Nodes)[size_t(node)]; }
  void UpdateState(int node);
  void AddReflex(int node);
  void RemoveReflex(int node);
  void BuildGrid();
  bool IsEar(int node);
  bool Blocked(int node, int a, int c, Vector2 pa, Vector2 pb, Vector2 pc, int reflexNode);

  std::span<const PolylinePoint> m_Points;
  bool m_Clockwise;
  float m_Margin;
  std::vector<EarClipPoint>* m_Nodes = nullptr;
  std::vector<int>* m_Reflex = nullptr;
  std::vector<int>* m_Extra = nullptr;  // reflex corners that the grid does not hold
  ReflexGrid m_Grid;
  bool m_UseGrid = false;
};

// Needs the node's links to be up to date. The list is touched only when the state changes, so
// each reflex corner holds one slot.
void Clipper::UpdateState(int node) {
  EarClipPoint& p = Node(node);
  ReflexState before = p.reflex;
  p.reflex = EarClippingTriangulation::GetReflexState(Pos(p.prev), Pos(node), Pos(p.next), m_Clockwise);
  if (p.reflex == before) return;
  if (before == ReflexState::Reflex) RemoveReflex(node);
  if (p.reflex == ReflexState::Reflex) AddReflex(node);
}

void Clipper::AddReflex(int node) {
  EarClipPoint& p = Node(node);
  if (p.reflexSlot >= 0) return;
  p.reflexSlot = int(m_Reflex->size());
  m_Reflex->push_back(node);
  // The grid is not rebuilt, so a corner that turns reflex later is found only through this list.
  if (m_UseGrid) m_Extra->push_back(node);
}

// Fills the gap with the last entry to avoid shifting the rest: removing node 4 from [4, 7, 9]
// leaves [9, 7], and node 9 takes slot 0.
void Clipper::RemoveReflex(int node) {
  EarClipPoint& p = Node(node);
  if (p.reflexSlot < 0) return;
  int last = m_Reflex->back();
  (*m_Reflex)[size_t(p.reflexSlot)] = last;
  Node(last).reflexSlot = p.reflexSlot;
  m_Reflex->pop_back();
  // Has to come last: when the node is itself the last entry, the slot written through Node(last)
  // above is its own.
  p.reflexSlot = -1;
}

// Needs at least one reflex corner, as the bounds start from the first.
void Clipper::BuildGrid() {
  Vector2 lo = Pos((*m_Reflex)[0]), hi = lo;
  for (int node : *m_Reflex) {
    Vector2 p = Pos(node);
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  // Aims at about two corners per cell: 50 corners give a side of 5, thus 25 cells.
  int side = std::max(1, int(std::sqrt(float(m_Reflex->size()) * 0.5f)));
  m_Grid.columns = m_Grid.rows = side;
  m_Grid.min = lo;
  // The lower bound avoids a division by zero when all corners share an x or a y.
  m_Grid.cellSize = Vector2(std::max((hi.x - lo.x) / float(side), 1e-6f), std::max((hi.y - lo.y) / float(side), 1e-6f));
  std::vector<int>& start = *m_Grid.cellStart;
  std::vector<int>& items = *m_Grid.items;
  const size_t cells = size_t(side * side);
  auto cellOf = [&](int node) {
    Vector2 p = Pos(node);
    return size_t(m_Grid.Row(p.y) * side + m_Grid.Column(p.x));
  };
  // A counting sort by cell: start[c] ends up where cell c's run begins.
  start.assign(cells + 1, 0);
  // Counting one place ahead lets the running sum give the starts: cell counts 2, 0, 1 become [0,
  // 2, 0, 1] and then [0, 2, 2, 3].
  for (int node : *m_Reflex) ++start[cellOf(node) + 1];
  for (size_t i = 1; i <= cells; ++i) start[i] += start[i - 1];
  items.assign(m_Reflex->size(), -1);
  for (int node : *m_Reflex) items[size_t(start[cellOf(node)]++)] = node;
  // Placing the items moved each start to the end of its run, here [2, 2, 3, 3]. Shifting by one
  // place restores [0, 2, 2, 3].
  for (size_t c = cells; c > 0; --c) start[c] = start[c - 1];
  start[0] = 0;
}

// The ear's own corners never block it. The state check is what makes outdated grid entries
// harmless, since clipped corners and those turned convex remain listed there.
bool Clipper::Blocked(int node, int a, int c, Vector2 pa, Vector2 pb, Vector2 pc, int reflexNode) {
  if (reflexNode == node || reflexNode == a || reflexNode == c) return false;
  const EarClipPoint& r = (*m_Nodes)[size_t(reflexNode)];
  if (r.reflex != ReflexState::Reflex || r.reflexSlot < 0) return false;
  return Inside(pa, pb, pc, Pos(reflexNode), m_Margin);
}

// An ear is a convex corner whose triangle holds no other reflex corner. The cheap tests on the
// corner itself come before the search.
bool Clipper::IsEar(int node) {
  EarClipPoint& p = Node(node);
  if (p.reflex != ReflexState::Convex) return false;
  const int a = p.prev, c = p.next;
  const Vector2 pa = Pos(a), pb = Pos(node), pc = Pos(c);
  if ((Area(pa, pb, pc) >= -0.001f) != m_Clockwise) return false;
  if (!m_UseGrid) {
    for (int r : *m_Reflex)
      if (Blocked(node, a, c, pa, pb, pc, r)) return false;
    return true;
  }
  for (int r : *m_Extra)
    if (Blocked(node, a, c, pa, pb, pc, r)) return false;
  // Points on the ear's edges count as inside within the margin: widen the box by the
  // distance that margin allows along the shortest edge.
  float shortest = std::min({(pa - pb).SqrMagnitude(), (pb - pc).SqrMagnitude(), (pc - pa).SqrMagnitude()});
  // An edge product is length times distance, so the margin reaches 1e-4 / length: a shortest edge
  // of 0.01 gives a pad of about 0.01. The cap of 1 keeps tiny edges from widening the box without
  // limit.
  float pad = std::min(1e-4f / std::max(std::sqrt(shortest), 1e-6f), 1.0f) + 1e-6f;
  Vector2 lo = Vector2::Min(Vector2::Min(pa, pb), pc) - Vector2(pad, pad);
  Vector2 hi = Vector2::Max(Vector2::Max(pa, pb), pc) + Vector2(pad, pad);
  const int c0 = m_Grid.Column(lo.x), c1 = m_Grid.Column(hi.x);
  const int r0 = m_Grid.Row(lo.y), r1 = m_Grid.Row(hi.y);
  const std::vector<int>& start = *m_Grid.cellStart;
  const std::vector<int>& items = *m_Grid.items;
  for (int row = r0; row <= r1; ++row) {
    // Cells of one row lie next to each other in items, so columns c0 to c1 form a single run. The
    // extra last offset makes c1 + 1 valid for the final cell too.
    int from = start[size_t(row * m_Grid.columns + c0)], to = start[size_t(row * m_Grid.columns + c1 + 1)];
    for (int k = from; k < to; ++k)
      if (Blocked(node, a, c, pa, pb, pc, items[size_t(k)])) return false;
  }
  return true;
}

void Clipper::Run(std::span<const PolygonVertex> path, std::vector<PolygonTriangle>& out) {
  auto nodes = ListPool<EarClipPoint>::Get();
  auto reflex = ListPool<int>::Get();
  auto extra = ListPool<int>::Get();
  auto cellStart = ListPool<int>::Get();
  auto items = ListPool<int>::Get();
  m_Nodes = nodes.get();
  m_Reflex = reflex.get();
  m_Extra = extra.get();
  m_Grid.cellStart = cellStart.get();
  m_Grid.items = items.get();

  // A point on top of the one before it adds no corner; kept it would be a reflex corner on
  // the ear's own vertex, blocking every ear next to it and leaving a hole.
  for (const PolygonVertex& v : path) {
    Vector2 p = m_Points[size_t(v.index)].position;
    if (!nodes->empty() && Pos(int(nodes->size()) - 1) == p) continue;
    EarClipPoint point;
    point.vertex = v;
    nodes->push_back(point);
  }
  while (nodes->size() > 1 && Pos(int(nodes->size()) - 1) == Pos(0)) nodes->pop_back();

  // From here on the node list does not grow, so references taken through Node stay valid during
  // clipping.
  int remaining = int(nodes->size());
  if (remaining >= 3) {
    for (int i = 0; i < remaining; ++i) {
      Node(i).prev = (i + remaining - 1) % remaining;
      Node(i).next = (i + 1) % remaining;
    }
    // A separate pass, because a corner's state depends on both of its links.
    for (int i = 0; i < remaining; ++i) {
      EarClipPoint& p = Node(i);
      p.reflex = EarClippingTriangulation::GetReflexState(Pos(p.prev), Pos(i), Pos(p.next), m_Clockwise);
      if (p.reflex == ReflexState::Reflex) AddReflex(i);
    }
    // The grid is switched on only after this first pass; otherwise AddReflex would also have put
    // every reflex corner into the extra list.
    if (int(reflex->size()) > kGridThreshold) {
      BuildGrid();
      m_UseGrid = true;
    }

    int head = 0, cur = 0, misses = 0, budget = EarClippingTriangulation::kStepBudget;
    bool failed = false;
    while (remaining > 2) {
      // Each pass spends one step, whether it clips or moves on, which bounds the loop.
      if (budget-- <= 0) {
        failed = true;
        break;
      }
      // The last three corners are the final triangle and need no ear test. A convex square 0, 1,
      // 2, 3 first gives (3, 0, 1), head moves to 1, and this adds (1, 2, 3).
      if (remaining == 3) {
        int second = Node(head).next;
        out.emplace_back(Node(head).vertex, Node(second).vertex, Node(Node(second).next).vertex);
        break;
      }
      if (IsEar(cur)) {
        EarClipPoint& ear = Node(cur);
        const int a = ear.prev, c = ear.next;
        out.emplace_back(Node(a).vertex, ear.vertex, Node(c).vertex);
        Node(a).next = c;
        Node(c).prev = a;
        RemoveReflex(cur);
        ear.reflex = ReflexState::Unknown;
        // head must stay on a corner still in the ring, as the final triangle starts from it.
        if (head == cur) head = c;
        --remaining;
        UpdateState(a);
        UpdateState(c);
        // Carry on from the corner before the ear: it has just changed and is the likeliest
        // next ear, and walking on keeps the triangles from fanning out of one corner.
        cur = c;
        misses = 0;
        continue;
      }
      cur = Node(cur).next;
      // The count restarts at each clipped ear, so passing the limit means a full lap without one.
      if (++misses > remaining) {
        engine::Log::Warning(EarClippingTriangulation::kNoEarMessage);
        break;
      }
    }
    if (failed) engine::Log::Error(EarClippingTriangulation::kFailedMessage);
  }

  // Both early exits only break out of the loop, so every path through Run gets here and returns
  // the lists.
  ListPool<int>::Release(items);
  ListPool<int>::Release(cellStart);
  ListPool<int>::Release(extra);
  ListPool<int>::Release(reflex);
  ListPool<EarClipPoint>::Release(nodes);
}

}  // namespace

// The tolerance depends on the winding: a turn of -0.00005 on a clockwise path is still reflex,
// while 0.00005 on the other winding is already convex.
ReflexState EarClippingTriangulation::GetReflexState(Vector2 prev, Vector2 cur, Vector2 next, bool clockwise) {
  // The turn at cur: positive to the left.
  float c = Area(next, cur, prev);
  if (clockwise) return c > -1e-4f ? ReflexState::Reflex : ReflexState::Convex;
  return c <= 1e-5f ? ReflexState::Reflex : ReflexState::Convex;
}

void EarClippingTriangulation::TriangulatePolygon(std::span<const PolylinePoint> points,
                                                  std::span<const PolygonVertex> path,
                                                  std::vector<PolygonTriangle>& outTriangles, bool clockwise) {
  if (path.size() < 3) return;
  Clipper(points, clockwise).Run(path, outTriangles);
}
