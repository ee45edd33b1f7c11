#pragma once
// Matrix4x4: a column-major 4x4 transform (m[column * 4 + row]), as transforms, cameras and the
// drawing code pass it. Points are columns: M * p.

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

struct Matrix4x4 {
  float m[16] = {};

  static constexpr Matrix4x4 zero() { return {}; }
  static constexpr Matrix4x4 identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }

  constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
  constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }

  // Translation, then rotation, then scale applied to a point: T * R * S.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 v) { return TRS(v, Quaternion::identity(), Vector3::one()); }
  static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
  static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
  // Orthographic projection onto clip space [-1, 1]^3, looking down -z between near and far.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  Matrix4x4 operator*(const Matrix4x4& o) const;

  // With the projective divide by w.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine only: ignores the bottom row.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Direction: rotation and scale, no translation.
  Vector3 MultiplyVector(Vector3 v) const;

  Matrix4x4 transpose() const;
  float determinant() const;
  // The zero matrix when it is not invertible; TryInverse tells which.
  Matrix4x4 inverse() const;
  bool TryInverse(Matrix4x4& result) const;

  // The translation column.
  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  // The rotation of a TRS matrix (scale divided out of the columns); a mirrored one is read as a
  // mirror in x followed by the rotation.
  Quaternion rotation() const;
  // Lengths of the first three columns.
  Vector3 lossyScale() const;

  constexpr bool operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i)
      if (m[i] != o.m[i]) return false;
    return true;
  }
};

}  // namespace engine
