/*
 * Geometry helpers for polygons and triangle lists: signed areas, edge offsets, winding, half-edge
 * links with the edge flip, and the copy into a mesh definition. A positive area means clockwise
 * throughout, with y pointing up. The half-edge functions build on each other: the conversion
 * creates three linked half-edges per triangle and pairs the twins, and FlipEdge relies on those
 * links and twins to turn a diagonal in place. Triangles should be wound before the conversion,
 * because the links follow their vertex order.
 */
#include "game/geometry/geometry_utils.h"

#include <algorithm>

#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/geometry/polygon_mesh_definition.h"

using engine::Vector2;

namespace {

template <class Get>
float SignedArea(size_t count, Get position) {
  // Adds up trapezoids under the edges, which gives twice the area, positive for clockwise. The
  // square (0,0), (0,1), (1,1), (1,0) adds 0 + 2 + 0 + 0 = 2. No points give 0.
  float area = 0;
  for (size_t i = 0; i < count; ++i) {
    Vector2 a = position(i), b = position((i + 1) % count);
    area += (b.x - a.x) * (a.y + b.y);
  }
  return area;
}

// An edge of the half-edge conversion keyed by its two points, lower index first.
struct EdgeKey {
  int lo, hi, edge;
  bool operator<(const EdgeKey& o) const {
    if (lo != o.lo) return lo < o.lo;
    if (hi != o.hi) return hi < o.hi;
    // Equal edges sort by index, which lets the pairing take the lowest fitting half-edge first.
    return edge < o.edge;
  }
};

// Sets the triangle's three links from its half-edge h (pointing to v1) and the vertex hints.
void RelinkTriangle(std::span<PolygonTriangle> triangles, std::span<PolygonHalfEdge> halfEdges, int t, int e1, int e2,
                    int e3) {
  PolygonHalfEdge& h1 = halfEdges[size_t(e1)];
  PolygonHalfEdge& h2 = halfEdges[size_t(e2)];
  PolygonHalfEdge& h3 = halfEdges[size_t(e3)];
  h1.nextEdge = e2, h2.nextEdge = e3, h3.nextEdge = e1;
  h1.prevEdge = e3, h2.prevEdge = e1, h3.prevEdge = e2;
  h1.t = h2.t = h3.t = t;
  PolygonTriangle& tri = triangles[size_t(t)];
  // The vertices are rebuilt from the heads, so the heads must be right before the call. Each hint
  // names the half-edge that leaves the vertex: e1 ends at v1, so e2 starts there.
  tri.v1 = PolygonVertex(h1.v);
  tri.v2 = PolygonVertex(h2.v);
  tri.v3 = PolygonVertex(h3.v);
  tri.v1.halfEdge = e2;
  tri.v2.halfEdge = e3;
  tri.v3.halfEdge = e1;
  tri.halfEdge = e1;
}

}  // namespace

float GeometryUtils::PolygonSignedArea(Points points) {
  return SignedArea(points.size(), [&](size_t i) { return points[i].position; });
}

float GeometryUtils::PolygonSignedArea(std::span<const Vector2> points) {
  return SignedArea(points.size(), [&](size_t i) { return points[i]; });
}

std::vector<PolylinePoint> GeometryUtils::OffsetEdges(Points points, float shadowOffset, bool loop) {
  std::vector<PolylinePoint> result;
  OffsetEdgesInto(points, shadowOffset, loop, result);
  return result;
}

void GeometryUtils::OffsetEdgesInto(Points points, float shadowOffset, bool loop, std::vector<PolylinePoint>& result) {
  // Copies the points so that their other values are kept and just the positions change. The
  // points must not be a view of result, since neighbours are read from them while result is being
  // written.
  result.assign(points.begin(), points.end());
  const size_t n = points.size();
  if (n < 2) return;
  for (size_t i = 0; i < n; ++i) {
    Vector2 v = points[i].position;
    Vector2 p = points[(i + n - 1) % n].position;
    Vector2 q = points[(i + 1) % n].position;
    Vector2 direction;
    if (!loop && i == 0) {
      Vector2 a = (v - q).Normalized();
      direction = Vector2(a.y, -a.x) * 0.01f;
    } else if (!loop && i == n - 1) {
      Vector2 a = (p - v).Normalized();
      direction = Vector2(a.y, -a.x) * 0.01f;
    } else {
      Vector2 a = (p - v).Normalized(), b = (v - q).Normalized();
      // The two edge normals are added and scaled to length 1, so the corner itself moves by
      // shadowOffset. For (0,0), (1,0), (1,-1) the middle point gets (1,1) scaled to (0.71, 0.71),
      // and an offset of 1 takes it to (1.71, 0.71), outward on a clockwise path.
      direction = Vector2(a.y + b.y, -(a.x + b.x)).Normalized();
    }
    result[i].position = v + direction * shadowOffset;
  }
}

void GeometryUtils::OrientTriangle(Points points, PolygonTriangle& triangle, bool clockwise) {
  float area = MathUtils::TriangleSignedArea(P(points, triangle.v1), P(points, triangle.v2), P(points, triangle.v3));
  // A triangle of zero area counts as counterclockwise.
  if ((area > 0) != clockwise) triangle.ChangeOrientation();
}

void GeometryUtils::OrientTriangles(Points points, std::span<PolygonTriangle> triangles, bool clockwise) {
  for (PolygonTriangle& t : triangles) OrientTriangle(points, t, clockwise);
}

void GeometryUtils::TransformFromTriangleToHalfEdge(Points, std::span<PolygonTriangle> triangles,
                                                    std::vector<PolygonHalfEdge>& outHalfEdges) {
  // New half-edges are appended and paired among themselves; those already in the list are not
  // touched.
  const int base = int(outHalfEdges.size());
  for (size_t t = 0; t < triangles.size(); ++t) {
    PolygonTriangle& tri = triangles[t];
    int e1 = int(outHalfEdges.size());
    outHalfEdges.push_back({tri.v1.index});
    outHalfEdges.push_back({tri.v2.index});
    outHalfEdges.push_back({tri.v3.index});
    RelinkTriangle(triangles, outHalfEdges, int(t), e1, e1 + 1, e1 + 2);
  }
  // Pair the twins: sorting by the two points puts them side by side; the first (lowest
  // index) half-edge running the other way wins, as a scan in list order would find.
  auto keys = ListPool<EdgeKey>::Get();
  for (int e = base; e < int(outHalfEdges.size()); ++e) {
    int to = outHalfEdges[size_t(e)].v;
    int from = outHalfEdges[size_t(outHalfEdges[size_t(e)].prevEdge)].v;
    keys->push_back({std::min(from, to), std::max(from, to), e});
  }
  std::sort(keys->begin(), keys->end());
  for (size_t i = 0; i < keys->size();) {
    size_t j = i;
    while (j < keys->size() && (*keys)[j].lo == (*keys)[i].lo && (*keys)[j].hi == (*keys)[i].hi) ++j;
    for (size_t a = i; a < j; ++a) {
      // Twins share a key but have different heads. Triangles (0,1,2) and (2,1,3) give half-edges
      // 2 (1 to 2) and 4 (2 to 1), both under key 1, 2, so each becomes the other's opposite.
      PolygonHalfEdge& ea = outHalfEdges[size_t((*keys)[a].edge)];
      for (size_t b = i; b < j; ++b) {
        if (a == b) continue;
        const PolygonHalfEdge& eb = outHalfEdges[size_t((*keys)[b].edge)];
        if (eb.v != ea.v) {  // runs the other way
          ea.oppositeEdge = (*keys)[b].edge;
          break;
        }
      }
    }
    i = j;
  }
  ListPool<EdgeKey>::Release(keys);
}

bool GeometryUtils::IsQuadrilateralConvex(Vector2 a, Vector2 b, Vector2 c, Vector2 d, bool clockwise) {
  // The margin makes nearly straight corners count as not turning clockwise, so slivers do not
  // pass on rounding noise.
  const float e = clockwise ? 1e-4f : -1e-4f;
  bool a1 = MathUtils::TriangleSignedArea(a, b, c) > e;
  bool a2 = MathUtils::TriangleSignedArea(a, b, d) > e;
  bool a3 = MathUtils::TriangleSignedArea(b, c, d) > e;
  bool a4 = MathUtils::TriangleSignedArea(c, a, d) > e;
  // For the clockwise square a (0,0), b (0,1), c (1,1), d (1,0), the first three are true and a4
  // is false, so the first case holds. With d at (0.4, 0.6), inside the triangle, all four are
  // true and no case holds.
  return (a1 && a2 && a3 != a4) || (a1 && !a2 && a3 && a4) || (!a1 && !a2 && a3 != a4) || (!a1 && a2 && !a3 && !a4);
}

// Turns the diagonal A-C into B-D, where h runs from C to A. The shape is not tested here: callers
// check that the quadrilateral is convex first, or the new triangles could overlap. A border edge
// is left alone.
void GeometryUtils::FlipEdge(std::span<PolygonTriangle> triangles, std::span<PolygonHalfEdge> halfEdges, int h) {
  const int t = halfEdges[size_t(h)].oppositeEdge;
  if (t < 0) return;
  const int hNext = halfEdges[size_t(h)].nextEdge, hPrev = halfEdges[size_t(h)].prevEdge;
  const int tNext = halfEdges[size_t(t)].nextEdge, tPrev = halfEdges[size_t(t)].prevEdge;
  const int triH = halfEdges[size_t(h)].t, triT = halfEdges[size_t(t)].t;
  const int B = halfEdges[size_t(hNext)].v;
  const int D = halfEdges[size_t(tNext)].v;
  // h becomes D -> B in the triangle (B, C, D); t becomes B -> D in (B, D, A).
  halfEdges[size_t(h)].v = B;
  halfEdges[size_t(t)].v = D;
  RelinkTriangle(triangles, halfEdges, triH, h, hPrev, tNext);
  RelinkTriangle(triangles, halfEdges, triT, t, tPrev, hNext);
}

void GeometryUtils::FillPolygonDefinition(PolygonMeshDefinition& meshDefinition,
                                          std::span<const PolygonTriangle> triangles, int indexOffset,
                                          std::span<const Points> vertexArrays) {
  for (Points array : vertexArrays)
    for (const PolylinePoint& p : array) meshDefinition.AddVertex(p);
  // The arrays are added back to back, so an index into the second one must already count the
  // points of the first. indexOffset is added on top: index 2 with offset 4 is written as 6.
  std::vector<int>& indices = meshDefinition.AddTriangles();
  for (const PolygonTriangle& t : triangles) {
    // Written from v3 to v1, which reverses the winding: clockwise triangles come out
    // counterclockwise in the index list.
    indices.push_back(t.v3.index + indexOffset);
    indices.push_back(t.v2.index + indexOffset);
    indices.push_back(t.v1.index + indexOffset);
  }
}
