#pragma once
// HandleConstraints: where a held handle may go: the wedge triangle it is dragged in (A at the
// handle's start, B and C at the wedge's sides) and the circle of the longest offset before its
// flap runs into something (radius 0 when that was not asked for).

#include "engine/math/vector2.h"

struct HandleConstraints {
  engine::Vector2 circleCenter;
  float circleRadius = 0;
  engine::Vector2 trianglePointA, trianglePointB, trianglePointC;

  // The closest point of the triangle (the position itself when inside).
  engine::Vector2 ConstrainAngle(engine::Vector2 position) const;
  // The position pulled onto the circle when it lies beyond it.
  engine::Vector2 ConstrainOffset(engine::Vector2 position) const;
  engine::Vector2 Constrain(engine::Vector2 position) const { return ConstrainOffset(ConstrainAngle(position)); }
};
