#pragma once
// EarClippingTriangulation: the triangulation library's ear clipper, for a simple polygon given as
// a path of vertices into a point list. The clipping is the engine's (engine::EarClipper); this
// keeps the library's records, its step budget and its messages. Steady use allocates nothing.

#include <span>
#include <vector>

#include "engine/render/ear_clipper.h"
#include "game/geometry/polygon_triangle.h"
#include "game/geometry/polyline_point.h"

class EarClippingTriangulation {
 public:
  using ReflexState = engine::EarClipper::ReflexState;

  static constexpr const char* kNoEarMessage =
      "Invalid polygon triangulation - no convex edges found. Is likely self-intersecting";
  static constexpr const char* kFailedMessage = "Polygon triangulation failed";
  static constexpr int kStepBudget = 1000000;

  // Appends the triangles (prev, ear, next) in path order; clockwise tells the path's winding
  // (GeometryUtils::PolygonSignedArea > 0). Fewer than 3 distinct points give nothing; a path
  // with no ear left (self-intersecting) keeps what was clipped and logs a warning.
  static void TriangulatePolygon(std::span<const PolylinePoint> points, std::span<const PolygonVertex> path,
                                 std::vector<PolygonTriangle>& outTriangles, bool clockwise);

  // The corner's state against its neighbours: a collinear corner is reflex.
  static ReflexState GetReflexState(engine::Vector2 prev, engine::Vector2 cur, engine::Vector2 next, bool clockwise) {
    return engine::EarClipper::GetReflexState(prev, cur, next, clockwise);
  }
};
