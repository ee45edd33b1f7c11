/*
 * Finds where a fold's line crosses an outline edge, and the angle that line runs at. Clamping
 * pulls a crossing accepted just past an edge's end back onto it.
 */
#include "game/paper/paper_collision_fold.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "game/core/math_utils.h"

using engine::Vector2;

bool PaperCollisionEdge::TryGetInstersectionPoint(Vector2 start, Vector2 end, Vector2& point) const {
  constexpr float kTolerance = 0.00001f;
  MathUtils::LineIntersectionInfo info(start, end, fromPoint, toPoint, kTolerance);
  if (!info.insideSegmentB()) return false;
  point = fromPoint + (toPoint - fromPoint) * engine::Mathf::Clamp01(info.tSegmentB);
  return true;
}

float PaperCollisionFold::foldAngle() const {
  Vector2 dir = foldPerpenDir();
  return std::atan2(dir.y, dir.x);
}
