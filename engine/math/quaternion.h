#pragma once
// Quaternion: rotations of transforms. The game rotates only about the view axis (z).

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // A rotation of `degrees` counter-clockwise about the view axis.
  static Quaternion AboutZ(float degrees) {
    float half = degrees * 0.5f * Mathf::kDeg2Rad;
    return {0, 0, std::sin(half), std::cos(half)};
  }
  // The angle about the view axis, in degrees, in [0, 360).
  float ZDegrees() const {
    float deg = 2.0f * std::atan2(z, w) * Mathf::kRad2Deg;
    deg = std::fmod(deg, 360.0f);
    return deg < 0 ? deg + 360.0f : deg;
  }
  constexpr Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = q v q*, expanded.
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // The inverse of a unit quaternion (its conjugate).
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  Quaternion Normalized() const {
    float len = std::sqrt(Dot(*this, *this));
    return len > 1e-5f ? Quaternion{x / len, y / len, z / len, w / len} : identity();
  }
  // A rotation of `degrees` about an axis (counter-clockwise looking down the axis toward the origin).
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.x == 0 && n.y == 0 && n.z == 0) return identity();
    float half = degrees * 0.5f * Mathf::kDeg2Rad;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }
  friend bool operator==(Quaternion a, Quaternion b) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return dot > 0.999999f || dot < -0.999999f;
  }
};

}  // namespace engine
