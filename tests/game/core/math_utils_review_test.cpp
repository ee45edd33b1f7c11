// Integer helpers on extreme values: absolute values and rectangle sizes whose true result does
// not fit 32 bits saturate at the nearest representable value instead of overflowing.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "game/core/math_utils.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector2Int;
using SimpleRectInt = MathUtils::SimpleRectInt;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(MathUtilsIntegersExtreme, AbsOfTheSmallestInteger) {
  // |-2^31| = 2^31 is one past the largest integer: it saturates there.
  EXPECT_EQ(MathUtils::Abs(Vector2Int(kMin, -3)), Vector2Int(kMax, 3));
  EXPECT_EQ(MathUtils::Abs(Vector2Int(kMax, kMin + 1)), Vector2Int(kMax, kMax));
}

TEST(MathUtilsIntegersExtreme, SimpleRectIntSizesOfFarEdges) {
  struct Case {
    std::string name;
    SimpleRectInt rect;
    int32_t width, height;
    Vector2 center;
  };
  const std::vector<Case> cases = {
      // Width 2^31 - 1 - (-2^31) = 2^32 - 1: saturates at 2^31 - 1. Centre -0.5, which floats of
      // this size cannot tell from 0 (their spacing at 2^31 is 256).
      {"the whole range", SimpleRectInt(kMin, kMax, kMin, kMax), kMax, kMax, {-0.5f, -0.5f}},
      // An inverted rectangle (nothing inside yet, as when gathering edges): -(2^32 - 1) saturates
      // at -2^31 and stays negative.
      {"inverted across the range", SimpleRectInt(kMax, kMin, kMax, kMin), kMin, kMin, {-0.5f, -0.5f}},
      {"ordinary", SimpleRectInt(-3, 5, 2, 3), 8, 1, {1, 2.5f}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.rect.width(), c.width) << c.name;
    EXPECT_EQ(c.rect.height(), c.height) << c.name;
    EXPECT_EQ(c.rect.size(), Vector2Int(c.width, c.height)) << c.name;
    EXPECT_NEAR(c.rect.center().x, c.center.x, 1.0f) << c.name;
    EXPECT_NEAR(c.rect.center().y, c.center.y, 1.0f) << c.name;
  }
}

TEST(MathUtilsRectsExtreme, TransformedIgnoresAMirrorLikeAnyScale) {
  // Corners (0,0), (0,1), (2,1), (2,0) turned a quarter: (0,0), (-1,0), (-1,2), (0,2); moved by
  // (5, 5): x 4..5, y 5..7. The scale is not applied, and a negative scale (a flipped object) is
  // scale too: the quarter turn must survive it.
  const Rect expected(4, 5, 1, 2);
  for (Vector2 scale : {Vector2(3, 3), Vector2(-3, 3), Vector2(-1, 1)}) {
    Rect r = MathUtils::Transformed(Rect(0, 0, 2, 1), Matrix4x4::TRS({5, 5, 0}, Quaternion::AboutZ(90), {scale.x, scale.y, 1}));
    EXPECT_NEAR(r.x, expected.x, 1e-5f) << scale.x;
    EXPECT_NEAR(r.y, expected.y, 1e-5f) << scale.x;
    EXPECT_NEAR(r.width, expected.width, 1e-5f) << scale.x;
    EXPECT_NEAR(r.height, expected.height, 1e-5f) << scale.x;
  }
}

}  // namespace
