// Scalar helpers: clamping, interpolation, tolerant comparison, wrapping and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/mathf.h"

using engine::Mathf;

namespace {

// Checks the scalar helpers on tables of inputs and hand-computed results, with most weight on the
// edges: parameters outside 0 to 1, empty ranges, angle wraps, halves and values no 32-bit integer
// can hold. The helpers are pure calls as used here, so the tests share no state and can run in
// any order.
TEST(Mathf, ClampAndInterpolate) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);  // t clamped
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
  EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
  EXPECT_EQ(Mathf::InverseLerp(4, 4, 9), 0.0f);  // empty range
}

TEST(Mathf, ClampedAndUnclampedInterpolation) {
  struct Case {
    float a, b, x, clamped, unclamped;
  };
  // x is the value for InverseLerp, the parameter t for Lerp.
  const std::vector<Case> inverse = {
      {0, 10, 15, 1, 1.5f},        {0, 10, -5, 0, -0.5f},
      {0, 10, 2.5f, 0.25f, 0.25f}, {10, 0, 15, 0, -0.5f},  // a falling range
      {20, 10, 5, 1, 1.5f},
  };
  // On the falling range from 10 to 0, the value 15 gives (15 - 10) / (0 - 10) = -0.5, which the
  // clamped form raises to 0.
  for (const auto& c : inverse) {
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.x), c.clamped) << c.a << " " << c.b << " " << c.x;
    EXPECT_FLOAT_EQ(Mathf::InverseLerpUnclamped(c.a, c.b, c.x), c.unclamped) << c.a << " " << c.b << " " << c.x;
  }
  const std::vector<Case> lerp = {
      {0, 10, 1.5f, 10, 15}, {0, 10, -0.5f, 0, -5}, {2, 4, 0.5f, 3, 3}, {4, 2, 2, 2, 0}, {-1, 1, 0.75f, 0.5f, 0.5f},
  };
  // For 4 to 2 at t = 2 the unclamped form gives 4 + (2 - 4) * 2 = 0, while the clamped one stops
  // at the target, 2.
  for (const auto& c : lerp) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.x), c.clamped) << c.a << " " << c.b << " " << c.x;
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.x), c.unclamped) << c.a << " " << c.b << " " << c.x;
  }
  // An empty range: the clamped form answers 0, the unclamped one divides by zero.
  EXPECT_EQ(Mathf::InverseLerp(4, 4, 9), 0.0f);
  EXPECT_EQ(Mathf::InverseLerpUnclamped(4, 4, 9), std::numeric_limits<float>::infinity());
  // Here the numerator is zero too, and 0 / 0 is not a number rather than infinite.
  EXPECT_TRUE(std::isnan(Mathf::InverseLerpUnclamped(4, 4, 4)));
}

TEST(Mathf, LerpAngleTakesTheShortWayInDegrees) {
  struct Case {
    float a, b, t, expected;
  };
  // The result starts from a and is not wrapped back into one turn: from 720 to 10 the difference
  // of -710 wraps to 10, and half of it gives 725.
  const std::vector<Case> cases = {
      {350, 10, 0.5f, 360},  // across the wrap: through 360, not back through 180
      {10, 350, 0.5f, 0},   {0, 270, 0.5f, -45},
      {0, 90, 0.5f, 45},    {350, 10, 2, 370},  // t clamped to 1: the target plus the turn
      {350, 10, -1, 350},   {720, 10, 0.5f, 725},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
}

TEST(Mathf, Approximately) {
  struct Case {
    float a, b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {1.0f, 1.0f + 5e-7f, true},  // within a millionth of 1
      {1.0f, 1.0f + 2e-6f, false}, {1000.0f, 1000.0005f, true},  // the tolerance grows with magnitude: 1e-3
      {1000.0f, 1000.002f, false}, {0.0f, 1e-44f, true},  // below 8 smallest denormals (8 * 1.4e-45 = 1.12e-44)
      {0.0f, 1e-43f, false},       {0.0f, 1e-7f, false},
  };
  // The tolerance is relative, with a tiny floor near zero. That is why 0 and 1e-7 differ: a
  // millionth of 1e-7 is only 1e-13.
  for (const auto& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
  EXPECT_EQ(Mathf::kEpsilon, std::numeric_limits<float>::denorm_min());
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  // The step is given as a positive size; its direction comes from the target.
  EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
}

TEST(Mathf, RepeatPingPongAndAngles) {
  struct Case {
    float value, expected;
  };
  // The range is half open, so 5 wraps to 0, and negative values wrap upwards: -1 + 5 = 4.
  const std::vector<Case> repeat = {{7, 2}, {-1, 4}, {5, 0}, {2.5f, 2.5f}};  // length 5
  for (const auto& c : repeat) EXPECT_FLOAT_EQ(Mathf::Repeat(c.value, 5), c.expected) << c.value;
  // The value rises to 2 and falls back over a period of 4, so 3 gives 4 - 3 = 1.
  const std::vector<Case> pingPong = {{1, 1}, {3, 1}, {4, 0}, {5, 1}, {-1, 1}};  // length 2
  for (const auto& c : pingPong) EXPECT_FLOAT_EQ(Mathf::PingPong(c.value, 2), c.expected) << c.value;

  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  // A half turn could go either way; it is reported as +180, not -180.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_NEAR(180 * Mathf::kDeg2Rad, Mathf::kPi, 1e-6f);
  EXPECT_NEAR(Mathf::kPi * Mathf::kRad2Deg, 180, 1e-4f);
}

TEST(Mathf, RoundsHalvesToEven) {
  struct Case {
    double value, expected;
  };
  const std::vector<Case> cases = {
      {2.5, 2},   {3.5, 4},   {-0.5, 0},
      {-2.5, -2}, {-3.5, -4}, {0.49999999999999994, 0},
      {1.4, 1},   {-1.6, -2}, {4503599627370497.0, 4503599627370497.0},  // 2^52 + 1: already whole
  };
  // Adding 0.5 and taking the floor would fail here: in doubles, 0.49999999999999994 + 0.5 rounds
  // to 1, and 2^52 + 1.5 rounds to 2^52 + 2.
  for (const auto& c : cases) EXPECT_EQ(Mathf::RoundHalfToEven(c.value), c.expected) << c.value;
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(-1.5f), -2);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  // Out-of-range values saturate instead of overflowing the integer conversion.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int32_t>::min());
  // Not a number has no nearest end to saturate to, so it becomes 0.
  EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
