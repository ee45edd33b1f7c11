/*
 * Pulls a held handle's position into its wedge triangle and offset circle; Constrain applies the
 * triangle first, then the circle.
 */
#include "game/paper/handle_constraints.h"

#include "game/core/math_utils.h"

engine::Vector2 HandleConstraints::ConstrainAngle(engine::Vector2 position) const {
  return MathUtils::ClosestPointOnTriangle(trianglePointA, trianglePointB, trianglePointC, position);
}

engine::Vector2 HandleConstraints::ConstrainOffset(engine::Vector2 position) const {
  return MathUtils::ClosestPointOnCircle(circleCenter, circleRadius, position);
}
