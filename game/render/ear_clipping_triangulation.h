#pragma once
// EarClippingTriangulation: cuts a simple polygon, given as a path of vertices into a point
// list, into triangles by clipping ears. The vertices stay in a linked ring, only reflex
// vertices are tested against a candidate ear, and for larger polygons those are found through
// a grid over their positions. Its working lists come from the pools: steady use allocates
// nothing. Consecutive points at the same position are one corner.

#include <cstdint>
#include <span>
#include <vector>

#include "game/render/polygon_triangle.h"
#include "game/render/polyline_point.h"

class EarClippingTriangulation {
 public:
  enum class ReflexState : uint8_t { Unknown = 0, Reflex = 1, Convex = 2 };

  // One vertex of the ring being clipped.
  struct EarClipPoint {
    PolygonVertex vertex;
    ReflexState reflex = ReflexState::Unknown;
    int prev = -1, next = -1;
    int reflexSlot = -1;  // its place in the reflex list, -1 when not there
  };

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
  static ReflexState GetReflexState(engine::Vector2 prev, engine::Vector2 cur, engine::Vector2 next, bool clockwise);
};
