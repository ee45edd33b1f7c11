#include "game/paper/matrix_2d.h"

#include <cmath>

#include "engine/base/log.h"

Matrix2D Matrix2D::inverse() const {
  float det = GetDeterminant();
  if (std::isnan(det) || std::isinf(tx) || std::isinf(ty)) return identity();
  // Dividing by zero would fill the result with infinities that spread into every point it
  // maps; an infinite determinant would collapse it to zeros.
  if (det == 0 || std::isinf(det)) {
    if (det == 0)
      engine::Log::Error("Matrix2D ({0}, {1}, {2}, {3}) has no inverse: its axes are parallel; the identity is used", a,
                         b, c, d);
    return identity();
  }
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}
