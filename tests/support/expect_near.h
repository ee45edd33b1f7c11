/*
 * The overloads compare field by field with EXPECT_NEAR, so one call can report several failing
 * components and the test carries on afterwards. The Vector2 form without a text forwards to the
 * one with it. The tolerance is absolute: it doesn't grow with the size of the values.
 */
#pragma once
// ExpectNear: the one component-wise tolerant check of vectors and rectangles in the tests. `what`
// names the case in a failure.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

inline constexpr float kExpectNearTolerance = 1e-5f;

inline void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, std::string_view what,
                       float tolerance = kExpectNearTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}
// `what` has no default in the overload above, so a two-argument call matches only this one of the
// pair and isn't ambiguous.
inline void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, float tolerance = kExpectNearTolerance) {
  ExpectNear(actual, expected, {}, tolerance);
}

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = kExpectNearTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const engine::Rect& actual, const engine::Rect& expected, std::string_view what = {},
                       float tolerance = kExpectNearTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}
