// Whole-number vectors far apart: squared lengths and distances that do not fit 32 bits saturate
// instead of overflowing.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/math/vector2.h"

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

}  // namespace
