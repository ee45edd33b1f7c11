#pragma once
// MathUtils: the 2D maths the fold solver, the map and every actor stand on: segment
// intersection with a tolerance, point and segment queries against closed outlines, the
// tolerant point-in-polygon test, triangles, circles, rectangles, and the small vector, angle,
// rounding and easing helpers. Single precision unless a function says otherwise; y up;
// cross(u, v) = u.x * v.y - u.y * v.x; a closed outline of n points has the edges (i, (i + 1) mod n).
// Everything is pure, allocation-free and safe on any thread.
// Scalar clamping, interpolation and rounding are engine::Mathf's: the forms here are the vector
// ones and the angles in radians, each built on Mathf.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"

class MathUtils {
 public:
  using Points = std::span<const engine::Vector2>;

  // The offset from a cell's minimum corner to its centre.
  static constexpr engine::Vector2 halfDirOne{0.5f, 0.5f};

  // ---- Lines and segments -------------------------------------------------------------------

  // Where two segments A = startA -> endA and B = startB -> endB cross, as parameters along
  // each. Segments whose directions' cross product is within epsilon count as parallel; then
  // the parameters say where each segment's start lies along the other.
  struct LineIntersectionInfo {
    float startAX = 0, startAY = 0;
    float endAX = 0, endAY = 0;
    float startBX = 0, startBY = 0;
    float endBX = 0, endBY = 0;
    float ax = 0, ay = 0;
    float bx = 0, by = 0;
    float epsilon = 0;
    float tSegmentA = 0;
    float tSegmentB = 0;
    bool parallels = false;

    LineIntersectionInfo() = default;
    explicit LineIntersectionInfo(float epsilon_) : epsilon(epsilon_) {}
    LineIntersectionInfo(engine::Vector2 startA, engine::Vector2 endA, engine::Vector2 startB, engine::Vector2 endB,
                         float epsilon_);

    engine::Vector2 startA() const { return {startAX, startAY}; }
    engine::Vector2 startB() const { return {startBX, startBY}; }
    engine::Vector2 vectorA() const { return {ax, ay}; }
    engine::Vector2 vectorB() const { return {bx, by}; }
    // The crossing on the line of A (not clamped to the segment).
    engine::Vector2 intersection() const { return startA() + vectorA() * tSegmentA; }
    engine::Vector2 closePointA() const;
    engine::Vector2 closePointB() const;
    bool insideSegmentB() const { return tSegmentB >= -epsilon && tSegmentB <= 1 + epsilon; }
    // Both parameters within [-epsilon, 1 + epsilon]: segment ends count.
    bool isSegmentIntersection() const { return tSegmentA >= -epsilon && tSegmentA <= 1 + epsilon && insideSegmentB(); }
  };

  // The parameter of point along a -> b when it lies on the segment ([0, 1]); pushed outside
  // [0, 1] when it does not: behind a gives below -1, off the line ahead of a gives 1 + |cross|
  // or more. +infinity when a equals b.
  static float PointOnLine(engine::Vector2 a, engine::Vector2 b, engine::Vector2 point);
  // cross(a - point, b - point): positive when point lies left of a -> b.
  static float PointLineRelation(engine::Vector2 a, engine::Vector2 b, engine::Vector2 point);
  // Distance from point to the segment a-b; the distance to a when a equals b.
  static float PointLineShortestDistance(engine::Vector2 a, engine::Vector2 b, engine::Vector2 point);
  static engine::Vector2 ClosestPointOnLineSegment(engine::Vector2 start, engine::Vector2 end, engine::Vector2 point);
  // Mirror image of point across the infinite line through start and end; the point itself
  // when start equals end (no line to mirror across).
  static engine::Vector2 PointLineReflection(engine::Vector2 start, engine::Vector2 end, engine::Vector2 point);
  // The part of vector along onNormal; zero for a zero onNormal.
  static engine::Vector2 Project(engine::Vector2 vector, engine::Vector2 onNormal);
  static bool SegmentsIntersecting(engine::Vector2 startA, engine::Vector2 endA, engine::Vector2 startB,
                                   engine::Vector2 endB, float epsilon);
  // Parallel segments: the distance between their lines. Otherwise the distance between each
  // segment's point nearest the lines' crossing (0 for crossing segments; a measure, not the
  // true minimum, for segments that miss each other).
  static float SegmentToSegmentDistance(engine::Vector2 a1, engine::Vector2 b1, engine::Vector2 a2, engine::Vector2 b2);

  // Segment and point queries against a closed outline. An empty outline has no distance: the
  // distance functions give the largest float for it. A single point stands for itself.
  static float SegmentToPolygonDistance(Points polylinePoints, engine::Vector2 a1, engine::Vector2 b1);
  static float PointToPolygonDistance(Points polylinePoints, engine::Vector2 p);
  // The record of the first edge (in edge order, not the nearest) that start -> end crosses.
  static bool GetSegmentIntersectionWithPolygon(Points polylinePoints, engine::Vector2 start, engine::Vector2 end,
                                                float epsilon, LineIntersectionInfo& intersectionInfo);
  // Clears the list, then adds a record per crossed edge in edge order.
  static bool GetSegmentIntersectionsWithPolygon(Points polylinePoints, engine::Vector2 start, engine::Vector2 end,
                                                 float epsilon, std::vector<LineIntersectionInfo>& intersectionInfo);
  static bool SegmentIntersectingWithPolygon(Points polylinePoints, engine::Vector2 start, engine::Vector2 end,
                                             float epsilon);
  // Some edge is parallel to start -> end (with this epsilon) and within 0.01 of it.
  static bool IsLineParallelToPolygon(Points polylinePoints, engine::Vector2 start, engine::Vector2 end, float epsilon);

  // ---- Polygons, triangles, circles ---------------------------------------------------------

  // 1 inside, -1 outside (also for fewer than 2 points), 0 on the outline within the tolerance.
  // The tolerance is a box of half size radius around vertices and flat edges; against a
  // sloped edge it bounds the edge length times the point's distance from the edge's line, so
  // the band is narrower along longer edges. pointOutsideBounds and isConvex play no part.
  static int PointInsidePolygon(Points polylinePoints, engine::Vector2 point, engine::Vector2 pointOutsideBounds,
                                float radius, bool isConvex);
  // One edge step of PointInsidePolygon: false when the point lies on the edge A-B within the
  // tolerance; otherwise true, after toggling inside when the edge crosses the ray toward +x.
  static bool EvalPointIntersection(engine::Vector2 point, engine::Vector2 A, engine::Vector2 B, float radius,
                                    bool& inside);

  // PointInsidePolygon for many points of one height (a row of cells): the edges that span the
  // row's height, with the tolerance, are found once by Begin; Test then gives each point of the
  // row the same answer PointInsidePolygon gives, looking at those edges alone (an edge that
  // misses the height neither toggles nor touches). The edge list is kept, so a warm tester
  // allocates nothing.
  class RowPointTest {
   public:
    void Begin(Points polylinePoints, float y, float radius);
    int Test(engine::Vector2 point) const;
    float y() const { return m_Y; }

   private:
    std::vector<std::pair<engine::Vector2, engine::Vector2>> m_Edges;
    float m_Y = 0, m_Radius = 0;
    bool m_Degenerate = true;
  };

  // Each margin shifts the threshold of the edge opposite its vertex; either winding works.
  static bool PointInsideTriangle(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 point,
                                  float aMargin, float bMargin, float cMargin);
  // Twice the area: positive for clockwise, negative for counter-clockwise triangles.
  static float TriangleSignedArea(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3);
  static engine::Vector2 ClosestPointOnTriangle(engine::Vector2 pointA, engine::Vector2 pointB, engine::Vector2 pointC,
                                                engine::Vector2 sourcePosition);
  // The in-circle determinant: for a counter-clockwise triangle positive when dVec lies inside
  // the circumcircle, 0 on it, negative outside.
  static float IsPointInsideOutsideOrOnTriangleUsingCircle(engine::Vector2 aVec, engine::Vector2 bVec,
                                                           engine::Vector2 cVec, engine::Vector2 dVec);
  // The boundary counts as inside.
  static bool IsPointInsideCircle(engine::Vector2 circleCenter, float radius, engine::Vector2 position);
  // Points inside the disc come back unchanged.
  static engine::Vector2 ClosestPointOnCircle(engine::Vector2 circleCenter, float radius,
                                              engine::Vector2 sourcePosition);

  // ---- Rectangles ---------------------------------------------------------------------------

  // An integer rectangle kept as its four edges; maximum edges exclusive. No invariant: xMax
  // below xMin gives a negative width and contains nothing.
  struct SimpleRectInt {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;

    constexpr SimpleRectInt() = default;
    constexpr SimpleRectInt(int32_t xMin_, int32_t xMax_, int32_t yMin_, int32_t yMax_)
        : xMin(xMin_), xMax(xMax_), yMin(yMin_), yMax(yMax_) {}
    // Copies the rectangle's normalised edges.
    constexpr explicit SimpleRectInt(const engine::RectInt& r)
        : xMin(r.xMin()), xMax(r.xMax()), yMin(r.yMin()), yMax(r.yMax()) {}

    // Edges far apart can be more than 32 bits apart: the size saturates there.
    constexpr int32_t width() const { return Saturate(Span(xMin, xMax)); }
    constexpr int32_t height() const { return Saturate(Span(yMin, yMax)); }
    constexpr engine::Vector2 center() const {
      return {float(Span(xMin, xMax)) * 0.5f + float(xMin), float(Span(yMin, yMax)) * 0.5f + float(yMin)};
    }
    constexpr engine::Vector2Int size() const { return {width(), height()}; }
    constexpr engine::Vector2Int min() const { return {xMin, yMin}; }
    constexpr engine::Vector2Int max() const { return {xMax, yMax}; }
    constexpr void SetMin(engine::Vector2Int v) {
      xMin = v.x;
      yMin = v.y;
    }
    constexpr void SetMax(engine::Vector2Int v) {
      xMax = v.x;
      yMax = v.y;
    }
    constexpr bool Contains(engine::Vector2 p) const {
      return float(xMin) <= p.x && p.x < float(xMax) && float(yMin) <= p.y && p.y < float(yMax);
    }
    constexpr bool Contains(engine::Vector2Int p) const {
      return xMin <= p.x && p.x < xMax && yMin <= p.y && p.y < yMax;
    }
    constexpr bool operator==(const SimpleRectInt&) const = default;

   private:
    static constexpr int64_t Span(int32_t min, int32_t max) { return int64_t(max) - int64_t(min); }
    static constexpr int32_t Saturate(int64_t v) {
      return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : int32_t(v));
    }
  };

  static engine::Rect RectIntToRect(const engine::RectInt& rect);
  static bool Contains(const engine::RectInt& rect, engine::Vector2 point);
  static void SetMinMax(engine::Rect& rect, engine::Vector2 min, engine::Vector2 max);
  static void SetMinMax(engine::Rect& rect, float xMin, float yMin, float xMax, float yMax);
  static void SetMinMax(engine::RectInt& rect, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
  static void Encapsulate(engine::Rect& rect, engine::Vector2 point);
  static void Encapsulate(engine::Rect& rect, float x, float y);
  static void Encapsulate(engine::Rect& rect, const engine::Rect& other);
  static void Encapsulate(engine::RectInt& rect, int32_t x, int32_t y);
  static void Encapsulate(engine::RectInt& rect, const engine::RectInt& other);
  // Touching edges do not overlap.
  static bool Overlaps(const engine::Rect& rect, const SimpleRectInt& other);
  // The axis-aligned box of the rectangle turned about its centre.
  static engine::Rect Rotate(const engine::Rect& rect, float radians);
  // The axis-aligned box of the rectangle's corners carried by the transform's rotation and
  // translation; its scale is not applied.
  static engine::Rect Transformed(const engine::Rect& rect, const engine::Matrix4x4& transform);
  static engine::Rect Transformed(const engine::Matrix4x4& transform, const engine::Rect& rect) {
    return Transformed(rect, transform);
  }
  // Per axis: a positive amount moves the maximum edge out, a negative one moves the minimum
  // edge out (left or down); 0 changes nothing.
  static void Expand(engine::Rect& rect, engine::Vector2 direction);
  static engine::Rect Expand(engine::Rect rect, float x, float y) {
    Expand(rect, engine::Vector2(x, y));
    return rect;
  }
  static engine::Rect BoundsToRect(const engine::Bounds& bounds);
  static engine::Bounds RectToBounds(const engine::Rect& rect);
  static engine::Bounds RectIntToBounds(const engine::RectInt& rect);

  // ---- Integers and vectors -----------------------------------------------------------------

  // The non-negative index for a positive length (-1 gives length - 1); a length of 0 gives
  // the value unchanged.
  static int32_t Mod(int32_t value, int32_t length);
  static float MaxComponent(engine::Vector2 v) { return v.x > v.y ? v.x : v.y; }
  static engine::Vector2 Abs(engine::Vector2 v);
  static engine::Vector2Int Abs(engine::Vector2Int v);
  static engine::Vector2 Max(engine::Vector2 v, float max);
  static engine::Vector2 Min(engine::Vector2 value, engine::Vector2 other);
  static engine::Vector2 Max(engine::Vector2 value, engine::Vector2 other);
  static engine::Vector2Int Max(engine::Vector2Int v, int32_t max);
  static constexpr float Cross(engine::Vector2 a, engine::Vector2 b) { return a.x * b.y - a.y * b.x; }
  static engine::Vector2 Normalized(engine::Vector2Int v);
  // |vec - other|^2 < thresholdSquared.
  static bool Approximately(engine::Vector2 vec, engine::Vector2 other, float thresholdSquared);
  static float SqrDistance(engine::Vector2 a, engine::Vector2 b);
  // The squared distance (no root is taken), saturating at the largest 32-bit integer.
  static int32_t CalculateSqrtDistance(engine::Vector2Int a, engine::Vector2Int b);
  // The entry nearest to position, the first of equal ones; (0, 0) for an empty list.
  static engine::Vector2Int FindClosestPosition(std::span<const engine::Vector2Int> positions,
                                                engine::Vector2Int position);
  static bool InZeroRange(float value, float range);
  // The largest whole power of `power` not above num.
  static float CeilPower(float num, float power);
  static float StopNAN(float v);
  static engine::Vector2 StopNAN(engine::Vector2 v);
  static float StopInfinity(float v);
  static engine::Vector2 StopInfinity(engine::Vector2 v);

  // ---- Angles (radians, counter-clockwise) --------------------------------------------------

  static float DirToAngle(engine::Vector2 dir);
  static engine::Vector2 AngleToDir(float radians);
  // Where the ray from the origin at that angle meets the border of the square [-1, 1]^2.
  static engine::Vector2 AngleToDirInsideSquare(float radians);
  // In [0, pi]; NaN-free (the cosine is clamped to [-1, 1] first).
  static float AngleBetween(engine::Vector2 a, engine::Vector2 b);
  // Positive when b lies counter-clockwise from a; opposite vectors give +pi.
  static float AngleBetweenSigned(engine::Vector2 a, engine::Vector2 b);
  // The same direction in (-pi, pi].
  static float NormalizeAngle(float angle);
  static constexpr engine::Vector2 Rotate90CW(engine::Vector2 v) { return {v.y, -v.x}; }
  static constexpr engine::Vector2 Rotate90CCW(engine::Vector2 v) { return {-v.y, v.x}; }
  static engine::Vector2 Rotate(engine::Vector2 point, float radians);

  // ---- Rounding (exact halves go to the even neighbour) -------------------------------------

  static engine::Vector2 Round(engine::Vector2 v);
  // Each component to `digits` decimals (0 to 15), in double precision. Another count is
  // reported as an error and the vector comes back unchanged.
  static engine::Vector2 Round(engine::Vector2 v, int digits);
  static engine::Vector2Int RoundToInt(engine::Vector2 v);
  static engine::Vector2Int FloorToInt(engine::Vector2 v);
  // Cuts toward zero at `digits` decimals; it does not round (1.239 with 2 gives 1.23).
  static float RoundDecimals(float value, int digits);

  // ---- Interpolation, remapping, easing -----------------------------------------------------

  // Rounded half to even; the low 8 bits of the result.
  static uint8_t Lerp32(int32_t a, int32_t b, float t);
  // Mathf::LerpAngle in radians: the short way round, t clamped.
  static float LerpAngleRadians(float a, float b, float t);
  // Per component, t clamped to [0, 1] per component.
  static engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, engine::Vector2 t);
  // Mathf::InverseLerpUnclamped per component.
  static engine::Vector2 InverseLerpUnclamped(engine::Vector2 a, engine::Vector2 b, engine::Vector2 v);
  // Per component, clamped to the output range.
  static engine::Vector2 Remap(engine::Vector2 iMin, engine::Vector2 iMax, engine::Vector2 oMin, engine::Vector2 oMax,
                               engine::Vector2 value);
  // The vector Remap from the rectangle's normalised corners.
  static engine::Vector2 Remap(const engine::RectInt& rect, engine::Vector2 oMin, engine::Vector2 oMax,
                               engine::Vector2 point);
  // Not clamped: a value outside the input range maps outside the output range.
  static float RemapUnclamped(float iMin, float iMax, float oMin, float oMax, float value);
  // The per-frame factor of an exponential approach that closes 99 % of the gap in `speed`
  // seconds whatever the frame rate (4.605171 = ln 100).
  static float SmoothLerpPercentage(float speed, float deltaTime);
};
