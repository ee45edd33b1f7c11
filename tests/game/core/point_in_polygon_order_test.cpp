// The tolerant point-in-polygon test rejects an edge by the point's height before its vertex and
// flat-edge tests: the same answers as testing in the other order, over outlines with flat
// edges, shared heights, points on vertices, on edges and on the tolerance band's border.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "game/core/math_utils.h"

using engine::Vector2;

namespace {

// The edge step with the vertex and flat-edge tests ahead of the height rejection.
bool VertexFirst(Vector2 P, Vector2 A, Vector2 B, float r, bool& inside) {
  auto between = [r](float p, float a, float b) {
    return (p - a >= -r && b - p >= -r) || (a - p >= -r && p - b >= -r);
  };
  if (std::fabs(P.x - A.x) <= r && std::fabs(P.y - A.y) <= r) return false;
  if (std::fabs(P.x - B.x) <= r && std::fabs(P.y - B.y) <= r) return false;
  if (std::fabs(A.y - B.y) <= r && std::fabs(P.y - A.y) <= r && between(P.x, A.x, B.x)) return false;
  if (!between(P.y, A.y, B.y)) return true;
  if (std::fabs(P.y - A.y) <= r && B.y - A.y > -r) return true;
  if (std::fabs(P.y - B.y) <= r && A.y - B.y > -r) return true;
  float c = (A.x - P.x) * (B.y - P.y) - (B.x - P.x) * (A.y - P.y);
  if (std::fabs(c) <= r) return false;
  if ((c > 0) == (A.y < B.y)) inside = !inside;
  return true;
}

int VertexFirstInside(const std::vector<Vector2>& poly, Vector2 p, float r) {
  bool inside = false;
  for (size_t i = 0; i < poly.size(); ++i)
    if (!VertexFirst(p, poly[i == 0 ? poly.size() - 1 : i - 1], poly[i], r, inside)) return 0;
  return inside ? 1 : -1;
}

}  // namespace

TEST(PointInPolygonOrderTest, HeightRejectionFirstGivesTheSameAnswers) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> cell(-6, 6);
  std::uniform_int_distribution<int> count(3, 9);
  std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
  const float radii[] = {0, 0.1f, 0.4f, 0.5f, 1};
  int onOutline = 0;
  for (int shape = 0; shape < 300; ++shape) {
    // Whole-cell vertices (shared heights and flat edges are common), some pulled off the grid.
    std::vector<Vector2> poly;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
      Vector2 v(float(cell(rng)), float(cell(rng)));
      if (shape % 3 == 0) v += Vector2(jitter(rng) * 0.01f, 0);
      poly.push_back(v);
    }
    for (float r : radii)
      for (int k = 0; k < 80; ++k) {
        // Cell centres, whole points (vertices, edge crossings) and band borders.
        Vector2 p(float(cell(rng)), float(cell(rng)));
        if (k % 4 == 1) p += Vector2(0.5f, 0.5f);
        if (k % 4 == 2) p += Vector2(r, -r);
        if (k % 4 == 3) p += Vector2(jitter(rng), jitter(rng));
        const int expected = VertexFirstInside(poly, p, r);
        onOutline += expected == 0;
        ASSERT_EQ(MathUtils::PointInsidePolygon(poly, p, {}, r, false), expected)
            << "shape " << shape << " radius " << r << " point (" << p.x << ", " << p.y << ")";
      }
  }
  EXPECT_GT(onOutline, 100);  // the border cases were reached
}
