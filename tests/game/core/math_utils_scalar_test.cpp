// The small helpers with exact rules: modulo, component-wise vectors, angles, rounding (halves to
// even, in double where it says so), interpolation, remapping, the easing factor, and absolute
// values that saturate at the largest integer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "game/core/math_utils.h"
#include "tests/support/expect_near.h"

using engine::RectInt;
using engine::Vector2;
using engine::Vector2Int;

namespace {

using engine::Mathf;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(MathUtilsIntegers, Mod) {
  struct Case {
    int32_t value, length, expected;
  };
  const std::vector<Case> cases = {
      {-1, 4, 3},
      {4, 4, 0},
      {9, 4, 1},
      {2, 4, 2},
      {-9, 4, 3},
      {-4, 4, 0},
      {5, 0, 5},  // a zero length leaves the value
      {std::numeric_limits<int32_t>::min(), -1, 0},  // no overflow in the remainder
      {-1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MathUtils::Mod(c.value, c.length), c.expected) << c.value << " mod " << c.length;
}

TEST(MathUtilsVectors, ComponentWise) {
  EXPECT_EQ(MathUtils::MaxComponent({3, -7}), 3);
  EXPECT_EQ(MathUtils::MaxComponent({-3, -2}), -2);
  EXPECT_EQ(MathUtils::Abs(Vector2(-1.5f, 2)), Vector2(1.5f, 2));
  EXPECT_EQ(MathUtils::Abs(Vector2Int(-3, 4)), Vector2Int(3, 4));
  EXPECT_EQ(MathUtils::Max(Vector2(0.5f, 3), 1.0f), Vector2(1, 3));
  EXPECT_EQ(MathUtils::Max(Vector2Int(-2, 5), 0), Vector2Int(0, 5));
  EXPECT_EQ(MathUtils::Min(Vector2(1, 5), Vector2(2, 4)), Vector2(1, 4));
  EXPECT_EQ(MathUtils::Max(Vector2(1, 5), Vector2(2, 4)), Vector2(2, 5));
  EXPECT_EQ(MathUtils::Cross({1, 0}, {0, 1}), 1);
  EXPECT_EQ(MathUtils::Cross({2, 3}, {4, 5}), 2 * 5 - 3 * 4);
  ExpectNear(MathUtils::Normalized(Vector2Int(3, 4)), {0.6f, 0.8f});
  ExpectNear(MathUtils::Normalized(Vector2Int(0, 0)), {0, 0});
  EXPECT_EQ(MathUtils::SqrDistance({1, 2}, {4, 6}), 25);
  EXPECT_EQ(MathUtils::CalculateSqrtDistance({1, 2}, {4, 6}), 25);
  // 2 x (2^31)^2 is far past 32 bits: it saturates instead of overflowing.
  EXPECT_EQ(MathUtils::CalculateSqrtDistance({std::numeric_limits<int32_t>::min(), 0},
                                             {std::numeric_limits<int32_t>::max(), 0}),
            std::numeric_limits<int32_t>::max());
}

TEST(MathUtilsVectors, ApproximatelyIsStrict) {
  EXPECT_TRUE(MathUtils::Approximately({0, 0}, {0.1f, 0}, 0.0101f));
  EXPECT_FALSE(MathUtils::Approximately({0, 0}, {0.5f, 0}, 0.25f));  // 0.25 is not below 0.25
  EXPECT_TRUE(MathUtils::InZeroRange(-0.5f, 0.5f));
  EXPECT_FALSE(MathUtils::InZeroRange(0.51f, 0.5f));
}

TEST(MathUtilsVectors, FindClosestPosition) {
  const std::vector<Vector2Int> tie = {{3, 0}, {0, 3}};
  EXPECT_EQ(MathUtils::FindClosestPosition(tie, {0, 0}), Vector2Int(3, 0));  // the first of equal ones
  const std::vector<Vector2Int> list = {{5, 5}, {1, 1}, {-1, -1}};
  EXPECT_EQ(MathUtils::FindClosestPosition(list, {1, 2}), Vector2Int(1, 1));
  EXPECT_EQ(MathUtils::FindClosestPosition(std::vector<Vector2Int>{}, {7, 7}), Vector2Int(0, 0));
}

TEST(MathUtilsVectors, CeilPowerIsTheLargestPowerNotAbove) {
  struct Case {
    float num, power, expected;
  };
  const std::vector<Case> cases = {
      {100, 2, 64},
      {5, 3, 3},
      {64, 2, 64},
      {8, 2, 8},
      {1000, 10, 1000},
      {243, 3, 243},
      {999, 10, 100},
      {1, 2, 1},
      // ln 8192 / ln 2 comes out a hair below 13 in floats: floor alone would give 4096.
      {8192, 2, 8192},
      {32768, 2, 32768},
      {8191, 2, 4096},
  };
  for (const auto& c : cases) EXPECT_EQ(MathUtils::CeilPower(c.num, c.power), c.expected) << c.num << ", " << c.power;
}

TEST(MathUtilsVectors, StopNanAndInfinity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(MathUtils::StopNAN(nan), 0);
  EXPECT_EQ(MathUtils::StopNAN(inf), inf);
  EXPECT_EQ(MathUtils::StopInfinity(-inf), 0);
  EXPECT_TRUE(std::isnan(MathUtils::StopInfinity(nan)));
  EXPECT_EQ(MathUtils::StopNAN(Vector2(nan, 2)), Vector2(0, 2));
  EXPECT_EQ(MathUtils::StopInfinity(Vector2(3, inf)), Vector2(3, 0));
}

TEST(MathUtilsAngles, Directions) {
  EXPECT_FLOAT_EQ(MathUtils::DirToAngle({0, -1}), -Mathf::kPi / 2);
  EXPECT_FLOAT_EQ(MathUtils::DirToAngle({-1, 0}), Mathf::kPi);
  ExpectNear(MathUtils::AngleToDir(Mathf::kPi), {-1, 0});
  ExpectNear(MathUtils::Rotate(Vector2(1, 0), Mathf::kPi / 2), {0, 1});
  ExpectNear(MathUtils::Rotate(Vector2(2, 1), Mathf::kPi), {-2, -1});
  EXPECT_EQ(MathUtils::Rotate90CW({1, 2}), Vector2(2, -1));
  EXPECT_EQ(MathUtils::Rotate90CCW({1, 2}), Vector2(-2, 1));
  EXPECT_NEAR(MathUtils::NormalizeAngle(5 * Mathf::kPi / 2), Mathf::kPi / 2, 1e-5f);
  EXPECT_NEAR(MathUtils::NormalizeAngle(-3 * Mathf::kPi / 2), Mathf::kPi / 2, 1e-5f);
  EXPECT_NEAR(MathUtils::NormalizeAngle(-Mathf::kPi / 4), -Mathf::kPi / 4, 1e-6f);
}

TEST(MathUtilsAngles, AngleToDirInsideSquare) {
  struct Case {
    float radians;
    Vector2 expected;
  };
  const std::vector<Case> cases = {
      {0, {1, 0}},
      {Mathf::kPi / 4, {1, 1}},
      {Mathf::kPi / 6, {1, std::tan(Mathf::kPi / 6)}},  // on the side x = 1
      {Mathf::kPi / 2, {0, 1}},
      {3 * Mathf::kPi / 4, {-1, 1}},
      {-Mathf::kPi / 2, {0, -1}},
      {Mathf::kPi / 3, {1 / std::tan(Mathf::kPi / 3), 1}},  // on the side y = 1
      {Mathf::kPi, {-1, 0}},
  };
  for (const auto& c : cases)
    ExpectNear(MathUtils::AngleToDirInsideSquare(c.radians), c.expected, std::to_string(c.radians), 1e-5f);
}

TEST(MathUtilsAngles, AngleBetween) {
  struct Case {
    Vector2 a, b;
    float signedAngle;
  };
  const std::vector<Case> cases = {
      {{1, 0}, {0, 1}, Mathf::kPi / 2},
      {{1, 0}, {0, -1}, -Mathf::kPi / 2},
      {{1, 0}, {-1, 0}, Mathf::kPi},  // opposite: +pi
      {{2, 2}, {3, 3}, 0},
      {{0, 3}, {-1, 0}, Mathf::kPi / 2},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(MathUtils::AngleBetweenSigned(c.a, c.b), c.signedAngle, 1e-5f);
    EXPECT_NEAR(MathUtils::AngleBetween(c.a, c.b), std::fabs(c.signedAngle), 1e-5f);
  }
}

TEST(MathUtilsAngles, AngleBetweenNeverNaN) {
  // Parallel and opposite pairs whose normalised dot product rounds past +-1: without the clamp
  // before the arc cosine these give not-a-number.
  int pastOne = 0;
  for (int i = 1; i <= 200; ++i) {
    Vector2 v(0.1f * float(i), 0.37f * float(i) - 3.1f);
    Vector2 w = v * 3.7f;
    float dot = Vector2::Dot(v.Normalized(), w.Normalized());
    if (dot > 1 || Vector2::Dot(v.Normalized(), (-w).Normalized()) < -1) ++pastOne;
    EXPECT_NEAR(MathUtils::AngleBetween(v, w), 0, 1e-3f) << i;
    EXPECT_NEAR(MathUtils::AngleBetween(v, -w), Mathf::kPi, 1e-3f) << i;
  }
  EXPECT_GT(pastOne, 0) << "the sample no longer exercises the clamp";
}

TEST(MathUtilsRounding, HalvesGoToEven) {
  EXPECT_EQ(MathUtils::Round(Vector2(2.5f, -3.5f)), Vector2(2, -4));
  EXPECT_EQ(MathUtils::Round(Vector2(-0.5f, 0.5000001f)), Vector2(0, 1));
  EXPECT_EQ(MathUtils::RoundToInt(Vector2(0.5f, 1.5f)), Vector2Int(0, 2));
  EXPECT_EQ(MathUtils::RoundToInt(Vector2(-2.5f, 2.51f)), Vector2Int(-2, 3));
  EXPECT_EQ(MathUtils::FloorToInt(Vector2(-0.5f, 1.9f)), Vector2Int(-1, 1));
  EXPECT_EQ(MathUtils::RoundToInt(Vector2(3e9f, -3e9f)),
            Vector2Int(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()));
}

TEST(MathUtilsRounding, RoundToDigitsInDouble) {
  struct Case {
    Vector2 value;
    int digits;
    Vector2 expected;
  };
  const std::vector<Case> cases = {
      {{1.25f, -1.25f}, 1, {1.2f, -1.2f}},  // 1.25 is exact in binary: a true half, to even
      {{1.35f, 0.125f}, 1, {1.4f, 0.1f}},  // 1.35f is 1.35000002 in double: above the half
      {{2.675f, 0.125f}, 2, {2.67f, 0.12f}},  // 2.675f is 2.67499995 in double
      {{7.5f, 8.5f}, 0, {8, 8}},
      {{1.5f, 2}, 15, {1.5f, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(MathUtils::Round(c.value, c.digits), c.expected) << c.digits;

  engine::LogCapture log;
  EXPECT_EQ(MathUtils::Round(Vector2(1.26f, 2), 16), Vector2(1.26f, 2));
  EXPECT_EQ(MathUtils::Round(Vector2(1.26f, 2), -1), Vector2(1.26f, 2));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST(MathUtilsRounding, RoundDecimalsCutsTowardZero) {
  struct Case {
    float value;
    int digits;
    float expected;
  };
  const std::vector<Case> cases = {
      {2.719f, 2, 2.71f},
      {1.239f, 2, 1.23f},
      {-1.239f, 2, -1.23f},
      {-0.009f, 2, 0},
      {0.9999f, 3, 0.999f},
      {5.5f, 0, 5},
      // 1e10 x 100 does not fit 32 bits: still defined, and already whole at that size.
      {1e10f, 2, 1e10f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(MathUtils::RoundDecimals(c.value, c.digits), c.expected) << c.value;
  EXPECT_FALSE(std::signbit(MathUtils::RoundDecimals(-0.009f, 2)));
  EXPECT_TRUE(std::isnan(MathUtils::RoundDecimals(std::numeric_limits<float>::quiet_NaN(), 2)));
  EXPECT_FLOAT_EQ(Mathf::Clamp01(-3), 0);
}

TEST(MathUtilsInterpolation, ScalarsDoNotClamp) {
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, -0.5f), -5);
  EXPECT_FLOAT_EQ(Mathf::InverseLerpUnclamped(10, 20, 25), 1.5f);
  EXPECT_FLOAT_EQ(MathUtils::RemapUnclamped(0, 10, 100, 200, 15), 250);
  EXPECT_FLOAT_EQ(MathUtils::RemapUnclamped(0, 10, 100, 200, 2.5f), 125);
}

TEST(MathUtilsInterpolation, VectorsClamp) {
  Vector2 a(1, 2), b(5, 10);
  EXPECT_EQ(MathUtils::Lerp(a, b, Vector2(1.5f, -1)), Vector2(b.x, a.y));
  EXPECT_EQ(MathUtils::Lerp(a, b, Vector2(0.5f, 0.25f)), Vector2(3, 4));
  EXPECT_EQ(MathUtils::InverseLerpUnclamped(a, b, Vector2(9, 0)), Vector2(2, -0.25f));
  EXPECT_EQ(MathUtils::Remap(Vector2(0, 0), Vector2(10, 10), Vector2(100, 100), Vector2(200, 300), Vector2(15, 5)),
            Vector2(200, 200));
  // The rectangle's normalised corners: (0, 0) .. (10, 20).
  EXPECT_EQ(MathUtils::Remap(RectInt(10, 0, -10, 20), Vector2(0, 0), Vector2(1, 1), Vector2(5, 30)), Vector2(0.5f, 1));
}

TEST(MathUtilsInterpolation, Lerp32RoundsHalfToEvenIntoAByte) {
  struct Case {
    int32_t a, b;
    float t;
    uint8_t expected;
  };
  const std::vector<Case> cases = {
      {0, 255, 0.5f, 128},  // 127.5 to the even 128
      {0, 5, 0.5f, 2},  // 2.5 to the even 2
      {0, 7, 0.5f, 4},  // 3.5 to 4
      {0, 300, 1, 44},  // 300 & 0xFF
      {0, 10, -0.1f, 255},  // -1 & 0xFF
  };
  for (const auto& c : cases) EXPECT_EQ(MathUtils::Lerp32(c.a, c.b, c.t), c.expected) << c.b << " " << c.t;
}

TEST(MathUtilsInterpolation, LerpAngleRadiansTakesTheShortWay) {
  struct Case {
    float a, b, t, expected;
  };
  const std::vector<Case> cases = {
      {0, 3 * Mathf::kPi / 2, 0.5f, -Mathf::kPi / 4},
      {0, 3 * Mathf::kPi / 2, 2, -Mathf::kPi / 2},  // t clamped to 1
      {0, Mathf::kPi / 2, 0.5f, Mathf::kPi / 4},
      {Mathf::kPi / 2, 0, -1, Mathf::kPi / 2},
      // Across the wrap, in plain numbers: -135 and 135 degrees meet at -180, not at 0.
      {-2.3561945f, 2.3561945f, 0.5f, -3.1415927f},
      {6.1086524f, 0.17453292f, 0.5f, 6.2831853f},  // 350 and 10 degrees meet at 360
      {0, 4, 0.5f, -1.1415927f},  // radians, not degrees: 4 is past half a turn, so the short way is back
  };
  for (const auto& c : cases)
    EXPECT_NEAR(MathUtils::LerpAngleRadians(c.a, c.b, c.t), c.expected, 1e-5f) << c.a << " " << c.b << " " << c.t;
}

TEST(MathUtilsInterpolation, SmoothLerpPercentage) {
  EXPECT_NEAR(MathUtils::SmoothLerpPercentage(1, 1), 0.99f, 1e-6f);
  EXPECT_NEAR(MathUtils::SmoothLerpPercentage(0.5f, 0.25f), 0.9f, 1e-6f);
  // Frame-rate independent: two half-second steps leave the same gap as one whole second.
  float half = MathUtils::SmoothLerpPercentage(1, 0.5f);
  EXPECT_NEAR((1 - half) * (1 - half), 1 - MathUtils::SmoothLerpPercentage(1, 1), 1e-6f);
  // A rate passed as its inverse duration: rate 2 per second over 0.5 s closes 99 %.
  EXPECT_NEAR(MathUtils::SmoothLerpPercentage(1.0f / 2, 0.5f), 0.99f, 1e-6f);
}

TEST(MathUtilsConstants, HalfDirOne) { EXPECT_EQ(MathUtils::halfDirOne, Vector2(0.5f, 0.5f)); }

TEST(MathUtilsIntegersExtreme, AbsOfTheSmallestInteger) {
  // |-2^31| = 2^31 is one past the largest integer: it saturates there.
  EXPECT_EQ(MathUtils::Abs(Vector2Int(kMin, -3)), Vector2Int(kMax, 3));
  EXPECT_EQ(MathUtils::Abs(Vector2Int(kMax, kMin + 1)), Vector2Int(kMax, kMax));
}

}  // namespace
