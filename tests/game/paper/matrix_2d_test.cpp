// The affine map between linked sheets: mapping, inverse, composition, and the matrices that
// have no inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "game/paper/matrix_2d.h"
#include "tests/support/expect_near.h"

using engine::Vector2;

namespace {

void ExpectMatrix(const Matrix2D& m, const Matrix2D& expected) {
  EXPECT_FLOAT_EQ(m.a, expected.a);
  EXPECT_FLOAT_EQ(m.b, expected.b);
  EXPECT_FLOAT_EQ(m.c, expected.c);
  EXPECT_FLOAT_EQ(m.d, expected.d);
  EXPECT_FLOAT_EQ(m.tx, expected.tx);
  EXPECT_FLOAT_EQ(m.ty, expected.ty);
}

TEST(Matrix2D, IdentityMapsEveryPointToItselfAndInvertsToItself) {
  for (Vector2 p : {Vector2(0, 0), Vector2(3, -7), Vector2(-2.5f, 1e4f)}) ExpectNear(Matrix2D::identity() * p, p);
  ExpectMatrix(Matrix2D::identity().inverse(), Matrix2D::identity());
}

TEST(Matrix2D, ScaleAndTranslationMapAndInvert) {
  Matrix2D m(2, 0, 0, 2, 1, 1);
  ExpectNear(m.MultiplyVector2({1, 1}), {3, 3});  // 2*1 + 1
  Matrix2D inv = m.inverse();
  // det 4: (d/4, -b/4, -c/4, a/4, (c*ty - d*tx)/4, (b*tx - a*ty)/4)
  ExpectMatrix(inv, {0.5f, 0, 0, 0.5f, -0.5f, -0.5f});
  ExpectNear(inv * Vector2(3, 3), {1, 1});
}

TEST(Matrix2D, AxesAreTheColumns) {
  // (a, b) is where the x axis goes, (c, d) where the y axis goes.
  Matrix2D quarterTurn(0, 1, -1, 0, 5, 0);
  ExpectNear(quarterTurn * Vector2(1, 0), {5, 1});
  ExpectNear(quarterTurn * Vector2(0, 1), {4, 0});
  EXPECT_FLOAT_EQ(quarterTurn.GetDeterminant(), 1);
}

TEST(Matrix2D, PrependAppliesThisFirstThenTheArgument) {
  Matrix2D a(0, 1, -1, 0, 2, 3);  // a quarter turn, then (2, 3)
  Matrix2D b(2, 0, 0, 0.5f, -1, 4);  // a stretch, then (-1, 4)
  Matrix2D both = a.Prepend(b);
  for (Vector2 p : {Vector2(0, 0), Vector2(1, 2), Vector2(-3, 0.5f)}) ExpectNear(both * p, b * (a * p));
  ExpectNear(both.inverse() * (both * Vector2(1, 2)), {1, 2});
}

TEST(Matrix2D, ThreeCornersMapOntoThreeCorners) {
  // What a link between two sheets builds: columns p0 - p2 and p1 - p2 with p2 as translation,
  // for each sheet, then the inverse of one followed by the other.
  Vector2 p0(5, 5), p1(-5, 5), p2(-5, -5);
  Vector2 q0(-5, 5), q1(-5, -5), q2(5, -5);  // the same square entered three corners later
  Matrix2D from(p0.x - p2.x, p0.y - p2.y, p1.x - p2.x, p1.y - p2.y, p2.x, p2.y);
  Matrix2D to(q0.x - q2.x, q0.y - q2.y, q1.x - q2.x, q1.y - q2.y, q2.x, q2.y);
  Matrix2D link = from.inverse().Prepend(to);
  ExpectNear(link * p0, q0);
  ExpectNear(link * p1, q1);
  ExpectNear(link * p2, q2);
  ExpectNear(link * Vector2(5, -5), {5, 5});  // the fourth corner follows affinely
}

TEST(Matrix2D, MatricesWithoutAnInverseGiveTheIdentity) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Matrix2D m;
    bool reported;
  } cases[] = {
      {"infinite translation", {1, 0, 0, 1, inf, 0}, false},
      {"undefined determinant", {nan, 0, 0, 1, 0, 0}, false},
      // Collinear corners: both axes along (1, 1); dividing by 0 would give infinities.
      {"zero determinant", {1, 1, 2, 2, 3, 4}, true},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    Matrix2D inv = c.m.inverse();
    ExpectMatrix(inv, Matrix2D::identity());
    EXPECT_TRUE(std::isfinite((inv * Vector2(1, 1)).x)) << c.what;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.reported ? 1u : 0u) << c.what;
  }
}

}  // namespace
