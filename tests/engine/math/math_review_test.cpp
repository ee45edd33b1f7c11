// Degenerate input to the engine's value types: curves read at or built with a not-a-number time,
// and squared lengths of cells too far apart for 32 bits. None of these may read out of bounds
// or overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::RectInt;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2Int;
using engine::Vector3;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(AnimationCurveDegenerate, NotANumberTimeReadsAsBeforeTheFirstKey) {
  // Every comparison with a not-a-number time is false, so no segment holds it: it is held at
  // the first key's value like any time before the curve starts.
  const AnimationCurve curve = AnimationCurve::Linear(0, 3, 1, 7);
  EXPECT_EQ(curve.Evaluate(kNaN), 3);
  const AnimationCurve three{Keyframe(0, 1), Keyframe(1, 2), Keyframe(2, 5)};
  EXPECT_EQ(three.Evaluate(kNaN), 1);
}

TEST(AnimationCurveDegenerate, KeysWithoutATimeAreRefused) {
  struct Case {
    std::string name;
    std::vector<Keyframe> keys;
    std::vector<float> times;  // what the curve keeps
  };
  const std::vector<Case> cases = {
      {"one key without a time", {Keyframe(0, 0), Keyframe(kNaN, 1), Keyframe(1, 2)}, {0, 1}},
      {"two at the end", {Keyframe(0, 0), Keyframe(kNaN, 1), Keyframe(kNaN, 2)}, {0}},
      {"first of all", {Keyframe(kNaN, 9), Keyframe(2, 4), Keyframe(1, 3)}, {1, 2}},
      {"nothing else", {Keyframe(kNaN, 9)}, {}},
  };
  for (const auto& c : cases) {
    AnimationCurve curve(c.keys);
    std::vector<float> times;
    for (const Keyframe& k : curve.keys()) times.push_back(k.time);
    EXPECT_EQ(times, c.times) << c.name;
    // Reading between the kept keys stays inside them: 0.5 is between 0 and 1 or before the first.
    EXPECT_FALSE(std::isnan(curve.Evaluate(0.5f))) << c.name;
  }

  AnimationCurve curve{Keyframe(0, 0), Keyframe(1, 1)};
  EXPECT_EQ(curve.AddKey(kNaN, 5), -1);
  EXPECT_EQ(curve.length(), 2);
  EXPECT_EQ(curve.MoveKey(1, Keyframe(kNaN, 5)), -1);  // refused: the old key stays
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve[1], Keyframe(1, 1));
}

TEST(Vector2IntDegenerate, SquaredLengthSaturatesInsteadOfOverflowing) {
  struct Case {
    Vector2Int v;
    int32_t sqr;
    float length;
  };
  const std::vector<Case> cases = {
      {{3, -4}, 25, 5},
      {{46340, 0}, 46340 * 46340, 46340},  // 2147395600: the largest square of a single axis that fits
      {{46341, 0}, kMax, 46341},           // 2147488281 does not fit 32 bits
      {{40000, 40000}, kMax, 56568.542f},  // each square fits, their sum 3.2e9 does not
      {{kMin, kMin}, kMax, 3037000499.97605f},  // 2^31 * sqrt(2)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.SqrMagnitude(), c.sqr) << c.v.x << "," << c.v.y;
    EXPECT_FLOAT_EQ(c.v.Magnitude(), c.length) << c.v.x << "," << c.v.y;
  }
  // The difference of two cells may not fit 32 bits either: (2^31 - 1) - (-2^31) = 2^32 - 1.
  EXPECT_EQ(Vector2Int::SqrDistance({kMax, 0}, {kMin, 0}), kMax);
  EXPECT_EQ(Vector2Int::SqrDistance({1, 2}, {4, 6}), 25);
}

// Cell arithmetic on authored values anywhere in the 32-bit range saturates at its ends (the
// sanitizer build stops on a signed overflow, so each case also proves none happens).
TEST(Vector2IntDegenerate, ArithmeticSaturatesAtTheEndsOfTheRange) {
  struct Case {
    Vector2Int got, expected;
  };
  const std::vector<Case> cases = {
      {Vector2Int(kMax, 1) + Vector2Int(1, 2), {kMax, 3}},
      {Vector2Int(kMin, 0) - Vector2Int(1, -5), {kMin, 5}},
      {-Vector2Int(kMin, kMax), {kMax, -kMax}},
      {Vector2Int(kMin, 70000) * 2, {kMin, 140000}},
      {Vector2Int(70000, -70000) * 70000, {kMax, kMin}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.expected.x << "," << c.expected.y;
  Vector2Int v(kMax - 1, 0);
  v += Vector2Int(5, 0);
  EXPECT_EQ(v, Vector2Int(kMax, 0));
}

TEST(RectIntDegenerate, EdgesPastTheRangeSaturate) {
  // The size a section once authored: position plus size overflowed in xMin.
  const RectInt sheet(0, 0, kMin, 5);
  EXPECT_EQ(sheet.xMin(), kMin);
  EXPECT_EQ(sheet.xMax(), 0);
  const RectInt far(kMax - 10, kMin + 10, kMax, kMin);
  EXPECT_EQ(far.xMax(), kMax);
  EXPECT_EQ(far.yMin(), kMin);
  EXPECT_TRUE(far.Contains({kMax - 1, kMin}));
  RectInt r(kMin, 0, 1, 1);
  r.SetXMax(kMax);
  EXPECT_EQ(r.width, kMax);  // 2^32 - 1 cells do not fit: the widest there is
}

TEST(Matrix4x4Degenerate, MirroredMatricesKeepTheirTurn) {
  // A mirror has a negative determinant and is no rotation: it is read as a mirror in x followed
  // by the turn, so the turn comes back whole and as a unit quaternion (dividing the columns by
  // positive lengths alone gives (0, 0, 0, 0.707) and loses it).
  struct Case {
    float degrees;
    Vector3 scale;
  };
  const std::vector<Case> cases = {
      {90, {-1, 1, 1}}, {30, {-2, 3, 1}}, {0, {-1, 1, 1}}, {210, {-0.5f, 0.5f, 4}}, {90, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    Quaternion q = Matrix4x4::TRS({5, 6, 0}, Quaternion::AboutZ(c.degrees), c.scale).rotation();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f) << c.degrees;
    EXPECT_TRUE(q == Quaternion::AboutZ(c.degrees)) << c.degrees << ": got " << q.ZDegrees();
  }
}

}  // namespace
