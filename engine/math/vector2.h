#pragma once
// Vector2 and Vector2Int: the plain 2D value types of every geometric computation.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  friend constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // A vector of length 0.00001 or less normalises to zero.
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }

  // Approximate equality: the squared distance is below 1e-10, as value-type comparisons go.
  friend constexpr bool operator==(Vector2 a, Vector2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 9.99999944e-11f;
  }
};

// The nearest 32-bit integer: integer cell arithmetic saturates instead of overflowing, since
// authored positions and sizes may be anywhere in the 32-bit range.
constexpr int32_t SaturateToInt32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

struct Vector2Int {
  int32_t x = 0, y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}

  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  static constexpr Vector2Int up() { return {0, 1}; }
  static constexpr Vector2Int down() { return {0, -1}; }
  static constexpr Vector2Int left() { return {-1, 0}; }
  static constexpr Vector2Int right() { return {1, 0}; }

  // Saturating, like every integer operation on cells.
  constexpr Vector2Int operator+(Vector2Int o) const {
    return {SaturateToInt32(int64_t(x) + o.x), SaturateToInt32(int64_t(y) + o.y)};
  }
  constexpr Vector2Int operator-(Vector2Int o) const {
    return {SaturateToInt32(int64_t(x) - o.x), SaturateToInt32(int64_t(y) - o.y)};
  }
  constexpr Vector2Int operator-() const { return {SaturateToInt32(-int64_t(x)), SaturateToInt32(-int64_t(y))}; }
  constexpr Vector2Int operator*(int32_t s) const {
    return {SaturateToInt32(int64_t(x) * s), SaturateToInt32(int64_t(y) * s)};
  }
  constexpr Vector2Int& operator+=(Vector2Int o) { return *this = *this + o; }
  constexpr Vector2Int& operator-=(Vector2Int o) { return *this = *this - o; }
  constexpr bool operator==(const Vector2Int&) const = default;

  // Exact: every 32-bit integer the game uses fits a float's mantissa.
  constexpr operator Vector2() const { return {float(x), float(y)}; }
  // Saturates at the largest 32-bit integer: a single axis past 46340 already squares past it.
  constexpr int32_t SqrMagnitude() const { return SqrDistance(*this, zero()); }
  float Magnitude() const {
    double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
  }
  // The squared distance of two cells, saturating likewise. Their difference alone can need 33
  // bits and its square nearly 64, so each square is tested before the sum.
  static constexpr int32_t SqrDistance(Vector2Int a, Vector2Int b) {
    constexpr uint64_t kLargest = 2147483647u;
    auto square = [](int32_t p, int32_t q) {
      int64_t d = int64_t(p) - int64_t(q);
      uint64_t m = uint64_t(d < 0 ? -d : d);
      return m * m;
    };
    uint64_t sx = square(a.x, b.x), sy = square(a.y, b.y);
    if (sx > kLargest || sy > kLargest || sx + sy > kLargest) return int32_t(kLargest);
    return int32_t(sx + sy);
  }
};

}  // namespace engine
