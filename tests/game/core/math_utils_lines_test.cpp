// Segment intersection records, point-to-line queries and segment queries against closed outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/core/math_utils.h"
#include "tests/support/expect_near.h"

using engine::Vector2;
using Info = MathUtils::LineIntersectionInfo;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The answer of the distance queries for an outline with no points. It is finite, unlike kInf, so
// it can go through EXPECT_NEAR like an ordinary distance, and a caller keeping a minimum sees it
// lose to nearer outlines.
constexpr float kLargest = std::numeric_limits<float>::max();

TEST(LineIntersectionInfo, SegmentPairs) {
  struct Case {
    std::string name;
    Vector2 a0, a1, b0, b1;
    float epsilon;
    bool parallel;
    // Position along each segment, 0 at its start and 1 at its end. For crossing lines these
    // locate the crossing. For parallel lines tA places A's start on B and tB places B's start on
    // A, each computed as PointOnLine does, so a value outside 0..1 means that start is not on the
    // other segment.
    float tA, tB;
    bool intersecting;
  };
  // An intersection needs both parameters in 0..1, widened by epsilon: 1.05 fails with no slack
  // and passes with 0.1. The same rule governs collinear pairs, so sharing a stretch is not
  // enough: A over x 0..2 and B over 1..3 overlap, yet tA = -1.5 rejects them.
  const std::vector<Case> cases = {
      {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0, false, 0.5f, 0.5f, true},
      {"meeting at an end (ends count)", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 0, false, 1, 0, true},
      {"just past the end, no slack", {0, 0}, {1, 0}, {1.05f, 0}, {1.05f, 1}, 0, false, 1.05f, 0, false},
      {"just past the end, epsilon 0.1", {0, 0}, {1, 0}, {1.05f, 0}, {1.05f, 1}, 0.1f, false, 1.05f, 0, true},
      // Parallel: tB = PointOnLine(A, startB): dot 0, cross 1 -> 0 + (1 + 1) = 2.
      {"parallel lines apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, true, 2, 2, false},
      // tB = 1 / 2 = 0.5 (startB on A); tA: startA behind startB, -2 / 4 - 1 = -1.5.
      {"collinear, A's start off B", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0, true, -1.5f, 0.5f, false},
      {"collinear, shared start", {0, 0}, {2, 0}, {0, 0}, {1, 0}, 0, true, 0, 0, true},
      {"zero-length A", {1, 1}, {1, 1}, {0, 0}, {2, 2}, 0, true, 0.5f, kInf, false},
  };
  for (const auto& c : cases) {
    Info info(c.a0, c.a1, c.b0, c.b1, c.epsilon);
    EXPECT_EQ(info.parallels, c.parallel) << c.name;
    EXPECT_NEAR(info.tSegmentA, c.tA, 1e-5f) << c.name;
    // Subtracting two infinities gives NaN, which meets no tolerance, so an infinite expectation
    // is compared for equality.
    if (std::isinf(c.tB))
      EXPECT_EQ(info.tSegmentB, c.tB) << c.name;
    else
      EXPECT_NEAR(info.tSegmentB, c.tB, 1e-5f) << c.name;
    EXPECT_EQ(info.isSegmentIntersection(), c.intersecting) << c.name;
    // The shortcut must agree with the record built from the same points and epsilon.
    EXPECT_EQ(MathUtils::SegmentsIntersecting(c.a0, c.a1, c.b0, c.b1, c.epsilon), c.intersecting) << c.name;
  }
}

TEST(LineIntersectionInfo, DerivedPoints) {
  // Both parameters are 0.5, so the crossing is (0, 0) + 0.5 x (2, 2) = (1, 1). The vectors are
  // end minus start, not normalised.
  Info info({0, 0}, {2, 2}, {0, 2}, {2, 0}, 0);
  ExpectNear(info.intersection(), {1, 1});
  ExpectNear(info.vectorA(), {2, 2});
  ExpectNear(info.vectorB(), {2, -2});

  // Lines cross at (3, 0), beyond A's end: the close points are clamped to each segment.
  Info beyond({0, 0}, {1, 0}, {3, -1}, {3, 1}, 0);
  // A has length 1, so its parameter at (3, 0) is 3. intersection() extends the line that far,
  // while closePointA() clamps 3 to 1 and stays at A's end. B's parameter is 0.5, so clamping
  // leaves its point alone.
  EXPECT_NEAR(beyond.tSegmentA, 3, 1e-6f);
  ExpectNear(beyond.intersection(), {3, 0});
  ExpectNear(beyond.closePointA(), {1, 0});
  ExpectNear(beyond.closePointB(), {3, 0});
  EXPECT_TRUE(beyond.insideSegmentB());
  EXPECT_FALSE(beyond.isSegmentIntersection());

  // The one-argument constructor takes an epsilon, not geometry; the other values start at zero.
  Info blank(0.25f);
  EXPECT_EQ(blank.epsilon, 0.25f);
  EXPECT_EQ(blank.tSegmentA, 0);
  EXPECT_FALSE(blank.parallels);
}

// The result is a parameter and an on-segment test in one number. Off the line, the cross
// product's size plus 1 is added, so (1, 1), whose plain parameter is a valid looking 0.5, ends at
// 3.5. Without the extra 1, a point barely off the line could still fall in 0..1.
TEST(MathUtilsLines, PointOnLine) {
  struct Case {
    Vector2 point;
    float expected;
  };
  // a = (0, 0), b = (2, 0).
  const std::vector<Case> cases = {
      {{1, 0}, 0.5f},
      {{3, 0}, 1.5f},  // on the line beyond b: its plain parameter
      {{1, 1}, 3.5f},  // off the line: 2 / 4 + (|2| + 1)
      {{-1, 0}, -1.5f},  // behind a: -2 / 4 - 1
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(MathUtils::PointOnLine({0, 0}, {2, 0}, c.point), c.expected);
  // No direction exists between equal points. Infinity fails a 0..1 test whatever finite epsilon
  // widens it, which is why the zero-length A above does not intersect.
  EXPECT_EQ(MathUtils::PointOnLine({1, 1}, {1, 1}, {0, 0}), kInf);
}

TEST(MathUtilsLines, PointQueries) {
  // The sign gives the side when looking from a to b: 1 on the left, -1 on the right. The line is
  // unbounded here, so (5, 0), well past b, still gives 0.
  EXPECT_EQ(MathUtils::PointLineRelation({0, 0}, {1, 0}, {0, 1}), 1);
  EXPECT_EQ(MathUtils::PointLineRelation({0, 0}, {1, 0}, {0, -1}), -1);
  EXPECT_EQ(MathUtils::PointLineRelation({0, 0}, {1, 0}, {5, 0}), 0);

  struct Case {
    std::string name;
    Vector2 a, b, point;
    float distance;
  };
  // Distances are to the segment, not to the endless line: past either end the nearer end point
  // counts.
  const std::vector<Case> distances = {
      {"above the middle", {0, 0}, {2, 0}, {1, 1}, 1},
      {"beyond b", {0, 0}, {2, 0}, {5, 4}, 5},  // from b: (3, 4)
      {"behind a", {0, 0}, {2, 0}, {-3, -4}, 5},  // from a
      {"a equals b: the distance to that point", {1, 1}, {1, 1}, {4, 5}, 5},
  };
  for (const auto& c : distances) {
    float d = MathUtils::PointLineShortestDistance(c.a, c.b, c.point);
    // With a equal to b, a projection would divide by a squared length of zero; this check names
    // that failure directly.
    EXPECT_FALSE(std::isnan(d)) << c.name;
    EXPECT_FLOAT_EQ(d, c.distance) << c.name;
  }

  // The projection's parameter is clamped to 0..1: x = 3 gives 1.5 and stops at b, x = -1 gives
  // -0.5 and stops at a, x = 1.5 gives 0.75 and is kept.
  ExpectNear(MathUtils::ClosestPointOnLineSegment({0, 0}, {2, 0}, {3, 5}), {2, 0});
  ExpectNear(MathUtils::ClosestPointOnLineSegment({0, 0}, {2, 0}, {-1, 5}), {0, 0});
  ExpectNear(MathUtils::ClosestPointOnLineSegment({0, 0}, {2, 0}, {1.5f, 5}), {1.5f, 0});
  ExpectNear(MathUtils::ClosestPointOnLineSegment({3, 3}, {3, 3}, {0, 0}), {3, 3});
}

TEST(MathUtilsLines, ReflectionAndProjection) {
  ExpectNear(MathUtils::PointLineReflection({0, 0}, {1, 1}, {1, 0}), {0, 1});
  ExpectNear(MathUtils::PointLineReflection({0, 1}, {4, 1}, {2, 3}), {2, -1});  // across y = 1
  // No line through a single point: the point stays where it is instead of becoming NaN.
  ExpectNear(MathUtils::PointLineReflection({2, 2}, {2, 2}, {5, 7}), {5, 7});

  // The second vector is the one projected onto and need not have unit length: (3, 1) on (1, 1) is
  // 4 / 2 = 2 times (1, 1). A zero vector yields zero instead of a division by zero.
  ExpectNear(MathUtils::Project({1, 1}, {0, 0}), {0, 0});
  ExpectNear(MathUtils::Project({1, 1}, {2, 0}), {1, 0});
  ExpectNear(MathUtils::Project({3, 1}, {1, 1}), {2, 2});
}

TEST(MathUtilsLines, SegmentToSegmentDistance) {
  struct Case {
    std::string name;
    Vector2 a1, b1, a2, b2;
    float distance;
  };
  // The parallel case is not the gap between the nearest ends: (1, 0) and (5, 2) are about 4.47
  // apart, but the answer is 2. For other pairs it is the distance between the two clamped close
  // points.
  const std::vector<Case> cases = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0},
      {"parallel: the lines' distance whatever the extents", {0, 0}, {1, 0}, {5, 2}, {6, 2}, 2},
      // Lines cross at (2, 0): A's close point (1, 0), B's (2, 0).
      {"missing each other", {0, 0}, {1, 0}, {2, -1}, {2, 1}, 1},
      {"zero-length first segment", {1, 1}, {1, 1}, {0, 0}, {4, 0}, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(MathUtils::SegmentToSegmentDistance(c.a1, c.b1, c.a2, c.b2), c.distance, 1e-5f) << c.name;
}

// Edge i runs from point i to the next, and the last closes the outline: 0 bottom, 1 right, 2 top,
// 3 left.
const std::vector<Vector2> kSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};

TEST(MathUtilsPolygonSegments, IntersectionsComeInEdgeOrder) {
  // (-1, 1) -> (3, 1) crosses edge 1 (the right side, at (2, 1)) and edge 3 (the left, at (0, 1)).
  std::vector<Info> hits = {Info(9)};
  // The list arrives holding an unrelated record; a size of exactly 2 shows that it is cleared
  // before the hits are added.
  ASSERT_TRUE(MathUtils::GetSegmentIntersectionsWithPolygon(kSquare, {-1, 1}, {3, 1}, 0, hits));
  ASSERT_EQ(hits.size(), 2u);
  ExpectNear(hits[0].intersection(), {2, 1}, "edge 1");
  ExpectNear(hits[1].intersection(), {0, 1}, "edge 3");
  // The polygon's edge is segment B of each record, so startB is the first corner of edge 1.
  ExpectNear(hits[0].startB(), {2, 0});

  // The first edge in index order wins, although (0, 1) is nearer the segment's start.
  Info first;
  ASSERT_TRUE(MathUtils::GetSegmentIntersectionWithPolygon(kSquare, {-1, 1}, {3, 1}, 0, first));
  ExpectNear(first.intersection(), {2, 1});
  // (2 - (-1)) / 4 = 0.75 along the query; the crossing on the left edge would have given 0.25.
  EXPECT_NEAR(first.tSegmentA, 0.75f, 1e-6f);

  EXPECT_TRUE(MathUtils::SegmentIntersectingWithPolygon(kSquare, {-1, 1}, {3, 1}, 0));
  EXPECT_FALSE(MathUtils::SegmentIntersectingWithPolygon(kSquare, {3, 0}, {3, 2}, 0));
  // The list still holds the two earlier hits, so a query that finds nothing must empty it too.
  EXPECT_FALSE(MathUtils::GetSegmentIntersectionsWithPolygon(kSquare, {3, 0}, {3, 2}, 0, hits));
  EXPECT_TRUE(hits.empty());
}

TEST(MathUtilsPolygonSegments, TooFewPoints) {
  // The single point (1, 1) lies on the queried segment, yet it forms no edge and so gives no hit.
  const std::vector<std::vector<Vector2>> outlines = {{}, {{1, 1}}};
  for (const auto& outline : outlines) {
    // Filled beforehand with epsilon 0.5 and a crossing at 0.5, so the zeros below can only come
    // from the call.
    Info info({0, 0}, {1, 1}, {1, 0}, {0, 1}, 0.5f);
    EXPECT_FALSE(MathUtils::GetSegmentIntersectionWithPolygon(outline, {0, 0}, {2, 2}, 0, info));
    EXPECT_EQ(info.epsilon, 0);  // the record is zeroed even when nothing is found
    EXPECT_EQ(info.tSegmentA, 0);
    std::vector<Info> hits = {Info(1)};
    EXPECT_FALSE(MathUtils::GetSegmentIntersectionsWithPolygon(outline, {0, 0}, {2, 2}, 0, hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(MathUtils::SegmentIntersectingWithPolygon(outline, {0, 0}, {2, 2}, 0));
    EXPECT_FALSE(MathUtils::IsLineParallelToPolygon(outline, {0, 0}, {2, 2}, 0));
  }
}

TEST(MathUtilsPolygonSegments, Distances) {
  struct Case {
    std::string name;
    std::vector<Vector2> outline;
    Vector2 a, b;
    float segmentDistance;
    float pointDistance;  // from a
  };
  // An outline here is its edges, not its area: a segment wholly inside still has a distance, 0.5
  // to the left edge.
  const std::vector<Case> cases = {
      {"segment crossing an edge", kSquare, {1, 1}, {3, 1}, 0, 1},
      // Right edge and the segment are parallel, 1 apart; the bottom edge's line meets the
      // segment's at (3, 0), giving the clamped points (2, 0) and (3, 0): also 1.
      {"segment beside the square", kSquare, {3, 0}, {3, 2}, 1, 1},
      {"point inside: nearest edge", kSquare, {0.5f, 1}, {0.5f, 1.5f}, 0.5f, 0.5f},
      {"one point stands for itself", {{0, 3}}, {-4, 0}, {4, 0}, 3, 5},
      {"empty outline: no distance", {}, {0, 0}, {1, 0}, kLargest, kLargest},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(MathUtils::SegmentToPolygonDistance(c.outline, c.a, c.b), c.segmentDistance, 1e-5f) << c.name;
    EXPECT_NEAR(MathUtils::PointToPolygonDistance(c.outline, c.a), c.pointDistance, 1e-5f) << c.name;
  }
}

TEST(MathUtilsPolygonSegments, ParallelWithinOneHundredth) {
  const std::vector<Vector2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    float offset;
    bool parallel;
  };
  // The offsets lie on both sides of the bottom edge, since the band is measured by distance
  // whatever its sign.
  const std::vector<Case> cases = {{0.005f, true}, {0.0f, true}, {-0.009f, true}, {0.02f, false}};
  for (const auto& c : cases)
    EXPECT_EQ(MathUtils::IsLineParallelToPolygon(square, {2, c.offset}, {8, c.offset}, 1e-6f), c.parallel) << c.offset;
  // Not parallel to any edge, however close.
  EXPECT_FALSE(MathUtils::IsLineParallelToPolygon(square, {2, 0.001f}, {8, 0.002f}, 1e-6f));
}

}  // namespace
