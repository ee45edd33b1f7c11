// Rotations about the view axis and 4x4 transforms: TRS, products, inverse round trips, the
// singular case, the orthographic projection, and mirrored matrices that keep their turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "tests/support/expect_near.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {

TEST(Quaternion, AboutZTurnsVectorsCounterClockwise) {
  struct Case {
    float degrees;
    Vector3 v;
    Vector3 expected;
  };
  const float h = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {90, {1, 0, 0}, {0, 1, 0}},  {180, {1, 2, 0}, {-1, -2, 0}}, {-90, {1, 0, 0}, {0, -1, 0}},
      {45, {1, 0, 0}, {h, h, 0}},  {90, {0, 0, 3}, {0, 0, 3}},  // the view axis itself does not move
      {360, {2, 1, 0}, {2, 1, 0}},
  };
  for (const auto& c : cases) ExpectNear(Quaternion::AboutZ(c.degrees) * c.v, c.expected);
}

TEST(Quaternion, ComposesAndReadsBackDegrees) {
  Quaternion q = Quaternion::AboutZ(30) * Quaternion::AboutZ(60);
  EXPECT_NEAR(q.ZDegrees(), 90, 1e-3f);
  EXPECT_NEAR(Quaternion::AboutZ(-90).ZDegrees(), 270, 1e-3f);
  ExpectNear(q.Inverse() * (q * Vector3(3, 4, 0)), {3, 4, 0});
  EXPECT_TRUE(Quaternion::AngleAxis(90, {0, 0, 2}) == Quaternion::AboutZ(90));
}

TEST(Matrix4x4, TRSAppliesScaleThenRotationThenTranslation) {
  Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, Quaternion::AboutZ(90), {2, 3, 1});
  // (1, 1) scaled to (2, 3), turned a quarter to (-3, 2), moved to (7, 22).
  ExpectNear(m.MultiplyPoint3x4({1, 1, 0}), {7, 22, 0});
  ExpectNear(m.MultiplyPoint({1, 1, 0}), {7, 22, 0});
  // Directions do not move.
  ExpectNear(m.MultiplyVector({1, 0, 0}), {0, 2, 0});
  ExpectNear(m.GetPosition(), {10, 20, 0});
  ExpectNear(m.lossyScale(), {2, 3, 1});
  EXPECT_NEAR(m.rotation().ZDegrees(), 90, 1e-3f);
}

TEST(Matrix4x4, ProductAppliesRightOperandFirst) {
  Matrix4x4 move = Matrix4x4::Translate({5, 0, 0});
  Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::AboutZ(90));
  ExpectNear((move * turn).MultiplyPoint3x4({1, 0, 0}), {5, 1, 0});  // turn to (0, 1), then move
  ExpectNear((turn * move).MultiplyPoint3x4({1, 0, 0}), {0, 6, 0});  // move to (6, 0), then turn
  EXPECT_EQ(Matrix4x4::identity() * move, move);
}

TEST(Matrix4x4, InverseRoundTrips) {
  const std::vector<Matrix4x4> cases = {
      Matrix4x4::identity(),
      Matrix4x4::TRS({3, -4, 1}, Quaternion::AboutZ(37), {2, 0.5f, 1}),
      Matrix4x4::TRS({-100, 250, 0}, Quaternion::AngleAxis(20, {1, 1, 0}), {0.1f, 4, 3}),
      Matrix4x4::Ortho(-8, 8, -4.5f, 4.5f, 0.3f, 100),
  };
  for (const auto& m : cases) {
    Matrix4x4 inv;
    ASSERT_TRUE(m.TryInverse(inv));
    Matrix4x4 product = m * inv;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) EXPECT_NEAR(product(row, col), row == col ? 1.0f : 0.0f, 1e-4f);
    Vector3 p{1.5f, -2, 0.25f};
    ExpectNear(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f);
  }
}

TEST(Matrix4x4, SingularMatrixGivesZeroAndFalse) {
  const std::vector<Matrix4x4> cases = {
      Matrix4x4::zero(), Matrix4x4::TRS({1, 2, 3}, Quaternion::AboutZ(30), {1, 0, 1}),  // flattened x axis
  };
  for (const auto& m : cases) {
    Matrix4x4 inv = Matrix4x4::identity();
    EXPECT_FALSE(m.TryInverse(inv));
    EXPECT_EQ(inv, Matrix4x4::zero());
    EXPECT_EQ(m.inverse(), Matrix4x4::zero());
  }
  EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).determinant(), 24);
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoClipSpace) {
  Matrix4x4 m = Matrix4x4::Ortho(0, 320, 0, 180, 1, 11);
  // Looking down -z: z = -1 is the near plane (-1 in clip space), z = -11 the far plane (+1).
  ExpectNear(m.MultiplyPoint({0, 0, -1}), {-1, -1, -1});
  ExpectNear(m.MultiplyPoint({320, 180, -11}), {1, 1, 1});
  ExpectNear(m.MultiplyPoint({160, 90, -6}), {0, 0, 0});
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
