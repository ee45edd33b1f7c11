#pragma once
// The records of the fold solver: the input state of one point, one outline edge, and one fold
// with its line clipped to the outline. For a fold with half position H and end E, the side of a
// point P is (H.x - P.x)(E.y - P.y) - (H.y - P.y)(E.x - P.x): side <= 0 is the flap (the part
// turned over, where the folded point lies), side > 0 the paper that stays.

#include "engine/math/vector2.h"

// One point as a solve sees it: visual or gameplay offsets, held or not.
struct PaperPointState {
  bool isBeingHolded = false;
  bool hasFold = false;
  engine::Vector2 startPosition;
  engine::Vector2 positionOffset;
  engine::Vector2 positionHalfOffset;
};

// Edge k runs from point k to point k + 1 (wrapping) and has pointIndex k.
struct PaperCollisionEdge {
  engine::Vector2 fromPoint;
  engine::Vector2 toPoint;
  int pointIndex = 0;

  // Crosses the infinite line through start and end with this edge; the crossing is clamped
  // onto the edge. Left unchanged when the line misses it.
  bool TryGetInstersectionPoint(engine::Vector2 start, engine::Vector2 end, engine::Vector2& point) const;
};

struct PaperCollisionFold {
  int pointIndex = -1;  // -1: invalid, the fold line missed the outline
  engine::Vector2 fromIntersectionPoint;
  int fromEdgeIndex = -1;
  engine::Vector2 toIntersectionPoint;
  int toEdgeIndex = -1;
  engine::Vector2 halfPosition;  // a point of the fold line
  engine::Vector2 foldPerpEnd;  // halfPosition plus the unit fold-line direction

  PaperCollisionFold() = default;
  explicit PaperCollisionFold(int pointIndex_) : pointIndex(pointIndex_) {}
  PaperCollisionFold(int pointIndex_, engine::Vector2 from, int fromEdge, engine::Vector2 to, int toEdge,
                     engine::Vector2 half, engine::Vector2 perpEnd)
      : pointIndex(pointIndex_),
        fromIntersectionPoint(from),
        fromEdgeIndex(fromEdge),
        toIntersectionPoint(to),
        toEdgeIndex(toEdge),
        halfPosition(half),
        foldPerpEnd(perpEnd) {}

  bool isValid() const { return pointIndex >= 0; }
  engine::Vector2 foldPerpenDir() const { return foldPerpEnd - halfPosition; }
  // In (-pi, pi].
  float foldAngle() const;

  static float Side(engine::Vector2 half, engine::Vector2 end, engine::Vector2 p) {
    return (half.x - p.x) * (end.y - p.y) - (half.y - p.y) * (end.x - p.x);
  }
  float Side(engine::Vector2 p) const { return Side(halfPosition, foldPerpEnd, p); }
  bool IsEdgeFromFolded(const PaperCollisionEdge& edge) const { return Side(edge.fromPoint) <= 0; }
  bool IsEdgeCompletlyFolded(const PaperCollisionEdge& edge) const {
    return Side(edge.fromPoint) <= 0 && Side(edge.toPoint) <= 0;
  }
};
