#include "game/geometry/edge_intersection_triangulation.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/geometry/geometry_utils.h"

using engine::Vector2;
using Segment = EdgeIntersectionTriangulation::Segment;

namespace {

bool AreSegmentsIntersecting(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2) {
  // Boxes apart cannot cross; the exact test decides the rest.
  if (std::max(a1.x, a2.x) < std::min(b1.x, b2.x) || std::max(b1.x, b2.x) < std::min(a1.x, a2.x) ||
      std::max(a1.y, a2.y) < std::min(b1.y, b2.y) || std::max(b1.y, b2.y) < std::min(a1.y, a2.y))
    return false;
  return MathUtils::SegmentsIntersecting(a1, a2, b1, b2, engine::Mathf::kEpsilon);
}

}  // namespace

void EdgeIntersectionTriangulation::TriangulatePolygon(std::span<const PolylinePoint> points,
                                                       std::span<const PolygonVertex> vertices,
                                                       std::vector<PolygonTriangle>& outTriangles, bool clockwise) {
  if (vertices.size() < 3) return;
  auto sorted = ListPool<PolygonVertex>::Get();
  auto segments = ListPool<Segment>::Get();
  auto added = ListPool<Segment>::Get();
  sorted->assign(vertices.begin(), vertices.end());
  // Stable by x: equal x keep their input order. (std::stable_sort would want a buffer of its
  // own on every call; the list position breaks ties instead.)
  for (size_t i = 0; i < sorted->size(); ++i) (*sorted)[i].halfEdge = int(i);
  std::sort(sorted->begin(), sorted->end(), [&](const PolygonVertex& a, const PolygonVertex& b) {
    float ax = GeometryUtils::P(points, a).x, bx = GeometryUtils::P(points, b).x;
    return ax < bx || (ax == bx && a.halfEdge < b.halfEdge);
  });
  for (PolygonVertex& v : *sorted) v.halfEdge = -1;
  auto P = [&](const PolygonVertex& v) { return GeometryUtils::P(points, v); };

  PolygonTriangle first((*sorted)[0], (*sorted)[1], (*sorted)[2]);
  GeometryUtils::OrientTriangle(points, first, clockwise);
  outTriangles.push_back(first);
  segments->push_back({first.v1, first.v2});
  segments->push_back({first.v2, first.v3});
  segments->push_back({first.v3, first.v1});

  for (size_t k = 3; k < sorted->size(); ++k) {
    const PolygonVertex v = (*sorted)[k];
    const Vector2 from = P(v);
    added->clear();
    for (size_t s = 0; s < segments->size() && segments->size() < kSegmentLimit; ++s) {
      const Segment target = (*segments)[s];
      const Vector2 to = (P(target.v1) + P(target.v2)) * 0.5f;
      bool hidden = false;
      for (size_t o = 0; o < segments->size() && !hidden; ++o)
        if (o != s) hidden = AreSegmentsIntersecting(from, to, P((*segments)[o].v1), P((*segments)[o].v2));
      // The segments added for v so far all start at v: touching the probe there hides nothing
      // (were it counted, each point could join only one segment and leave the hull unfilled),
      // so they need no test.
      if (hidden) continue;
      added->push_back({target.v1, v});
      added->push_back({target.v2, v});
      PolygonTriangle t(target.v1, v, target.v2);
      GeometryUtils::OrientTriangle(points, t, clockwise);
      outTriangles.push_back(t);
    }
    segments->insert(segments->end(), added->begin(), added->end());
  }
  ListPool<Segment>::Release(added);
  ListPool<Segment>::Release(segments);
  ListPool<PolygonVertex>::Release(sorted);
}
