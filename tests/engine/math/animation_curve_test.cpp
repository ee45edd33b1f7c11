// Curves: Hermite segments between keys, clamped ends, sorted keys, the factories, and times that
// are not a number (read as before the first key, never kept as keys).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/animation_curve.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float SmoothStep01(float s) { return s * s * (3 - 2 * s); }

TEST(AnimationCurve, FlatTangentsGiveSmoothstepBetweenKeys) {
  // Keys (0, 0), (2, 10), (3, 4), all tangents 0: every segment is v0 + (v1 - v0) * smoothstep(s).
  AnimationCurve curve{Keyframe(0, 0), Keyframe(2, 10), Keyframe(3, 4)};
  struct Case {
    float t, expected;
  };
  const std::vector<Case> cases = {
      {0, 0},    {0.5f, 10 * SmoothStep01(0.25f)},  // 10 * 0.15625
      {1, 5},    {1.5f, 10 * SmoothStep01(0.75f)},  // 10 * 0.84375
      {2, 10},   {2.25f, 10 + (4 - 10) * SmoothStep01(0.25f)},
      {2.5f, 7}, {-3, 0},  // before the first key: its value
      {9, 4},  // after the last key: its value
  };
  for (const auto& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
}

TEST(AnimationCurve, LinearFactoryIsAStraightLine) {
  AnimationCurve line = AnimationCurve::Linear(1, 2, 5, 10);  // slope 8 / 4 = 2
  for (float t : {1.0f, 1.5f, 2.0f, 3.3f, 4.9f, 5.0f}) EXPECT_NEAR(line.Evaluate(t), 2 + 2 * (t - 1), 1e-5f) << t;
  EXPECT_EQ(line.Evaluate(0), 2.0f);
  EXPECT_EQ(line.Evaluate(6), 10.0f);
  EXPECT_EQ(AnimationCurve::Linear(3, 7, 3, 9).length(), 1);
}

TEST(AnimationCurve, EaseInOutAndConstant) {
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.25f), SmoothStep01(0.25f), 1e-6f);
  AnimationCurve flat = AnimationCurve::Constant(0, 4, 3);
  for (float t : {-1.0f, 0.0f, 2.0f, 5.0f}) EXPECT_EQ(flat.Evaluate(t), 3.0f);
}

TEST(AnimationCurve, FewKeys) {
  EXPECT_EQ(AnimationCurve().Evaluate(1), 0.0f);
  AnimationCurve one{Keyframe(2, 7)};
  EXPECT_EQ(one.Evaluate(-100), 7.0f);
  EXPECT_EQ(one.Evaluate(100), 7.0f);
}

TEST(AnimationCurve, KeysStaySortedByTime) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(2, 20), 0);
  EXPECT_EQ(curve.AddKey(0, 0), 0);
  EXPECT_EQ(curve.AddKey(1, 10), 1);
  EXPECT_EQ(curve.AddKey(1, 99), -1);  // a key already sits at t = 1
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve[0].time, 0);
  EXPECT_EQ(curve[1].value, 10);
  EXPECT_EQ(curve[2].time, 2);
  EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 2);
  EXPECT_EQ(curve[2].value, 30);
  EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 5)), -1);  // time taken: the key stays as it was
  EXPECT_EQ(curve[0].time, 1);

  AnimationCurve unsorted{Keyframe(3, 3), Keyframe(1, 1), Keyframe(2, 2)};
  EXPECT_EQ(unsorted[0].time, 1);
  EXPECT_EQ(unsorted[2].time, 3);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheValue) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve step{Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)};
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1), 5.0f);
}

// A not-a-number time may neither read out of bounds nor become a key.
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

}  // namespace
