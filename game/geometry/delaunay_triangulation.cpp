/*
 * Turns a polygon path into triangles in pooled working lists: the splitting triangulation is
 * wound clockwise, linked as half-edges, flipped, repaired on request so that the constraint
 * path's edges appear, then wound as the caller asked and appended to the output. An edge flip
 * rewrites the triangle and half-edge lists together, so both are passed along through these
 * steps. Flipping comes before the repair because the flip test does not look at the constrained
 * flag and could turn a forced edge away again. The flip rounds and the repair are both capped, so
 * a triangulation that does not settle still comes back.
 */
#include "game/geometry/delaunay_triangulation.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/geometry/geometry_utils.h"
#include "game/geometry/splitting_triangulation.h"

using engine::Vector2;

namespace {

using Points = std::span<const PolylinePoint>;

Vector2 Head(Points points, std::span<const PolygonHalfEdge> halfEdges, int e) {
  return points[size_t(halfEdges[size_t(e)].v)].position;
}
// A half-edge stores the point it runs to, not the one it leaves; that one is the head of
// prevEdge, as the three links of a triangle form a ring.
int Tail(std::span<const PolygonHalfEdge> halfEdges, int e) {
  return halfEdges[size_t(halfEdges[size_t(e)].prevEdge)].v;
}

// The quadrilateral around half-edge h: a its head, b the head of its next, c its tail, d the
// far corner of its twin's triangle.
struct Quad {
  Vector2 a, b, c, d;
};
Quad QuadAround(Points points, std::span<const PolygonHalfEdge> halfEdges, int h, int twin) {
  return {Head(points, halfEdges, h), Head(points, halfEdges, halfEdges[size_t(h)].nextEdge),
          Head(points, halfEdges, halfEdges[size_t(h)].prevEdge),
          Head(points, halfEdges, halfEdges[size_t(twin)].nextEdge)};
}

bool IsEdgeCrossingEdge(Points points, int a1, int a2, int b1, int b2) {
  // Edges that share an end point meet there without crossing. Without this test the edges around
  // x and y would be queued for flipping as well.
  if (a1 == b1 || a1 == b2 || a2 == b1 || a2 == b2) return false;
  return MathUtils::SegmentsIntersecting(points[size_t(a1)].position, points[size_t(a2)].position,
                                         points[size_t(b1)].position, points[size_t(b2)].position,
                                         engine::Mathf::kEpsilon);
}

// The splitting triangulation, all clockwise, in half-edge form and Delaunay.
void FlippedTriangulation(Points points, std::span<const PolygonVertex> path, std::span<const PolygonVertex> constrains,
                          std::vector<PolygonTriangle>& triangles, std::vector<PolygonHalfEdge>& halfEdges,
                          bool clockwise) {
  SplittingTriangulation::TriangulatePolygon(points, path, constrains, triangles, clockwise);
  // Clockwise whatever the caller asked for, because FlipTriangles reads the signs of its tests
  // that way. It has to happen before the half-edges are built, as those take over the order of
  // v1, v2 and v3.
  GeometryUtils::OrientTriangles(points, triangles, true);
  GeometryUtils::TransformFromTriangleToHalfEdge(points, triangles, halfEdges);
  FlippingEdgesTriangulation::FlipTriangles(points, triangles, halfEdges);
}

class ConstraintRepair {
 public:
  ConstraintRepair(Points points, std::span<PolygonTriangle> triangles, std::span<PolygonHalfEdge> halfEdges)
      : m_Points(points), m_Triangles(triangles), m_HalfEdges(halfEdges) {}

  void AddConstraints(std::span<const PolygonVertex> constrainPath);

 private:
  int FindEdge(int x, int y) const;
  void MarkConstrained(int e) {
    m_HalfEdges[size_t(e)].constrained = true;
    int o = m_HalfEdges[size_t(e)].oppositeEdge;
    if (o >= 0) m_HalfEdges[size_t(o)].constrained = true;
  }
  void FindIntersectingEdges(int x, int y, std::vector<int>& crossing);
  void RemoveIntersectingEdges(int x, int y, std::vector<int>& crossing);

  Points m_Points;
  std::span<PolygonTriangle> m_Triangles;
  std::span<PolygonHalfEdge> m_HalfEdges;
};

// Searches in both directions, so the half-edge returned may run from y to x; -1 when no triangle
// has the edge.
int ConstraintRepair::FindEdge(int x, int y) const {
  for (const PolygonTriangle& t : m_Triangles) {
    int e = t.halfEdge;
    for (int k = 0; k < 3; ++k, e = m_HalfEdges[size_t(e)].nextEdge) {
      int to = m_HalfEdges[size_t(e)].v, from = Tail(m_HalfEdges, e);
      if ((from == x && to == y) || (from == y && to == x)) return e;
    }
  }
  return -1;
}

void ConstraintRepair::FindIntersectingEdges(int x, int y, std::vector<int>& crossing) {
  for (const PolygonTriangle& t : m_Triangles) {
    int e = t.halfEdge;
    for (int k = 0; k < 3; ++k, e = m_HalfEdges[size_t(e)].nextEdge) {
      int to = m_HalfEdges[size_t(e)].v, from = Tail(m_HalfEdges, e);
      if ((from == x && to == y) || (from == y && to == x)) {
        m_HalfEdges[size_t(e)].constrained = true;
        continue;
      }
      if (!IsEdgeCrossingEdge(m_Points, from, to, x, y)) continue;
      int o = m_HalfEdges[size_t(e)].oppositeEdge;
      // An inner edge is met twice, once from each of its triangles. One half is enough, since a
      // flip turns both halves; the second would turn the edge again.
      if (std::find_if(crossing.begin(), crossing.end(), [&](int c) { return c == e || c == o; }) == crossing.end())
        crossing.push_back(e);
    }
  }
}

// Works the list as a queue: the front edge is taken off, flipped if its two triangles form a
// convex quadrilateral, and put back at the end if it still crosses x-y or could not be flipped
// yet, since flips of its neighbours can change its quadrilateral. The cap counts edges taken, not
// sweeps over the list: with kRepairPasses at 100, a list that still holds edges after 100 of them
// is logged and left as it stands.
void ConstraintRepair::RemoveIntersectingEdges(int x, int y, std::vector<int>& crossing) {
  int passes = 0;
  while (!crossing.empty()) {
    if (passes++ >= ConstrainedDelaunayTriangulation::kRepairPasses) {
      engine::Log::Info(ConstrainedDelaunayTriangulation::kStuckMessage);
      return;
    }
    const int h = crossing.front();
    crossing.erase(crossing.begin());
    const int o = m_HalfEdges[size_t(h)].oppositeEdge;
    // A border edge has no second triangle to flip into, so it leaves the queue.
    if (o < 0) continue;
    const Quad q = QuadAround(m_Points, m_HalfEdges, h, o);
    // In the order a, c, b, d the first triangle runs counterclockwise, so a1 is false in the
    // test; a convex shape then gives a2 true with a3 and a4 false, which is its fourth case.
    bool convex = GeometryUtils::IsQuadrilateralConvex(q.a, q.c, q.b, q.d, true);
    if (convex && m_HalfEdges[size_t(h)].constrained) continue;
    if (convex) {
      GeometryUtils::FlipEdge(m_Triangles, m_HalfEdges, h);
      // FlipEdge keeps the index h for the new diagonal, so its ends are read afresh here and h
      // can go back into the queue unchanged.
      if (!IsEdgeCrossingEdge(m_Points, Tail(m_HalfEdges, h), m_HalfEdges[size_t(h)].v, x, y)) {
        MarkConstrained(h);
        continue;
      }
    }
    crossing.push_back(h);
  }
}

void ConstraintRepair::AddConstraints(std::span<const PolygonVertex> constrainPath) {
  if (constrainPath.size() < 2 || m_Triangles.size() < 3) return;
  auto crossing = ListPool<int>::Get();
  for (size_t i = 0; i < constrainPath.size(); ++i) {
    // The path is closed: with 4 vertices the last edge runs from place 3 back to place 0. A
    // vertex repeated in a row gives x == y, which is no edge.
    int x = constrainPath[i].index, y = constrainPath[(i + 1) % constrainPath.size()].index;
    if (x == y) continue;
    // An edge already in the triangulation is only marked, both its half-edges.
    if (int e = FindEdge(x, y); e >= 0) {
      MarkConstrained(e);
      continue;
    }
    crossing->clear();
    FindIntersectingEdges(x, y, *crossing);
    RemoveIntersectingEdges(x, y, *crossing);
  }
  ListPool<int>::Release(crossing);
}

void Finish(Points points, std::vector<PolygonTriangle>& triangles, std::vector<PolygonTriangle>& outTriangles,
            bool clockwise) {
  GeometryUtils::OrientTriangles(points, triangles, clockwise);
  for (PolygonTriangle t : triangles) {
    // The links point into the pooled half-edge list, which Triangulate releases right after this,
    // so the copies handed out must not carry them.
    t.halfEdge = -1;
    t.v1.halfEdge = t.v2.halfEdge = t.v3.halfEdge = -1;
    outTriangles.push_back(t);
  }
}

}  // namespace

int FlippingEdgesTriangulation::FlipTriangles(Points points, std::span<PolygonTriangle> triangles,
                                              std::span<PolygonHalfEdge> halfEdges) {
  for (int round = 0; round < kFlipRounds; ++round) {
    bool flipped = false;
    for (int h = 0; h < int(halfEdges.size()); ++h) {
      const int o = halfEdges[size_t(h)].oppositeEdge;
      if (o < 0) continue;
      const auto [a, b, c, d] = QuadAround(points, halfEdges, h, o);
      // Four corners on one circle (any regular polygon) give in-circle values of rounding
      // noise either side of 0, and the same diagonal flipped back and forth until the round
      // limit: a point counts as inside only by more than that noise.
      const float scale = (a - d).SqrMagnitude() + (b - d).SqrMagnitude() + (c - d).SqrMagnitude();
      // The in-circle value grows with the fourth power of the size, and so does scale squared. A
      // unit square gives scale 1 + 2 + 1 = 4 and noise 0.00016; a square of side 10 gives 400 and
      // 1.6.
      const float noise = 1e-5f * scale * scale;
      // d inside the circle of the clockwise (a, b, c), the four corners convex, and a not
      // inside the circle of the triangle the flip would make, so the flip cannot undo itself.
      if (MathUtils::IsPointInsideOutsideOrOnTriangleUsingCircle(a, b, c, d) < -noise &&
          GeometryUtils::IsQuadrilateralConvex(a, b, c, d, true) &&
          MathUtils::IsPointInsideOutsideOrOnTriangleUsingCircle(b, c, d, a) >= 0) {
        GeometryUtils::FlipEdge(triangles, halfEdges, h);
        flipped = true;
      }
    }
    // The round that found nothing to flip is counted too, so a triangulation that is already
    // Delaunay answers 1.
    if (!flipped) return round + 1;
  }
  return kFlipRounds;
}

namespace {

// The flipped triangulation in pooled lists, the constraints put in when there is a path for
// them, then the result oriented and appended.
void Triangulate(Points points, std::span<const PolygonVertex> path, std::span<const PolygonVertex> constrains,
                 bool addConstraints, std::vector<PolygonTriangle>& outTriangles, bool clockwise) {
  auto triangles = ListPool<PolygonTriangle>::Get();
  auto halfEdges = ListPool<PolygonHalfEdge>::Get();
  FlippedTriangulation(points, path, constrains, *triangles, *halfEdges, clockwise);
  if (addConstraints) ConstraintRepair(points, *triangles, *halfEdges).AddConstraints(constrains);
  Finish(points, *triangles, outTriangles, clockwise);
  ListPool<PolygonHalfEdge>::Release(halfEdges);
  ListPool<PolygonTriangle>::Release(triangles);
}

}  // namespace

void FlippingEdgesTriangulation::TriangulatePolygon(Points points, std::span<const PolygonVertex> path,
                                                    std::span<const PolygonVertex> constrains,
                                                    std::vector<PolygonTriangle>& outTriangles, bool clockwise) {
  // The constraint vertices still go into the splitting, but their edges are not forced, so a flip
  // may remove them.
  Triangulate(points, path, constrains, false, outTriangles, clockwise);
}

void ConstrainedDelaunayTriangulation::TriangulatePolygon(Points points, std::span<const PolygonVertex> path,
                                                          std::span<const PolygonVertex> constrainPath,
                                                          std::vector<PolygonTriangle>& outTriangles, bool clockwise) {
  Triangulate(points, path, constrainPath, true, outTriangles, clockwise);
}
