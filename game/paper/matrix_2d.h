#pragma once
// Matrix2D: the small affine map of the plane that carries one sheet's local coordinates into a
// linked sheet's and back, so outlines on linked sheets can be tested against this sheet's folds.
// (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty): (a, b) is the image of the x axis, (c, d) that
// of the y axis, (tx, ty) the translation.

#include "engine/math/vector2.h"

struct Matrix2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Matrix2D() = default;
  constexpr Matrix2D(float a_, float b_, float c_, float d_, float tx_, float ty_)
      : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
  constexpr Matrix2D(const Matrix2D&) = default;
  constexpr Matrix2D& operator=(const Matrix2D&) = default;

  static constexpr Matrix2D identity() { return {1, 0, 0, 1, 0, 0}; }

  constexpr float GetDeterminant() const { return a * d - b * c; }

  // The map back. A matrix without one (a zero, infinite or undefined determinant, or an
  // infinite translation) gives the identity; a zero determinant is also reported, since it
  // comes from three collinear points where three corners were expected.
  Matrix2D inverse() const;

  // The translation applies to every vector: these are points of the plane.
  constexpr engine::Vector2 MultiplyVector2(engine::Vector2 v) const {
    return {a * v.x + c * v.y + tx, b * v.x + d * v.y + ty};
  }
  constexpr engine::Vector2 operator*(engine::Vector2 v) const { return MultiplyVector2(v); }

  // This matrix first, then m.
  constexpr Matrix2D Prepend(const Matrix2D& m) const {
    return {m.a * a + m.c * b, m.b * a + m.d * b,          m.a * c + m.c * d,
            m.b * c + m.d * d, m.a * tx + m.c * ty + m.tx, m.b * tx + m.d * ty + m.ty};
  }
};
