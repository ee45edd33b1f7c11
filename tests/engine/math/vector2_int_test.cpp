// Whole-number vectors far apart: squared lengths and distances that do not fit 32 bits saturate
// instead of overflowing.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"

using engine::RectInt;
using engine::Vector2Int;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Vector2IntDegenerate, SquaredLengthSaturatesInsteadOfOverflowing) {
  struct Case {
    Vector2Int v;
    int32_t sqr;
    float length;
  };
  const std::vector<Case> cases = {
      {{3, -4}, 25, 5},
      {{46340, 0}, 46340 * 46340, 46340},  // 2147395600: the largest square of a single axis that fits
      {{46341, 0}, kMax, 46341},  // 2147488281 does not fit 32 bits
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

}  // namespace
