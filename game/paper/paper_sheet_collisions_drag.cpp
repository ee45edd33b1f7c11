// Drag limits: how far a corner or an edge may travel before its flap runs into other flaps,
// the paper's own edges or outside obstacles. A corner's tip is cast as a ray, then the two flap
// edges are swept; an edge handle sweeps the edge itself, between two walls.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet_collisions.h"

using engine::Vector2;

namespace {

constexpr float kEpsilon = PaperSheetCollisions::s_Epsilon;

// Both ends lie ahead of origin along dir: cross(origin - X, origin + guide - X) >= epsilon, where
// guide is dir turned a quarter clockwise (or, for the edge sweep, the edge itself).
bool AheadOf(Vector2 origin, Vector2 guide, Vector2 a, Vector2 b) {
  return MathUtils::Cross(origin - a, origin + guide - a) >= kEpsilon &&
         MathUtils::Cross(origin - b, origin + guide - b) >= kEpsilon;
}

// The infinite line from origin along dir against the segment a-b: the distance from origin to
// the crossing when the segment parameter lies within the tolerance of [0, 1].
void LowerByCrossing(Vector2 origin, Vector2 dir, Vector2 a, Vector2 b, float& best) {
  MathUtils::LineIntersectionInfo info(origin, origin + dir, a, b, kEpsilon);
  // A segment parallel to the line has no single crossing; its neighbours bound the travel.
  if (info.parallels || !info.insideSegmentB()) return;
  best = std::min(best, (info.intersection() - origin).Magnitude());
}

// Calls segment(a, b) for consecutive points, and for the closing pair when closed.
template <class Fn>
void ForEachSegment(std::span<const Vector2> points, bool closed, Fn&& segment) {
  size_t n = points.size();
  for (size_t k = 1; k < n; ++k) segment(points[k - 1], points[k]);
  if (closed && n > 1) segment(points[n - 1], points[0]);
}

// The tip of a corner moving from c along offset o.
struct Ray {
  Vector2 c, o;
  void Lower(Vector2 a, Vector2 b, float& best) const {
    if (!AheadOf(c, MathUtils::Rotate90CW(o), a, b)) return;
    LowerByCrossing(c, o, a, b, best);
  }
};

// The segment s-t moving along n; guide says which side is ahead.
struct Sweep {
  Vector2 s, t, n, guide;
  void Lower(Vector2 a, Vector2 b, float& best) const {
    if (!AheadOf(s, guide, a, b)) return;
    LowerByCrossing(t, n, a, b, best);
    LowerByCrossing(s, n, a, b, best);
    LowerByCrossing(b, n, t, s, best);
    LowerByCrossing(a, n, t, s, best);
  }
};

}  // namespace

float PaperSheetCollisions::GetMaxCornerDistance(int pointIndex, const Polygons& others, float maxDistance,
                                                 Vector2 offset) const {
  PaperPoint* corner = PointAt(pointIndex);
  if (!corner) return maxDistance;
  int count = int(paperPoints->size());
  int own = MathUtils::Mod(pointIndex, count);
  Vector2 c(corner->startPosition());
  Vector2 p(PointAt(own - 1)->startPosition());
  Vector2 q(PointAt(own + 1)->startPosition());
  Vector2 n = offset.Normalized();
  Vector2 r = MathUtils::Rotate90CW(n);
  const std::vector<PaperCollisionFold>& folds = *gameplayCollisionFolds;
  const Polygons& flaps = *gameplayPolylineFolds;
  const std::vector<PaperCollisionEdge>& edges = *collisionEdges;

  // Everything but the own flap, the edges at the corner and the obstacles, for one test.
  auto forEachObstacle = [&](auto&& lower) {
    for (size_t f = 0; f < flaps.size() && f < folds.size(); ++f)
      if (folds[f].pointIndex != own && flaps[f]) ForEachSegment(*flaps[f], true, lower);
    for (const PaperCollisionEdge& e : edges) {
      int next = MathUtils::Mod(e.pointIndex + 1, count);
      if (e.pointIndex != own && next != own) lower(e.fromPoint, e.toPoint);
    }
    for (const PointsList& other : others)
      if (other) ForEachSegment(*other, false, lower);
  };

  // 1. How far the tip reaches.
  float reach = maxDistance;
  Ray tip{c, offset};
  forEachObstacle([&](Vector2 a, Vector2 b) { tip.Lower(a, b, reach); });

  // 2. The flap's two edges at that reach, moved back so the tip sits on the corner. A fold line
  //    parallel to one of the corner's sides never meets that side's line, so there is no flap
  //    edge to place there and that side is not swept (a crossing of parallel lines would be a
  //    point far off the paper).
  Vector2 mid = c + n * (reach / 2);
  MathUtils::LineIntersectionInfo alongPrev(mid, mid + r, c, p, engine::Mathf::kEpsilon);
  MathUtils::LineIntersectionInfo alongNext(mid, mid + r, c, q, engine::Mathf::kEpsilon);
  Sweep sweeps[2] = {{c, alongPrev.intersection() - n * reach, n, r}, {c, alongNext.intersection() - n * reach, n, r}};
  bool usable[2] = {!alongPrev.parallels, !alongNext.parallels};

  // 3. Walls at the neighbours, square to each edge, into the paper, as long as the edge.
  Vector2 v = p - c, w = q - c;
  Vector2 walls[2][2] = {{p, p + MathUtils::Rotate90CW(v)}, {q, q + MathUtils::Rotate90CCW(w)}};

  // 4. The least sweep distance.
  float result = maxDistance;
  for (int k = 0; k < 2; ++k) {
    if (!usable[k]) continue;
    const Sweep& sweep = sweeps[k];
    auto lower = [&](Vector2 a, Vector2 b) { sweep.Lower(a, b, result); };
    for (auto& wall : walls) lower(wall[0], wall[1]);
    forEachObstacle(lower);
  }
  return result;
}

float PaperSheetCollisions::GetMaxEdgeDistance(int edgePointIndex, int activePointIndex, int nonActivePointIndex,
                                               const Polygons& others, float maxDistance, Vector2 offset) const {
  PaperPoint* first = PointAt(edgePointIndex);
  if (!first) return maxDistance;
  int count = int(paperPoints->size());
  int i0 = MathUtils::Mod(edgePointIndex, count);
  int active = MathUtils::Mod(activePointIndex, count);
  int nonActive = MathUtils::Mod(nonActivePointIndex, count);
  Vector2 p(first->startPosition());
  Vector2 v = Vector2(PointAt(i0 + 1)->startPosition()) - p;
  Vector2 u = v.Normalized();
  Vector2 m = p + v / 2;
  Vector2 n = offset.Normalized();

  // 1. The edge, half a cell shorter at each end.
  Sweep sweep{m + v / 2 - u / 2, m - v / 2 + u / 2, n, v};
  float result = maxDistance;
  auto lower = [&](Vector2 a, Vector2 b) { sweep.Lower(a, b, result); };

  // 2. Walls: the edge shifted inward by twice the length of each neighbouring edge.
  float m1 = (Vector2(PointAt(i0 + 2)->startPosition()) - (m + v / 2)).Magnitude();
  float m2 = (Vector2(PointAt(i0 - 1)->startPosition()) - (m - v / 2)).Magnitude();
  Vector2 inward = MathUtils::Rotate90CCW(u);
  lower(sweep.s + inward * (2 * m1), sweep.t + inward * (2 * m1));
  lower(sweep.s + inward * (2 * m2), sweep.t + inward * (2 * m2));

  // 3. Other flaps, the outline edges away from the handle that face the drag, and obstacles.
  const std::vector<PaperCollisionFold>& folds = *gameplayCollisionFolds;
  const Polygons& flaps = *gameplayPolylineFolds;
  for (size_t f = 0; f < flaps.size() && f < folds.size(); ++f)
    if (folds[f].pointIndex != active && folds[f].pointIndex != nonActive && flaps[f])
      ForEachSegment(*flaps[f], true, lower);
  Vector2 facing = MathUtils::Rotate(n, -engine::Mathf::kPi / 4);
  for (const PaperCollisionEdge& e : *collisionEdges) {
    int a = e.pointIndex, b = MathUtils::Mod(e.pointIndex + 1, count);
    if (a == active || a == nonActive || b == active || b == nonActive) continue;
    if (Vector2::Dot(e.fromPoint - e.toPoint, facing) < 0) continue;
    lower(e.fromPoint, e.toPoint);
  }
  for (const PointsList& other : others)
    if (other) ForEachSegment(*other, false, lower);
  return result;
}
