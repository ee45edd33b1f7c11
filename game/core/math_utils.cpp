/*
 * Geometry, rectangle, angle, rounding and interpolation helpers for 2D work. The segment queries
 * build a LineIntersectionInfo, whose tSegmentA and tSegmentB run from 0 at a segment's start to 1
 * at its end, and the polygon queries repeat that edge by edge over a closed outline.
 * Point-in-polygon tests go through EvalPointIntersection instead, either directly or by way of
 * RowPointTest, which keeps the edges of one row between Begin and its Test calls. Angles are in
 * radians. A tolerance compared with a cross product scales with edge length, so it is not a plain
 * distance.
 */
#include "game/core/math_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

using engine::Bounds;
using engine::Mathf;
using engine::Matrix4x4;
using engine::Rect;
using engine::RectInt;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

// The edge from point i to the next point of a closed outline.
struct Edge {
  Vector2 start, end;
};
// The last point joins back to the first, so n points give n edges. Needs i below points.size(); a
// single point gives an edge of no length.
Edge EdgeAt(MathUtils::Points points, size_t i) {
  size_t next = i + 1 == points.size() ? 0 : i + 1;
  return {points[i], points[next]};
}

// Float and integer rectangles alike: xMin, yMin, xMax, yMax set in that order through the
// rectangle's own setters (a minimum edge keeps the maximum where it was).
template <class R, class V>
void SetEdges(R& rect, V xMin, V yMin, V xMax, V yMax) {
  rect.SetXMin(xMin);
  rect.SetYMin(yMin);
  rect.SetXMax(xMax);
  rect.SetYMax(yMax);
}

}  // namespace

// ---- Lines and segments ---------------------------------------------------------------------

MathUtils::LineIntersectionInfo::LineIntersectionInfo(Vector2 startA, Vector2 endA, Vector2 startB, Vector2 endB,
                                                      float epsilon_)
    : startAX(startA.x),
      startAY(startA.y),
      endAX(endA.x),
      endAY(endA.y),
      startBX(startB.x),
      startBY(startB.y),
      endBX(endB.x),
      endBY(endB.y),
      epsilon(epsilon_) {
  Vector2 a = endA - startA;
  Vector2 b = endB - startB;
  Vector2 s = startB - startA;
  ax = a.x;
  ay = a.y;
  bx = b.x;
  by = b.y;
  // Solves startA + a * tSegmentA = startB + b * tSegmentB. For (0,0)-(4,0) and (1,-1)-(1,1), d is
  // 8, tSegmentA is 2 / 8 = 0.25 and tSegmentB is 4 / 8 = 0.5, which both name (1,0). As d grows
  // with both lengths, epsilon is not an angle; with an epsilon of 0 or more, a segment of no
  // length counts as parallel.
  float d = Cross(a, b);
  parallels = std::fabs(d) <= epsilon;
  if (!parallels) {
    tSegmentA = Cross(s, b) / d;
    tSegmentB = Cross(s, a) / d;
  } else {
    // Where each segment starts along the other: collinear overlaps count only when each start
    // lies on the other segment, and parallel lines apart never cross.
    tSegmentB = PointOnLine(startA, endA, startB);
    tSegmentA = PointOnLine(startB, endB, startA);
  }
}

// Where the lines cross beyond an end of the segment, the clamp gives that end instead.
Vector2 MathUtils::LineIntersectionInfo::closePointA() const {
  return startA() + vectorA() * Mathf::Clamp(tSegmentA, 0.0f, 1.0f);
}

Vector2 MathUtils::LineIntersectionInfo::closePointB() const {
  return startB() + vectorB() * Mathf::Clamp(tSegmentB, 0.0f, 1.0f);
}

// The result lies in 0 to 1 only when the point is exactly on the segment. The offset pushes other
// points out of that range: off the line but ahead of a it is above 1, behind a it is below -1.
// For a = (0,0) and b = (4,0), the point (1,0) gives 4 / 16 = 0.25, (1,2) gives 0.25 + 8 + 1 =
// 9.25 and (-1,0) gives -0.25 - 1 = -1.25. A segment of no length gives infinity, even for its own
// point.
float MathUtils::PointOnLine(Vector2 a, Vector2 b, Vector2 point) {
  Vector2 d = b - a;
  Vector2 w = point - a;
  float dot = Vector2::Dot(d, w);
  float c = Cross(d, w);
  float lengthSq = d.SqrMagnitude();
  float offset;
  if (dot >= 0)
    offset = c == 0 ? 0.0f : std::fabs(c) + 1.0f;
  else
    offset = -1.0f - std::fabs(c);
  if (lengthSq == 0) return std::numeric_limits<float>::infinity();
  return dot / lengthSq + offset;
}

// The sign tells the side of the line the point is on, and 0 means on the line. Swapping a and b
// flips the sign; the size is twice the area of the triangle a, b, point.
float MathUtils::PointLineRelation(Vector2 a, Vector2 b, Vector2 point) { return Cross(a - point, b - point); }

float MathUtils::PointLineShortestDistance(Vector2 a, Vector2 b, Vector2 point) {
  Vector2 d = b - a;
  float lengthSq = d.SqrMagnitude();
  // A segment of no length is its one point (0 / 0 would give not-a-number).
  if (lengthSq == 0) return Vector2::Distance(a, point);
  // The projection as a fraction of the segment; clamping it to 0 to 1 turns the distance to the
  // line into the distance to the segment.
  float t = Vector2::Dot(d, point - a) / lengthSq;
  if (t > 1)
    t = 1;
  else if (t < 0)
    t = 0;
  return Vector2::Distance(a + d * t, point);
}

Vector2 MathUtils::ClosestPointOnLineSegment(Vector2 start, Vector2 end, Vector2 point) {
  Vector2 d = end - start;
  float c = Vector2::Dot(d, point - start);
  // Also catches a segment of no length, whose c is 0, so the division below cannot be by zero.
  if (c <= 0) return start;
  float lengthSq = d.SqrMagnitude();
  if (c >= lengthSq) return end;
  return start + d * (c / lengthSq);
}

Vector2 MathUtils::PointLineReflection(Vector2 start, Vector2 end, Vector2 point) {
  float dx = start.x - end.x;
  float dy = start.y - end.y;
  float lengthSq = dx * dx + dy * dy;
  if (lengthSq == 0) return point;
  // e and f are the cosine and sine of twice the line's angle, so no trigonometry is needed. For
  // the line (0,0)-(1,1), e is 0 and f is 1, which takes (2,0) to (0,2). The line is endless: the
  // ends only give its direction.
  float e = (dx * dx - dy * dy) / lengthSq;
  float f = 2 * dx * dy / lengthSq;
  Vector2 p = point - start;
  return start + Vector2(p.x * e + p.y * f, p.x * f - p.y * e);
}

Vector2 MathUtils::Project(Vector2 vector, Vector2 onNormal) {
  float sq = onNormal.SqrMagnitude();
  // Compares the squared length, so a very short normal gives zero rather than a huge quotient.
  // The normal need not have unit length, as the result is divided by sq.
  if (sq < Mathf::kEpsilon) return Vector2::zero();
  return onNormal * Vector2::Dot(vector, onNormal) / sq;
}

bool MathUtils::SegmentsIntersecting(Vector2 startA, Vector2 endA, Vector2 startB, Vector2 endB, float epsilon) {
  return LineIntersectionInfo(startA, endA, startB, endB, epsilon).isSegmentIntersection();
}

float MathUtils::SegmentToSegmentDistance(Vector2 a1, Vector2 b1, Vector2 a2, Vector2 b2) {
  LineIntersectionInfo info(a1, b1, a2, b2, Mathf::kEpsilon);
  if (info.parallels) {
    // Parallel lines have no single crossing to measure from, so the offset between the two starts
    // is projected on the perpendicular q instead.
    Vector2 n = (a1 - b1).Normalized();
    Vector2 q(n.y, -n.x);
    return Project(a1 - a2, q).Magnitude();
  }
  return (info.closePointA() - info.closePointB()).Magnitude();
}

// Measures to the outline, not the area: a segment wholly inside the polygon still gets its
// distance to the edges. An empty outline answers with the largest float, so it loses a search for
// the nearest.
float MathUtils::SegmentToPolygonDistance(Points polylinePoints, Vector2 a1, Vector2 b1) {
  if (polylinePoints.empty()) return kLargest;
  if (polylinePoints.size() == 1) return PointLineShortestDistance(a1, b1, polylinePoints[0]);
  float best = kLargest;
  for (size_t i = 0; i < polylinePoints.size(); ++i) {
    Edge e = EdgeAt(polylinePoints, i);
    LineIntersectionInfo info(e.start, e.end, a1, b1, Mathf::kEpsilon);
    if (info.isSegmentIntersection()) return 0;
    best = std::min(best, (info.closePointA() - info.closePointB()).Magnitude());
  }
  return best;
}

// As with segments, the outline counts and not the area, so a point inside gets a distance above
// 0.
float MathUtils::PointToPolygonDistance(Points polylinePoints, Vector2 p) {
  if (polylinePoints.empty()) return kLargest;
  if (polylinePoints.size() == 1) return Vector2::Distance(p, polylinePoints[0]);
  float best = kLargest;
  for (size_t i = 0; i < polylinePoints.size(); ++i) {
    Edge e = EdgeAt(polylinePoints, i);
    best = std::min(best, PointLineShortestDistance(e.start, e.end, p));
  }
  return best;
}

bool MathUtils::GetSegmentIntersectionWithPolygon(Points polylinePoints, Vector2 start, Vector2 end, float epsilon,
                                                  LineIntersectionInfo& intersectionInfo) {
  // Reset first, so a result of false never leaves the caller's earlier intersection in place.
  intersectionInfo = LineIntersectionInfo(0.0f);
  if (polylinePoints.size() < 2) return false;
  for (size_t i = 0; i < polylinePoints.size(); ++i) {
    Edge e = EdgeAt(polylinePoints, i);
    // The query is segment A and the edge segment B, so tSegmentA measures along the query. The
    // first hit in outline order is returned, which need not be the one nearest to start.
    LineIntersectionInfo info(start, end, e.start, e.end, epsilon);
    if (info.isSegmentIntersection()) {
      intersectionInfo = info;
      return true;
    }
  }
  return false;
}

// Hits come in outline order, not sorted along the query; sort by tSegmentA if the nearest
// matters. An outline of two points is walked there and back, so its one edge is tested twice.
bool MathUtils::GetSegmentIntersectionsWithPolygon(Points polylinePoints, Vector2 start, Vector2 end, float epsilon,
                                                   std::vector<LineIntersectionInfo>& intersectionInfo) {
  intersectionInfo.clear();
  if (polylinePoints.size() < 2) return false;
  for (size_t i = 0; i < polylinePoints.size(); ++i) {
    Edge e = EdgeAt(polylinePoints, i);
    LineIntersectionInfo info(start, end, e.start, e.end, epsilon);
    if (info.isSegmentIntersection()) intersectionInfo.push_back(info);
  }
  return !intersectionInfo.empty();
}

bool MathUtils::SegmentIntersectingWithPolygon(Points polylinePoints, Vector2 start, Vector2 end, float epsilon) {
  if (polylinePoints.size() < 2) return false;
  for (size_t i = 0; i < polylinePoints.size(); ++i) {
    Edge e = EdgeAt(polylinePoints, i);
    if (SegmentsIntersecting(start, end, e.start, e.end, epsilon)) return true;
  }
  return false;
}

bool MathUtils::IsLineParallelToPolygon(Points polylinePoints, Vector2 start, Vector2 end, float epsilon) {
  if (polylinePoints.size() < 2) return false;
  for (size_t i = 0; i < polylinePoints.size(); ++i) {
    Edge e = EdgeAt(polylinePoints, i);
    LineIntersectionInfo info(start, end, e.start, e.end, epsilon);
    if (!info.parallels) continue;
    // Being parallel is not enough: the edge must also be within 0.01 of the segment, so this
    // finds edges the segment runs along.
    if (static_cast<double>(SegmentToSegmentDistance(start, end, e.start, e.end)) <= 0.01) return true;
  }
  return false;
}

// ---- Polygons, triangles, circles -----------------------------------------------------------

int MathUtils::PointInsidePolygon(Points polylinePoints, Vector2 point, Vector2 /*pointOutsideBounds*/, float radius,
                                  bool /*isConvex*/) {
  size_t n = polylinePoints.size();
  if (n < 2) return -1;
  // Holds whether the edges crossed so far are odd in number; each crossing flips it. A point on
  // the outline ends the loop at once with 0, whatever the parity is by then.
  bool inside = false;
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = polylinePoints[i == 0 ? n - 1 : i - 1];
    if (!EvalPointIntersection(point, a, polylinePoints[i], radius, inside)) return 0;
  }
  return inside ? 1 : -1;
}

// Keeps the edges that can matter at height y, so many points of one row can be tested without
// walking the full outline. The height test must let through at least what EvalPointIntersection
// accepts for the same radius, or crossings would be lost. Call it again when the outline, the row
// or the radius changes.
void MathUtils::RowPointTest::Begin(Points polylinePoints, float y, float radius) {
  m_Edges.clear();
  m_Y = y, m_Radius = radius;
  const size_t n = polylinePoints.size();
  m_Degenerate = n < 2;
  if (m_Degenerate) return;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = polylinePoints[i == 0 ? n - 1 : i - 1], b = polylinePoints[i];
    // EvalPointIntersection's own first test, which depends on the height alone.
    if ((y - a.y >= -radius && b.y - y >= -radius) || (a.y - y >= -radius && y - b.y >= -radius))
      m_Edges.emplace_back(a, b);
  }
}

int MathUtils::RowPointTest::Test(Vector2 point) const {
  if (m_Degenerate) return -1;
  // The height comes from Begin, since the edges were chosen for it; point.y is ignored. For a
  // point at that height the answer matches PointInsidePolygon with the same radius.
  const Vector2 p(point.x, m_Y);
  bool inside = false;
  for (const auto& [a, b] : m_Edges)
    if (!EvalPointIntersection(p, a, b, m_Radius, inside)) return 0;
  return inside ? 1 : -1;
}

// One step of an even-odd test with a ray towards +x. Returns false when P is on the edge within
// the slack, which ends the caller's loop; otherwise returns true and flips inside if the ray
// crosses the edge. The caller starts inside at false and passes each edge once.
bool MathUtils::EvalPointIntersection(Vector2 P, Vector2 A, Vector2 B, float r, bool& inside) {
  // p lies between a and b, with r of slack, in either order.
  auto between = [r](float p, float a, float b) {
    return (p - a >= -r && b - p >= -r) || (a - p >= -r && p - b >= -r);
  };
  // The edge does not span the point's height (with r of slack): nothing below can hold, since
  // each of the vertex and flat-edge tests needs the point within r of an end's height. This
  // cheap rejection comes first, as most edges of an outline miss a given row.
  if (!between(P.y, A.y, B.y)) return true;
  if (std::fabs(P.x - A.x) <= r && std::fabs(P.y - A.y) <= r) return false;  // on vertex A
  if (std::fabs(P.x - B.x) <= r && std::fabs(P.y - B.y) <= r) return false;  // on vertex B
  if (std::fabs(A.y - B.y) <= r && std::fabs(P.y - A.y) <= r && between(P.x, A.x, B.x)) return false;  // flat edge
  // The ray passes through a vertex: count the edge at that vertex only when it goes down from
  // it, so a vertex the outline passes through is counted once.
  if (std::fabs(P.y - A.y) <= r && B.y - A.y > -r) return true;
  // With P at height 0, an outline going from (5,2) through (5,0) to (5,-2) counts only the second
  // edge. A tip at (5,0) counts twice when both neighbours are below and not at all when both are
  // above, so parity is unchanged.
  if (std::fabs(P.y - B.y) <= r && A.y - B.y > -r) return true;
  // c is the edge length times the point's distance from the edge's line: the band is tested
  // on c itself, no root taken.
  float c = (A.x - P.x) * (B.y - P.y) - (B.x - P.x) * (A.y - P.y);
  // For an edge of length 10 and an r of 0.1, the point counts as on the edge within a distance of
  // 0.01.
  if (std::fabs(c) <= r) return false;
  // True when the edge is to the right of P. For P = (0,0) and an edge going up from (1,-1) to
  // (1,1), c is 2 and inside flips; from P = (2,0), c is -2 and it does not.
  if ((c > 0) == (A.y < B.y)) inside = !inside;
  return true;
}

bool MathUtils::PointInsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 point, float aMargin, float bMargin,
                                    float cMargin) {
  // Each product tells the side of one edge, and the point is inside when all three agree, so
  // either winding works. The margins move the thresholds in units of edge length times distance.
  // With margins of 0, a point exactly on an edge counts as inside only for the winding whose
  // other products are not negative.
  float sA = Cross(c - b, point - b);
  float sC = Cross(b - a, point - a);
  float sB = Cross(a - c, point - c);
  bool tA = sA < aMargin, tC = sC < cMargin, tB = sB < bMargin;
  return tA == tC && tC == tB;
}

// Gives twice the area, as nothing is halved: (0,0), (1,0), (0,1) gives -1, and swapping the last
// two corners gives 1.
float MathUtils::TriangleSignedArea(Vector2 p1, Vector2 p2, Vector2 p3) {
  return (p1.y + p3.y) * (p1.x - p3.x) + (p2.y + p1.y) * (p2.x - p1.x) + (p2.y + p3.y) * (p3.x - p2.x);
}

Vector2 MathUtils::ClosestPointOnTriangle(Vector2 pointA, Vector2 pointB, Vector2 pointC, Vector2 sourcePosition) {
  if (PointInsideTriangle(pointA, pointB, pointC, sourcePosition, 0, 0, 0)) return sourcePosition;
  Vector2 p1 = ClosestPointOnLineSegment(pointA, pointB, sourcePosition);
  Vector2 p2 = ClosestPointOnLineSegment(pointB, pointC, sourcePosition);
  Vector2 p3 = ClosestPointOnLineSegment(pointC, pointA, sourcePosition);
  float d1 = SqrDistance(p1, sourcePosition), d2 = SqrDistance(p2, sourcePosition),
        d3 = SqrDistance(p3, sourcePosition);
  // On a tie the test fails and the second comparison still picks a point at the smallest
  // distance.
  if (d1 < d2 && d1 < d3) return p1;
  return d2 < d3 ? p2 : p3;
}

// The in-circle determinant, with the corners taken relative to dVec. It is 0 when dVec is on the
// circle through the three corners, and its sign depends on their winding: for (1,0), (0,1),
// (-1,0) and the centre (0,0) it is 2, while the reverse order gives -2.
float MathUtils::IsPointInsideOutsideOrOnTriangleUsingCircle(Vector2 aVec, Vector2 bVec, Vector2 cVec, Vector2 dVec) {
  Vector2 a = aVec - dVec, b = bVec - dVec, c = cVec - dVec;
  float a2 = a.SqrMagnitude(), b2 = b.SqrMagnitude(), c2 = c.SqrMagnitude();
  return a.x * (b.y * c2 - b2 * c.y) - a.y * (b.x * c2 - b2 * c.x) + a2 * (b.x * c.y - b.y * c.x);
}

bool MathUtils::IsPointInsideCircle(Vector2 circleCenter, float radius, Vector2 position) {
  float dx = std::fabs(position.x - circleCenter.x);
  float dy = std::fabs(position.y - circleCenter.y);
  // Outside the bounding square is a sure miss and inside the inscribed diamond a sure hit, so
  // only points between them need the squares. With radius 5, the offset (3,4) fails the diamond
  // test at 7 and passes at 25 <= 25.
  if (dx > radius || dy > radius) return false;
  if (dx + dy <= radius) return true;
  return dx * dx + dy * dy <= radius * radius;
}

Vector2 MathUtils::ClosestPointOnCircle(Vector2 circleCenter, float radius, Vector2 sourcePosition) {
  Vector2 d = sourcePosition - circleCenter;
  float sq = d.SqrMagnitude();
  // Only a point outside is pulled to the rim; one inside stays where it is. The centre itself
  // never reaches the division.
  if (sq > radius * radius) d = d / std::sqrt(sq) * radius;
  return circleCenter + d;
}

// ---- Rectangles -----------------------------------------------------------------------------

Rect MathUtils::RectIntToRect(const RectInt& rect) {
  return {float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
}

bool MathUtils::Contains(const RectInt& rect, Vector2 point) { return SimpleRectInt(rect).Contains(point); }

void MathUtils::SetMinMax(Rect& rect, Vector2 min, Vector2 max) { SetMinMax(rect, min.x, min.y, max.x, max.y); }

void MathUtils::SetMinMax(Rect& rect, float xMin, float yMin, float xMax, float yMax) {
  SetEdges(rect, xMin, yMin, xMax, yMax);
}

void MathUtils::SetMinMax(RectInt& rect, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
  SetEdges(rect, xMin, yMin, xMax, yMax);
}

void MathUtils::Encapsulate(Rect& rect, Vector2 point) { Encapsulate(rect, point.x, point.y); }

// The four new edges are worked out before SetEdges moves any of them. A rectangle of no size
// still counts as a point: growing one at (0,0) to (5,5) spans 0 to 5, so start from the first
// point, not from a default rectangle.
void MathUtils::Encapsulate(Rect& rect, float x, float y) {
  SetEdges(rect, std::min(rect.xMin(), x), std::min(rect.yMin(), y), std::max(rect.xMax(), x),
           std::max(rect.yMax(), y));
}

void MathUtils::Encapsulate(Rect& rect, const Rect& other) {
  Encapsulate(rect, other.xMin(), other.yMin());
  Encapsulate(rect, other.xMax(), other.yMax());
}

// The maximum edge becomes x or y itself, with no extra 1 for a cell at that position.
void MathUtils::Encapsulate(RectInt& rect, int32_t x, int32_t y) {
  SetEdges(rect, std::min(rect.xMin(), x), std::min(rect.yMin(), y), std::max(rect.xMax(), x),
           std::max(rect.yMax(), y));
}

void MathUtils::Encapsulate(RectInt& rect, const RectInt& other) {
  Encapsulate(rect, other.xMin(), other.yMin());
  Encapsulate(rect, other.xMax(), other.yMax());
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool MathUtils::Overlaps(const Rect& rect, const SimpleRectInt& other) {
  return rect.xMin() < float(other.xMax) && rect.xMax() > float(other.xMin) && rect.yMin() < float(other.yMax) &&
         rect.yMax() > float(other.yMin);
}

// The upright rectangle around the turned one, with the same centre. Two corners are enough, as
// the other two mirror them. A 4 by 2 rectangle turned by a quarter gives ex = 1 and ey = 2, so 2
// by 4.
Rect MathUtils::Rotate(const Rect& rect, float radians) {
  float hw = rect.width / 2, hh = rect.height / 2;
  float s = std::sin(radians), c = std::cos(radians);
  float ex = std::max(std::fabs(hw * c + hh * s), std::fabs(hw * c - hh * s));
  float ey = std::max(std::fabs(hw * s - hh * c), std::fabs(hw * s + hh * c));
  Vector2 center = rect.center();
  return {center.x - ex, center.y - ey, (center.x + ex) - (center.x - ex), (center.y + ey) - (center.y - ey)};
}

Rect MathUtils::Transformed(const Rect& rect, const Matrix4x4& transform) {
  // Corners on the stack, so any thread may call this.
  const Vector2 corners[4] = {
      {rect.xMin(), rect.yMin()}, {rect.xMin(), rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.yMin()}};
  // Only the position and rotation of the matrix are used; its scale is not applied to the
  // corners.
  Vector3 t = transform.GetPosition();
  engine::Quaternion q = transform.rotation();
  float minX = std::numeric_limits<float>::infinity(), minY = minX;
  float maxX = -minX, maxY = -minX;
  for (const Vector2& k : corners) {
    Vector3 turned = q * Vector3(k.x, k.y, 0);
    float px = t.x + turned.x, py = t.y + turned.y;
    minX = std::min(minX, px);
    minY = std::min(minY, py);
    maxX = std::max(maxX, px);
    maxY = std::max(maxY, py);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// Grows one side per axis, the one the direction points to, and leaves the opposite side in place:
// x from 0 to 10 with a direction of -3 becomes -3 to 10.
void MathUtils::Expand(Rect& rect, Vector2 direction) {
  if (direction.x > 0)
    rect.width += direction.x;
  else
    rect.SetXMin(rect.xMin() + direction.x);
  if (direction.y > 0)
    rect.height += direction.y;
  else
    rect.SetYMin(rect.yMin() + direction.y);
}

Rect MathUtils::BoundsToRect(const Bounds& bounds) {
  Vector3 mn = bounds.min(), size = bounds.size();
  return {mn.x, mn.y, size.x, size.y};
}

Bounds MathUtils::RectToBounds(const Rect& rect) {
  Vector2 c = rect.center();
  return Bounds(Vector3(c.x, c.y, 0), Vector3(rect.width, rect.height, 0));
}

Bounds MathUtils::RectIntToBounds(const RectInt& rect) {
  Vector2 c = rect.center();
  return Bounds(Vector3(c.x, c.y, 0), Vector3(float(rect.width), float(rect.height), 0));
}

// ---- Integers and vectors -------------------------------------------------------------------

int32_t MathUtils::Mod(int32_t value, int32_t length) {
  // Wraps with the sign of length: -1 with length 5 gives 4, and 3 with length -5 gives -2. Values
  // already in range skip the two divisions, and a length of 0 returns the value unchanged.
  if (value >= 0 && value < length) return value;
  if (length == 0) return value;
  // In 64 bits: the remainder plus the length cannot overflow there (nor INT_MIN % -1).
  int64_t v = value, l = length;
  return static_cast<int32_t>(((v % l) + l) % l);
}

Vector2 MathUtils::Abs(Vector2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }

Vector2Int MathUtils::Abs(Vector2Int v) {
  // |-2^31| does not fit: it saturates at 2^31 - 1 rather than overflowing.
  auto abs = [](int32_t c) {
    if (c >= 0) return c;
    return c == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -c;
  };
  return {abs(v.x), abs(v.y)};
}

// Comparisons with not-a-number are false, so such a component of v is kept, while such a bound
// has no effect.
Vector2 MathUtils::Max(Vector2 v, float max) { return {v.x < max ? max : v.x, v.y < max ? max : v.y}; }

Vector2 MathUtils::Min(Vector2 value, Vector2 other) {
  return {other.x < value.x ? other.x : value.x, other.y < value.y ? other.y : value.y};
}

Vector2 MathUtils::Max(Vector2 value, Vector2 other) {
  return {value.x < other.x ? other.x : value.x, value.y < other.y ? other.y : value.y};
}

Vector2Int MathUtils::Max(Vector2Int v, int32_t max) { return {v.x < max ? max : v.x, v.y < max ? max : v.y}; }

Vector2 MathUtils::Normalized(Vector2Int v) { return Vector2(float(v.x), float(v.y)).Normalized(); }

// The threshold is a squared distance: pass 0.01 for a tolerance of 0.1. The comparison is strict,
// so with a threshold of 0 even equal vectors fail.
bool MathUtils::Approximately(Vector2 vec, Vector2 other, float thresholdSquared) {
  return (vec - other).SqrMagnitude() < thresholdSquared;
}

float MathUtils::SqrDistance(Vector2 a, Vector2 b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Hands on the result of SqrDistance; no root is taken here.
int32_t MathUtils::CalculateSqrtDistance(Vector2Int a, Vector2Int b) { return Vector2Int::SqrDistance(a, b); }

Vector2Int MathUtils::FindClosestPosition(std::span<const Vector2Int> positions, Vector2Int position) {
  Vector2Int best;
  int32_t bestDistance = 0;
  bool any = false;
  for (const Vector2Int& p : positions) {
    int32_t d = CalculateSqrtDistance(p, position);
    // The flag lets the first position in whatever its distance, as bestDistance starts at 0. Ties
    // keep the earlier position, and an empty span returns a default Vector2Int.
    if (!any || d < bestDistance) {
      best = p;
      bestDistance = d;
      any = true;
    }
  }
  return best;
}

bool MathUtils::InZeroRange(float value, float range) { return std::fabs(value) <= range; }

// Goes down to a power, not up: with power 2, 10 gives 8 and 0.3 gives 0.25. A num of 0 or less,
// or a power of 1 or less, skips the correction steps.
float MathUtils::CeilPower(float num, float power) {
  float exponent = std::floor(std::log(num) / std::log(power));
  if (!(num > 0 && power > 1) || !std::isfinite(exponent)) return std::pow(power, exponent);
  // The logarithm quotient can land a hair below a whole number for exact powers (ln 8 / ln 2
  // as 2.9999998): step the exponent to the largest power not above num.
  if (std::pow(power, exponent + 1) <= num) exponent += 1;
  if (std::pow(power, exponent) > num) exponent -= 1;
  return std::pow(power, exponent);
}

// Infinity passes through StopNAN and not-a-number passes through StopInfinity, so a value that
// may be either needs both.
float MathUtils::StopNAN(float v) { return std::isnan(v) ? 0.0f : v; }
Vector2 MathUtils::StopNAN(Vector2 v) { return {StopNAN(v.x), StopNAN(v.y)}; }
float MathUtils::StopInfinity(float v) { return std::isinf(v) ? 0.0f : v; }
Vector2 MathUtils::StopInfinity(Vector2 v) { return {StopInfinity(v.x), StopInfinity(v.y)}; }

// ---- Angles ---------------------------------------------------------------------------------

float MathUtils::DirToAngle(Vector2 dir) { return std::atan2(dir.y, dir.x); }

Vector2 MathUtils::AngleToDir(float radians) { return {std::cos(radians), std::sin(radians)}; }

// Gives the point where the ray leaves the square from -1 to 1. The factor k makes the larger
// component reach at least 1, and the excess is then slid back. At 30 degrees x is 1.183 and y
// 0.683, so the result is (1, 0.683 - 0.577 * 0.183), about (1, 0.577).
Vector2 MathUtils::AngleToDirInsideSquare(float radians) {
  float c = std::cos(radians), s = std::sin(radians), t = std::tan(radians);
  float k = std::fabs(c) + std::fabs(s);
  float x = c * k, y = s * k;
  float cx = Mathf::Clamp(x, -1.0f, 1.0f), cy = Mathf::Clamp(y, -1.0f, 1.0f);
  // The scaled point lies on the ray; slide it back along the ray onto the side it overshot.
  if (x < -1) return {cx, cy - t * (x + 1)};
  if (x > 1) return {cx, cy - t * (x - 1)};
  if (y < -1) return {cx - (y + 1) / t, cy};
  if (y > 1) return {cx - (y - 1) / t, cy};
  return {cx, cy};
}

float MathUtils::AngleBetween(Vector2 a, Vector2 b) {
  // Rounding can push the dot of two unit vectors just past +-1, where acos is not a number.
  float dot = Vector2::Dot(a.Normalized(), b.Normalized());
  return std::acos(Mathf::Clamp(dot, -1.0f, 1.0f));
}

// A cross product of 0 takes the positive sign, so opposite vectors give +pi in either order. An
// angle that is not a number becomes 0.
float MathUtils::AngleBetweenSigned(Vector2 a, Vector2 b) {
  float angle = AngleBetween(a, b);
  if (std::isnan(angle)) angle = 0;
  return Cross(a, b) >= 0 ? angle : -angle;
}

// Brings the angle into -pi to pi without a loop, however many turns it holds: 3 * pi / 2 becomes
// -pi / 2.
float MathUtils::NormalizeAngle(float angle) { return std::atan2(std::sin(angle), std::cos(angle)); }

Vector2 MathUtils::Rotate(Vector2 point, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {point.x * c - point.y * s, point.x * s + point.y * c};
}

// ---- Rounding -------------------------------------------------------------------------------

Vector2 MathUtils::Round(Vector2 v) { return {Mathf::Round(v.x), Mathf::Round(v.y)}; }

Vector2 MathUtils::Round(Vector2 v, int digits) {
  if (digits < 0 || digits > 15) {
    engine::Log::Error("MathUtils::Round: {0} decimal digits is out of the range 0 to 15; value left as it is", digits);
    return v;
  }
  auto round = [digits](float value) {
    double d = value;
    // From 1e16 on a double has no decimals left to round.
    if (!std::isfinite(d) || std::fabs(d) >= 1e16) return value;
    // Scaling in double keeps digits that a float product would lose. Halves go to the even
    // neighbour: 0.125 at 2 digits scales to 12.5, rounds to 12 and gives 0.12.
    double scale = std::pow(10.0, digits);
    return static_cast<float>(Mathf::RoundHalfToEven(d * scale) / scale);
  };
  return {round(v.x), round(v.y)};
}

Vector2Int MathUtils::RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

Vector2Int MathUtils::FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }

// Cuts towards zero instead of rounding as Round does: at 1 digit, 1.29 gives 1.2 and -1.29 gives
// -1.2.
float MathUtils::RoundDecimals(float value, int digits) {
  float p = std::pow(10.0f, static_cast<float>(digits));
  // Truncating in float is what the integer cut does for every product that fits 32 bits, and
  // stays defined for those that do not (a cast would be undefined there). + 0 turns -0 into 0.
  return std::trunc(value * p) / p + 0.0f;
}

// ---- Interpolation --------------------------------------------------------------------------

uint8_t MathUtils::Lerp32(int32_t a, int32_t b, float t) {
  // t is not clamped and only the low 8 bits are kept, so results outside 0 to 255 wrap: from 0 to
  // 200 with t = 1.5 gives 300, returned as 44.
  float v = float(b) * t + (1 - t) * float(a);
  int32_t whole = Mathf::SaturateToInt(Mathf::RoundHalfToEven(v));
  return static_cast<uint8_t>(static_cast<uint32_t>(whole) & 0xFFu);
}

// Mathf::LerpAngle works in degrees, hence the conversion both ways.
float MathUtils::LerpAngleRadians(float a, float b, float t) {
  return Mathf::LerpAngle(a * Mathf::kRad2Deg, b * Mathf::kRad2Deg, t) * Mathf::kDeg2Rad;
}

Vector2 MathUtils::Lerp(Vector2 a, Vector2 b, Vector2 t) {
  return {a.x + (b.x - a.x) * Mathf::Clamp01(t.x), a.y + (b.y - a.y) * Mathf::Clamp01(t.y)};
}

Vector2 MathUtils::InverseLerpUnclamped(Vector2 a, Vector2 b, Vector2 v) {
  return {Mathf::InverseLerpUnclamped(a.x, b.x, v.x), Mathf::InverseLerpUnclamped(a.y, b.y, v.y)};
}

// The fraction is unclamped but Lerp clamps it per component, so the result stays between oMin and
// oMax: 15 in the range 0 to 10 gives 1.5, treated as 1.
Vector2 MathUtils::Remap(Vector2 iMin, Vector2 iMax, Vector2 oMin, Vector2 oMax, Vector2 value) {
  return Lerp(oMin, oMax, InverseLerpUnclamped(iMin, iMax, value));
}

Vector2 MathUtils::Remap(const RectInt& rect, Vector2 oMin, Vector2 oMax, Vector2 point) {
  Vector2Int mn = rect.min(), mx = rect.max();
  return Remap(Vector2(float(mn.x), float(mn.y)), Vector2(float(mx.x), float(mx.y)), oMin, oMax, point);
}

// Values outside the input range carry on along the line: 15 from 0-10 to 100-200 gives 1.5 * 200
// - 0.5 * 100 = 250. iMin and iMax must differ, or the division is by zero.
float MathUtils::RemapUnclamped(float iMin, float iMax, float oMin, float oMax, float value) {
  float t = (value - iMin) / (iMax - iMin);
  return t * oMax + (1 - t) * oMin;
}

// The fraction to move this frame, independent of frame rate. speed acts as a duration, so a
// larger one is slower: when deltaTime equals speed the result is about 0.99. Two steps of half
// that time give 0.9 each and leave 0.1 * 0.1 = 0.01, the same as one full step.
float MathUtils::SmoothLerpPercentage(float speed, float deltaTime) {
  return 1.0f - std::exp(-4.605171f * deltaTime / speed);
}
