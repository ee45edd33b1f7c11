#pragma once
// Polygons for the geometry tests and the checks every triangulation must pass: the right
// number of triangles, their areas adding up to the polygon's, none degenerate or turned the
// wrong way, and every sample point inside the polygon covered by exactly one of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "game/core/math_utils.h"
#include "game/geometry/geometry_utils.h"
#include "game/geometry/polygon_triangle.h"
#include "game/geometry/polyline_point.h"

namespace geometry_test {

using engine::Vector2;
using Path = std::vector<PolylinePoint>;

inline Path FromPositions(std::span<const Vector2> positions) {
  Path path;
  for (Vector2 p : positions) path.emplace_back(p);
  return path;
}

inline Path Reversed(Path path) {
  std::reverse(path.begin(), path.end());
  return path;
}

inline Path Regular(int corners, float radius, Vector2 centre = {}) {
  Path path;
  for (int i = 0; i < corners; ++i) {
    float a = 2 * engine::Mathf::kPi * float(i) / float(corners);
    path.emplace_back(centre + Vector2(std::cos(a), std::sin(a)) * radius);
  }
  return path;
}

inline Path Star(int spikes, float outer, float inner) {
  Path path;
  for (int i = 0; i < 2 * spikes; ++i) {
    float a = engine::Mathf::kPi * float(i) / float(spikes);
    float r = i % 2 == 0 ? outer : inner;
    path.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return path;
}

// Five teeth up from a base bar, counter-clockwise.
inline Path Comb() {
  Path path{{0, 0}, {10, 0}};
  for (int k = 4; k >= 0; --k) {
    float x = float(2 * k);
    path.insert(path.end(), {{x + 2, 6}, {x + 1, 6}, {x + 1, 1}, {x, 1}});
  }
  return path;
}

// A band wound twice round the centre: out along the outer side, back along the inner.
inline Path Spiral() {
  Path outer, inner;
  const int steps = 40;
  for (int i = 0; i <= steps; ++i) {
    float t = 12.566371f * float(i) / float(steps);
    float r = 1.0f + 0.5f * t;
    Vector2 d(std::cos(t), std::sin(t));
    outer.emplace_back(d * (r + 0.3f));
    inner.emplace_back(d * (r - 0.3f));
  }
  Path path = outer;
  path.insert(path.end(), inner.rbegin(), inner.rend());
  return path;
}

// A long bar whose bottom edge wobbles by 2e-4: corners that are all but straight.
inline Path NearlyCollinear() {
  Path path{{0, 0}};
  for (int i = 1; i < 10; ++i) path.emplace_back(float(i), i % 2 ? 2e-4f : -2e-4f);
  path.insert(path.end(), {{10, 0}, {10, 2}, {0, 2}});
  return path;
}

// A square with each corner given twice and a repeated point halfway along one edge.
inline Path WithDuplicates() {
  return {{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 2}, {4, 2}, {4, 4}, {4, 4}, {0, 4}, {0, 4}};
}

inline int DistinctCorners(const Path& path) {
  int n = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (i == 0 || !(path[i].position == path[i - 1].position)) ++n;
  if (n > 1 && path.back().position == path.front().position) --n;
  return n;
}

inline float Area2(Vector2 a, Vector2 b, Vector2 c) { return MathUtils::TriangleSignedArea(a, b, c); }

// True when the polygon holds the point strictly (the sample grid never lands on an edge).
inline bool InsidePolygon(const Path& path, Vector2 p) {
  bool inside = false;
  for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
    Vector2 a = path[i].position, b = path[j].position;
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

inline bool InsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
  float s1 = MathUtils::Cross(b - a, p - a), s2 = MathUtils::Cross(c - b, p - b), s3 = MathUtils::Cross(a - c, p - c);
  return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
}

// Triangles as position triples, whatever produced them.
struct Triangle {
  Vector2 a, b, c;
};

inline std::vector<Triangle> ToTriangles(std::span<const PolylinePoint> points,
                                         std::span<const PolygonTriangle> triangles) {
  std::vector<Triangle> out;
  for (const PolygonTriangle& t : triangles)
    out.push_back({points[size_t(t.v1.index)].position, points[size_t(t.v2.index)].position,
                   points[size_t(t.v3.index)].position});
  return out;
}

// Samples a jittered grid over the polygon's box; each sample reports how many triangles hold
// it and whether the polygon does. The uneven offsets keep samples off the diagonals a
// triangulation is made of.
template <class Visit>
void Sample(const Path& polygon, const std::vector<Triangle>& triangles, Visit visit) {
  Vector2 lo = polygon[0].position, hi = lo;
  for (const PolylinePoint& p : polygon) lo = Vector2::Min(lo, p.position), hi = Vector2::Max(hi, p.position);
  const int n = 37;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      Vector2 p(lo.x + (hi.x - lo.x) * (float(x) + 0.50314f + 0.0137f * float(y % 7)) / float(n),
                lo.y + (hi.y - lo.y) * (float(y) + 0.50353f + 0.0191f * float(x % 5)) / float(n));
      int hits = 0;
      for (const Triangle& t : triangles) hits += InsideTriangle(t.a, t.b, t.c, p);
      visit(InsidePolygon(polygon, p), hits);
    }
}

// The weaker check for meshes whose thin places may hold slivers: every sample inside the
// polygon lies in some triangle, and no triangle reaches outside it.
inline void ExpectNoHoles(const Path& polygon, const std::vector<Triangle>& triangles, const std::string& label) {
  int holes = 0, outside = 0;
  Sample(polygon, triangles, [&](bool inside, int hits) {
    if (inside)
      holes += hits == 0;
    else
      outside += hits > 0;
  });
  EXPECT_EQ(holes, 0) << label << ": samples inside no triangle";
  EXPECT_EQ(outside, 0) << label << ": triangles outside the polygon";
}

// Which way the triangles of a method must turn.
enum class Winding { AsPolygon, CounterClockwise, Any };

// The full check for a triangulation that claims to cover the polygon.
inline void ExpectCovers(const Path& polygon, const std::vector<Triangle>& triangles, int expectedCount,
                         Winding winding, const std::string& label) {
  const float polygonArea2 = GeometryUtils::PolygonSignedArea(polygon);
  const bool clockwise = winding == Winding::AsPolygon ? polygonArea2 > 0 : false;
  const bool sameWinding = winding != Winding::Any;
  if (expectedCount >= 0) {
    EXPECT_EQ(int(triangles.size()), expectedCount) << label;
  }
  double sum = 0;
  for (size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    float a2 = Area2(t.a, t.b, t.c);
    EXPECT_TRUE(std::isfinite(a2)) << label << " triangle " << i;
    // Degenerate: flat against its own longest side.
    float longest = std::max({(t.a - t.b).SqrMagnitude(), (t.b - t.c).SqrMagnitude(), (t.c - t.a).SqrMagnitude()});
    EXPECT_GT(std::fabs(a2), 1e-6f * longest) << label << ": degenerate triangle " << i;
    if (sameWinding) {
      EXPECT_EQ(a2 > 0, clockwise) << label << ": inverted triangle " << i;
    }
    sum += std::fabs(a2);
  }
  // PolygonSignedArea has no factor 1/2, TriangleSignedArea is twice the area: both alike.
  EXPECT_NEAR(sum / std::fabs(polygonArea2), 1.0, 1e-4) << label << ": summed area";

  // Coverage: every sample inside the polygon in exactly one triangle.
  int holes = 0, overlaps = 0, outside = 0;
  Sample(polygon, triangles, [&](bool inside, int hits) {
    if (inside) {
      holes += hits == 0;
      overlaps += hits > 1;
    } else {
      outside += hits > 0;
    }
  });
  EXPECT_EQ(holes, 0) << label << ": samples inside no triangle";
  EXPECT_EQ(overlaps, 0) << label << ": samples inside several triangles";
  EXPECT_EQ(outside, 0) << label << ": triangles outside the polygon";
}

}  // namespace geometry_test
