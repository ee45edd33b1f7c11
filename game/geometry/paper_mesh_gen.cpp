#include "game/geometry/paper_mesh_gen.h"

#include <algorithm>

#include "game/core/math_utils.h"
#include "game/geometry/geometry_utils.h"
#include "game/geometry/polygon_mesh_definition.h"

using engine::Vector2;
using Description = PaperMeshGen::PolylineMeshDescription;

namespace {

constexpr int kEarStepMinimum = 501;
constexpr int kZipperStepMinimum = 101;
constexpr int kSplitFaceLimit = 10;

// The half-edges of a face, counted up to the limit.
int CountFace(Description& d, int representative, int limit) {
  int count = 0, e = representative;
  do {
    ++count;
    e = d.GetEdge(e).nextEdge;
  } while (e != representative && count < limit);
  return count;
}

}  // namespace

// ---- Description --------------------------------------------------------------------------------

Description::PolylineMeshDescription()
    : m_HalfEdges(ListPool<PolylineHalfEdge>::Get()), m_Faces(ListPool<int>::Get()) {}

Description::~PolylineMeshDescription() {
  ListPool<PolylineHalfEdge>::Release(m_HalfEdges);
  ListPool<int>::Release(m_Faces);
}

void Description::Clear() {
  m_HalfEdges->clear();
  m_Faces->clear();
}

void Description::AssignFace(int halfEdge, int face) {
  GetEdge(halfEdge).face = face;
  int e = GetEdge(halfEdge).nextEdge;
  for (int i = 0; i < halfEdgeCount() && e != halfEdge && GetEdge(e).face != face; ++i) {
    GetEdge(e).face = face;
    e = GetEdge(e).nextEdge;
  }
}

void Description::ConnectEdges(int from, int fromTo, int& newEdge, int& opposite) {
  const int k = halfEdgeCount();
  const int fromPrev = GetEdge(from).prevEdge, fromToPrev = GetEdge(fromTo).prevEdge;
  PolylineHalfEdge a;
  a.pointIndex = GetEdge(from).pointIndex;
  a.edgeIndex = k;
  a.nextEdge = fromTo;
  a.prevEdge = fromPrev;
  a.opposite = k + 1;
  PolylineHalfEdge b;
  b.pointIndex = GetEdge(fromTo).pointIndex;
  b.edgeIndex = k + 1;
  b.nextEdge = from;
  b.prevEdge = fromToPrev;
  b.opposite = k;
  GetEdge(fromPrev).nextEdge = k;
  GetEdge(fromToPrev).nextEdge = k + 1;
  GetEdge(from).prevEdge = k + 1;
  GetEdge(fromTo).prevEdge = k;
  AddHalfEdge(a);
  AddHalfEdge(b);
  newEdge = k;
  opposite = k + 1;
}

int Description::ConnectEdgesSimple(int from, int fromTo) {
  int newEdge = 0, opposite = 0;
  ConnectEdges(from, fromTo, newEdge, opposite);
  return newEdge;
}

int Description::ConnectEdges(int from, int fromTo) {
  int newEdge = 0, opposite = 0;
  ConnectEdges(from, fromTo, newEdge, opposite);
  AssignFace(opposite, faceCount());
  AddFace(opposite);
  const int face = GetEdge(fromTo).face;
  AssignFace(newEdge, face);
  if (face != -1 && face < faceCount()) SetFace(face, newEdge);
  return newEdge;
}

// ---- Generation ---------------------------------------------------------------------------------

int PaperMeshGen::EarStepBudget(int internalLength) {
  return std::max(kEarStepMinimum, internalLength * internalLength + 4 * internalLength);
}

int PaperMeshGen::ZipperStepBudget(int outerLength, int internalLength) {
  return std::max(kZipperStepMinimum, 2 * (outerLength + internalLength) + 4);
}

void PaperMeshGen::PopulateHalfEdges(int pointOffset, std::span<const PolylinePoint> path, Description& description,
                                     int outerFaceIndex, bool clockwise) {
  const int b = description.halfEdgeCount();
  const int length = int(path.size());
  if (length == 0) return;
  const int face = description.faceCount();
  auto A = [&](int i) { return b + 2 * i; };
  auto B = [&](int i) { return b + 2 * i + 1; };
  for (int i = 0; i < length; ++i) {
    const int n = (i + 1) % length, p = (i + length - 1) % length;
    PolylineHalfEdge a, t;
    a.edgeIndex = A(i);
    t.edgeIndex = B(i);
    a.opposite = B(i);
    t.opposite = A(i);
    a.constrained = t.constrained = true;
    a.face = face;
    t.face = outerFaceIndex;
    if (clockwise) {
      a.pointIndex = pointOffset + i;
      a.nextEdge = A(n);
      a.prevEdge = A(p);
      t.pointIndex = pointOffset + n;
      t.nextEdge = B(p);
      t.prevEdge = B(n);
    } else {
      a.pointIndex = pointOffset + n;
      a.nextEdge = A(p);
      a.prevEdge = A(n);
      t.pointIndex = pointOffset + i;
      t.nextEdge = B(n);
      t.prevEdge = B(p);
    }
    description.AddHalfEdge(a);
    description.AddHalfEdge(t);
  }
  // The face is the A loop whichever way the path runs, so its representative is one of its
  // own half-edges. (The B half-edge of a counter-clockwise path lies on the other side: once
  // the band is stitched its neighbours are band vertices, and an internal path left as one
  // triangle came out as a wrong triangle with a hole where it belonged.)
  description.AddFace(A(length - 1));
}

bool PaperMeshGen::ValidateTriangle(std::span<const PolylinePoint> points, int start, int end, int mid, float epsilon) {
  const int n = int(points.size());
  if (n < 2) return false;
  const Vector2 a = points[size_t(start)].position, b = points[size_t(end)].position, m = points[size_t(mid)].position;
  if (MathUtils::Cross(a - m, b - m) <= 0) return true;
  for (int k = 0; k < n; ++k) {
    const int i = (start + 1 + k) % n, j = (i + 1) % n;
    if (i == end || j == start || j == end || i == start) continue;
    const Vector2 pi = points[size_t(i)].position, pj = points[size_t(j)].position;
    if (MathUtils::PointInsideTriangle(a, b, m, pi, 0.001f, 0.001f, 0.001f)) return true;
    if (MathUtils::LineIntersectionInfo(a, b, pi, pj, epsilon).isSegmentIntersection()) return true;
  }
  return false;
}

void PaperMeshGen::FillPath(Description& description, int pathOffset, std::span<const PolylinePoint> path) {
  int from = 2 * pathOffset;
  if (from >= description.halfEdgeCount()) return;
  int h = from, counter = 0;
  const int budget = EarStepBudget(int(path.size()));
  for (int step = 0; step < budget; ++step) {
    h = description.GetEdge(h).nextEdge;
    const int fromVertex = description.GetEdge(from).pointIndex;
    if (description.GetEdge(h).pointIndex == fromVertex) return;  // the loop is closed
    if (++counter < 2) continue;
    if (description.GetEdge(description.GetEdge(h).nextEdge).pointIndex == fromVertex) return;  // a triangle is left
    const int start = fromVertex - pathOffset;
    const int mid = description.GetEdge(description.GetEdge(h).prevEdge).pointIndex - pathOffset;
    const int end = description.GetEdge(h).pointIndex - pathOffset;
    if (ValidateTriangle(path, start, end, mid, 0.001f)) {
      from = description.GetEdge(h).prevEdge;
      counter = 1;
    } else {
      // The ear is cut off as a face; the walk goes on from the diagonal that replaced it.
      from = description.ConnectEdges(from, h);
      h = from;
      counter = 0;
    }
  }
}

void PaperMeshGen::FillEdges(Description& description, std::span<const PolylinePoint> outerPath,
                             std::span<const PolylinePoint> internalPath) {
  if (outerPath.empty()) return;
  if (internalPath.size() < 3) {
    FillPathUsingSmallTriangles(description, 0, outerPath);
    return;
  }
  auto position = [&](int vertex) {
    return vertex < int(outerPath.size()) ? outerPath[size_t(vertex)].position
                                          : internalPath[size_t(vertex - int(outerPath.size()))].position;
  };
  // The bridge from the outer loop to the nearest internal vertex joins the two loops of the
  // border band into one.
  const int from = description.GetEdge(0).prevEdge;
  const Vector2 x = position(description.GetEdge(from).pointIndex);
  const int first = 2 * int(outerPath.size()) + 1;
  int fromTo = first, e = first;
  float nearest = MathUtils::SqrDistance(position(description.GetEdge(first).pointIndex), x);
  for (int i = 0; i < description.halfEdgeCount(); ++i) {
    e = description.GetEdge(e).prevEdge;
    if (e == first) break;
    float d = MathUtils::SqrDistance(position(description.GetEdge(e).pointIndex), x);
    if (d < nearest) {
      nearest = d;
      fromTo = e;
    }
  }
  const int bridge = description.ConnectEdgesSimple(from, fromTo);

  // The zipper: each step adds the shortest of the four diagonals that close the next triangle
  // or quadrilateral of the band on either side.
  auto runs = [&](int v1, int v2) {
    for (int k = bridge; k < description.halfEdgeCount(); ++k) {
      const PolylineHalfEdge& h = description.GetEdge(k);
      int a = h.pointIndex, b = description.GetEdge(h.nextEdge).pointIndex;
      if ((a == v1 && b == v2) || (a == v2 && b == v1)) return true;
    }
    return false;
  };
  constexpr float kMax = 3.4028235e38f;
  int edge = description.GetEdge(bridge).prevEdge;
  int edge2 = description.GetEdge(bridge).nextEdge;
  int last = bridge;
  const int budget = ZipperStepBudget(int(outerPath.size()), int(internalPath.size()));
  for (int step = 0; step < budget; ++step) {
    const int fromTo2 = description.GetEdge(edge2).nextEdge;
    const int from2 = description.GetEdge(edge).prevEdge;
    const int X = description.GetEdge(edge).pointIndex, Y = description.GetEdge(edge2).pointIndex;
    const int Z = description.GetEdge(fromTo2).pointIndex, W = description.GetEdge(from2).pointIndex;
    float m[4] = {MathUtils::SqrDistance(position(X), position(Y)), MathUtils::SqrDistance(position(X), position(Z)),
                  MathUtils::SqrDistance(position(W), position(Y)), MathUtils::SqrDistance(position(W), position(Z))};
    if (runs(X, Y)) m[0] = kMax;
    if (runs(X, Z)) m[1] = kMax;
    if (runs(W, Y)) m[2] = kMax;
    if (runs(W, Z)) m[3] = kMax;
    if (m[0] == kMax && m[1] == kMax && m[2] == m[3]) break;
    int best = 0;
    for (int k = 1; k < 4; ++k)
      if (m[k] < m[best]) best = k;
    bool tie = false;
    for (int k = 0; k < 4; ++k)
      if (k != best && m[k] == m[best]) tie = true;
    if (!tie) {
      switch (best) {
        case 0: last = description.ConnectEdges(edge, edge2); break;
        case 1: last = description.ConnectEdges(edge, fromTo2); break;
        case 2: last = description.ConnectEdges(from2, edge2); break;
        default: last = description.ConnectEdges(from2, fromTo2); break;
      }
    }
    edge = last;
    edge2 = description.GetEdge(last).nextEdge;
  }

  // What the zipper left as small polygons is cut into triangles.
  const int faces = description.faceCount();
  for (int f = 0; f < faces; ++f) {
    for (int guard = 0; guard < kSplitFaceLimit; ++guard) {
      const int representative = description.GetFace(f);
      const int count = CountFace(description, representative, kSplitFaceLimit);
      if (count < 4 || count >= kSplitFaceLimit) break;
      const int twoBefore = description.GetEdge(description.GetEdge(representative).prevEdge).prevEdge;
      description.ConnectEdges(twoBefore, representative);
    }
  }
}

void PaperMeshGen::FillPathUsingSmallTriangles(Description& description, int, std::span<const PolylinePoint> path) {
  const int faces = description.faceCount();
  for (int f = 0; f < faces; ++f) {
    for (int guard = 0; guard < kSplitFaceLimit; ++guard) {
      const int representative = description.GetFace(f);
      const int count = CountFace(description, representative, kSplitFaceLimit);
      if (count <= 3 || count >= kSplitFaceLimit) break;
      int best = -1;
      float smallest = 0;
      int e = representative;
      for (int k = 0; k < count; ++k, e = description.GetEdge(e).nextEdge) {
        const PolylineHalfEdge& h = description.GetEdge(e);
        const int p = description.GetEdge(h.prevEdge).pointIndex, n = description.GetEdge(h.nextEdge).pointIndex;
        if (p >= int(path.size()) || n >= int(path.size()) || h.pointIndex >= int(path.size())) continue;
        const Vector2 M = path[size_t(h.pointIndex)].position, P = path[size_t(p)].position,
                      N = path[size_t(n)].position;
        if (MathUtils::Cross(M - P, M - N) == 0) continue;
        const float size = (M - P).SqrMagnitude() + (M - N).SqrMagnitude();
        if (best < 0 || size < smallest) {
          best = e;
          smallest = size;
        }
      }
      if (best < 0) break;
      description.ConnectEdges(description.GetEdge(best).prevEdge, description.GetEdge(best).nextEdge);
    }
  }
}

void PaperMeshGen::GenerateMesh(PolygonMeshDefinition& definition, std::span<const PolylinePoint> outerPath,
                                std::span<const PolylinePoint> internalPath, int vertexOffset) {
  Description description;
  const bool clockwise = GeometryUtils::PolygonSignedArea(outerPath) > 0;
  PopulateHalfEdges(0, outerPath, description, -1, clockwise);
  PopulateHalfEdges(int(outerPath.size()), internalPath, description, 0, clockwise);
  FillPath(description, int(outerPath.size()), internalPath);
  FillEdges(description, outerPath, internalPath);
  for (const PolylinePoint& p : outerPath) definition.AddVertex(p);
  for (const PolylinePoint& p : internalPath) definition.AddVertex(p);
  std::vector<int>& indices = definition.AddTriangles();
  for (int f = 0; f < description.faceCount(); ++f) {
    // A loop of one or two half-edges has no inside: the slit the bridge leaves once the
    // band is stitched, or the loop of an internal path of one or two points.
    if (CountFace(description, description.GetFace(f), 3) < 3) continue;
    const PolylineHalfEdge& r = description.GetEdge(description.GetFace(f));
    indices.push_back(description.GetEdge(r.prevEdge).pointIndex + vertexOffset);
    indices.push_back(r.pointIndex + vertexOffset);
    indices.push_back(description.GetEdge(r.nextEdge).pointIndex + vertexOffset);
  }
}
