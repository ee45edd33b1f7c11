/*
 * Composes, applies, inverts and takes apart column-major transforms. TRS folds the scale into the
 * rotation columns; lossyScale reads it back as their lengths, and rotation divides by those
 * lengths before it extracts a quaternion. The determinant and both inverses share one
 * double-precision expansion, and inverse leans on TryInverse for its zero result on failure.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

// Writes the product T * R * S directly. q must be of unit length, since the rotation terms hold
// only then. For a quarter turn about z, q.z = q.w = 0.7071 gives zz = wz = 1, so column 0 becomes
// (0, s.x, 0): the x axis turns onto y.
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 r;
  r(0, 0) = (1 - (yy + zz)) * s.x;
  r(1, 0) = (xy + wz) * s.x;
  r(2, 0) = (xz - wy) * s.x;
  r(0, 1) = (xy - wz) * s.y;
  r(1, 1) = (1 - (xx + zz)) * s.y;
  r(2, 1) = (yz + wx) * s.y;
  r(0, 2) = (xz + wy) * s.z;
  r(1, 2) = (yz - wx) * s.z;
  r(2, 2) = (1 - (xx + yy)) * s.z;
  r(0, 3) = p.x;
  r(1, 3) = p.y;
  r(2, 3) = p.z;
  // r starts as zeros, so this completes the affine bottom row (0, 0, 0, 1).
  r(3, 3) = 1;
  return r;
}

// Each axis is scaled to length 2, then shifted. With left 0 and right 10 the scale is 0.2 and the
// offset -1, so x = 10 lands on 1. z is negated: -zNear maps to -1 and -zFar to 1. Opposite bounds
// must differ, as their difference is the divisor.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = identity();
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

// The right operand acts first on a point: (A * B) * p equals A * (B * p).
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, col);
      r(row, col) = sum;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Matrix4x4& a = *this;
  float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
  float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
  float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
  float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  float inv = 1.0f / w;
  return {x * inv, y * inv, z * inv};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

namespace {
// Cofactor expansion in double precision: the adjugate's entries (column-major, like m) and the
// determinant. Doubles keep the round trip of game-sized transforms well inside float precision.
double Adjugate(const float* m, double* inv) {
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = m[i];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Row 0 of the adjugate times column 0 of the matrix is the determinant. The entries in inv are
  // not yet divided by it; TryInverse does that.
  return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}
}  // namespace

float Matrix4x4::determinant() const {
  double inv[16];
  // Narrowing can turn a tiny determinant into 0: a uniform scale of 1e-20 has 1e-60, too small
  // for a float, yet TryInverse still inverts it.
  return static_cast<float>(Adjugate(m, inv));
}

bool Matrix4x4::TryInverse(Matrix4x4& result) const {
  double inv[16];
  double det = Adjugate(m, inv);
  // Cleared only after Adjugate has read m, so result may be this same matrix.
  result = zero();
  if (det == 0.0 || !std::isfinite(det)) return false;
  double scale = 1.0 / det;
  for (int i = 0; i < 16; ++i) {
    double v = inv[i] * scale;
    // A determinant near the bottom of the double range makes scale infinite, and infinity times a
    // zero entry is not-a-number. Entries already written are cleared again so that the caller
    // does not get a half-filled matrix.
    if (!std::isfinite(v)) {
      result = zero();
      return false;
    }
    result.m[i] = static_cast<float>(v);
  }
  return true;
}

Matrix4x4 Matrix4x4::inverse() const {
  Matrix4x4 r;
  TryInverse(r);
  return r;
}

// Lengths carry no sign, so a scale of -2 reads as 2; rotation detects a mirror from the
// determinant instead.
Vector3 Matrix4x4::lossyScale() const {
  return {Vector3(m[0], m[1], m[2]).Magnitude(), Vector3(m[4], m[5], m[6]).Magnitude(),
          Vector3(m[8], m[9], m[10]).Magnitude()};
}

Quaternion Matrix4x4::rotation() const {
  Vector3 s = lossyScale();
  if (s.x == 0 || s.y == 0 || s.z == 0) return Quaternion::identity();  // a flattened axis has no rotation to read
  // A mirror (negative determinant) is no rotation: read it as a mirror in x, then the turn, so a
  // flipped object keeps its turn instead of yielding a quaternion that is not one.
  const Matrix4x4& a = *this;
  float det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
              a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
  // Dividing column 0 by a negative length flips it, which leaves a proper rotation. A scale of
  // (1, -1, 1) thus reads as a mirror in x and a half turn about z: q.z = 1, q.w = 0.
  if (det < 0) s.x = -s.x;
  auto at = [&](int row, int col) {
    float len = col == 0 ? s.x : (col == 1 ? s.y : s.z);
    return (*this)(row, col) / len;
  };
  float m00 = at(0, 0), m11 = at(1, 1), m22 = at(2, 2);
  float trace = m00 + m11 + m22;
  Quaternion q;
  // For a rotation, trace + 1 is 4 * w * w, so k is 4 * |w| and exceeds 2 here. When w is small,
  // the branches below divide by four times the largest of |x|, |y| and |z| instead, which keeps
  // the divisor away from zero.
  if (trace > 0) {
    float k = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * k;
    q.x = (at(2, 1) - at(1, 2)) / k;
    q.y = (at(0, 2) - at(2, 0)) / k;
    q.z = (at(1, 0) - at(0, 1)) / k;
  } else if (m00 > m11 && m00 > m22) {
    float k = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (at(2, 1) - at(1, 2)) / k;
    q.x = 0.25f * k;
    q.y = (at(0, 1) + at(1, 0)) / k;
    q.z = (at(0, 2) + at(2, 0)) / k;
  } else if (m11 > m22) {
    float k = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (at(0, 2) - at(2, 0)) / k;
    q.x = (at(0, 1) + at(1, 0)) / k;
    q.y = 0.25f * k;
    q.z = (at(1, 2) + at(2, 1)) / k;
  } else {
    // Ties also land here: a 120-degree turn about (1, 1, 1) has a zero diagonal, so k = 2 and all
    // four parts are 0.5.
    float k = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (at(1, 0) - at(0, 1)) / k;
    q.x = (at(0, 2) + at(2, 0)) / k;
    q.y = (at(1, 2) + at(2, 1)) / k;
    q.z = 0.25f * k;
  }
  return q;
}

}  // namespace engine
