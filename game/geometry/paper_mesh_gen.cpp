#include "game/geometry/paper_mesh_gen.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/ear_clipper.h"
#include "game/core/math_utils.h"
#include "game/geometry/geometry_utils.h"
#include "game/geometry/polygon_mesh_definition.h"

using engine::Vector2;
using Description = PaperMeshGen::PolylineMeshDescription;

namespace {

constexpr int kEarStepMinimum = 501;
constexpr int kZipperStepMinimum = 101;
constexpr int kSplitFaceLimit = 10;

// The face of the internal path's inside: the outer path's loop is face 0.
constexpr int kInsideFace = 1;

// The working lists of one generation, kept per thread so steady use allocates nothing.
struct Scratch {
  engine::EarClipper clipper;
  std::vector<Vector2> positions;
  std::vector<uint32_t> inside;  // the inside's triangles, as indices into the internal path
  std::vector<uint64_t> diagonals;  // an open-addressed set of the zipper's vertex pairs, 0 for empty
  bool insideClipped = false;
  bool insideClockwise = false;
};

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

// The set of diagonals the zipper has drawn, by their two vertices in either order.
class DiagonalSet {
 public:
  DiagonalSet(std::vector<uint64_t>& slots, int capacity) : m_Slots(slots) {
    size_t size = 16;
    while (size < size_t(capacity) * 2) size *= 2;
    m_Slots.assign(size, 0);
    m_Mask = size - 1;
  }
  void Add(int a, int b) {
    const uint64_t key = Key(a, b);
    for (size_t i = Hash(key);; i = (i + 1) & m_Mask) {
      if (m_Slots[i] == key) return;
      if (m_Slots[i] == 0) {
        m_Slots[i] = key;
        if (++m_Count * 2 > m_Slots.size()) Grow();
        return;
      }
    }
  }
  bool Contains(int a, int b) const {
    const uint64_t key = Key(a, b);
    for (size_t i = Hash(key);; i = (i + 1) & m_Mask) {
      if (m_Slots[i] == key) return true;
      if (m_Slots[i] == 0) return false;
    }
  }

 private:
  // Vertices are non-negative: one past each keeps the empty slot's 0 out of the keys.
  static uint64_t Key(int a, int b) {
    const uint64_t lo = uint64_t(std::min(a, b)) + 1, hi = uint64_t(std::max(a, b)) + 1;
    return (hi << 32) | lo;
  }
  size_t Hash(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & m_Mask; }
  void Grow() {
    std::vector<uint64_t> old;
    old.swap(m_Slots);
    m_Slots.assign(old.size() * 2, 0);
    m_Mask = m_Slots.size() - 1;
    m_Count = 0;
    for (uint64_t key : old)
      if (key != 0) Add(int(uint32_t(key) - 1), int((key >> 32) - 1));
  }
  std::vector<uint64_t>& m_Slots;
  size_t m_Mask = 0;
  size_t m_Count = 0;
};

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

void PaperMeshGen::FillPath(Description& description, int pathOffset, std::span<const PolylinePoint> path) {
  // The inside is ear clipped by the engine's clipper, which tests each ear against the reflex
  // corners alone; its triangles are written out in place of the inside's face.
  Scratch& scratch = ThreadScratch();
  scratch.inside.clear();
  scratch.insideClipped = false;
  if (2 * pathOffset >= description.halfEdgeCount() || path.size() < 3 || description.faceCount() <= kInsideFace)
    return;
  scratch.positions.clear();
  for (const PolylinePoint& p : path) scratch.positions.push_back(p.position);
  const bool clockwise = GeometryUtils::PolygonSignedArea(path) > 0;
  engine::EarClipper::Settings settings;
  settings.stepBudget = EarStepBudget(int(path.size()));
  settings.cutWithoutEar = true;  // a degenerate inset still covers what it can
  scratch.clipper.Clip(scratch.positions, clockwise, settings, scratch.inside);
  scratch.insideClipped = true;
  scratch.insideClockwise = clockwise;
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
  // or quadrilateral of the band on either side. A half-edge's two vertices never change once
  // drawn, so the diagonals drawn so far are a set of vertex pairs.
  const int budget = ZipperStepBudget(int(outerPath.size()), int(internalPath.size()));
  DiagonalSet drawn(ThreadScratch().diagonals, budget + 1);
  auto draw = [&](int halfEdge) {
    const PolylineHalfEdge& h = description.GetEdge(halfEdge);
    drawn.Add(h.pointIndex, description.GetEdge(h.nextEdge).pointIndex);
    return halfEdge;
  };
  draw(bridge);
  auto runs = [&](int v1, int v2) { return drawn.Contains(v1, v2); };
  constexpr float kMax = 3.4028235e38f;
  int edge = description.GetEdge(bridge).prevEdge;
  int edge2 = description.GetEdge(bridge).nextEdge;
  int last = bridge;
  // The band cut open at the bridge is a polygon of every vertex of both paths and the bridge's
  // two ends once more: its n + m triangles take n + m - 1 diagonals. One more would cut a
  // triangle already closed, and its faces would cover the band twice.
  int diagonals = int(outerPath.size() + internalPath.size()) - 1;
  for (int step = 0; step < budget && diagonals > 0; ++step) {
    const int fromTo2 = description.GetEdge(edge2).nextEdge;
    const int from2 = description.GetEdge(edge).prevEdge;
    const int X = description.GetEdge(edge).pointIndex, Y = description.GetEdge(edge2).pointIndex;
    const int Z = description.GetEdge(fromTo2).pointIndex, W = description.GetEdge(from2).pointIndex;
    float m[4] = {MathUtils::SqrDistance(position(X), position(Y)), MathUtils::SqrDistance(position(X), position(Z)),
                  MathUtils::SqrDistance(position(W), position(Y)), MathUtils::SqrDistance(position(W), position(Z))};
    // A diagonal drawn before, or one from a vertex to itself (where the band closes), is no way on.
    if (X == Y || runs(X, Y)) m[0] = kMax;
    if (X == Z || runs(X, Z)) m[1] = kMax;
    if (W == Y || runs(W, Y)) m[2] = kMax;
    if (W == Z || runs(W, Z)) m[3] = kMax;
    if (m[0] == kMax && m[1] == kMax && m[2] == m[3]) break;
    // The shortest, the first of equals: a tie (a symmetric band) must not stall the zipper, or
    // what it leaves is fanned across the band's slit and covers it twice.
    int best = 0;
    for (int k = 1; k < 4; ++k)
      if (m[k] < m[best]) best = k;
    if (m[best] == kMax) break;
    switch (best) {
      case 0: last = draw(description.ConnectEdges(edge, edge2)); break;
      case 1: last = draw(description.ConnectEdges(edge, fromTo2)); break;
      case 2: last = draw(description.ConnectEdges(from2, edge2)); break;
      default: last = draw(description.ConnectEdges(from2, fromTo2)); break;
    }
    --diagonals;
    edge = last;
    edge2 = description.GetEdge(last).nextEdge;
  }

  // What the zipper left as small polygons is cut into triangles (the clipped inside apart).
  const int faces = description.faceCount();
  for (int f = 0; f < faces; ++f) {
    if (f == kInsideFace && ThreadScratch().insideClipped) continue;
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
  // The clipped inside, wound as the faces are (as a clockwise outline runs).
  const Scratch& scratch = ThreadScratch();
  const int inner = int(outerPath.size()) + vertexOffset;
  for (size_t i = 0; scratch.insideClipped && i + 2 < scratch.inside.size(); i += 3) {
    const bool keep = scratch.insideClockwise;
    const int a = int(scratch.inside[i]), b = int(scratch.inside[i + 1]), c = int(scratch.inside[i + 2]);
    indices.push_back(inner + (keep ? a : c));
    indices.push_back(inner + b);
    indices.push_back(inner + (keep ? c : a));
  }
  for (int f = 0; f < description.faceCount(); ++f) {
    if (f == kInsideFace && scratch.insideClipped) continue;
    // A loop of one or two half-edges has no inside: the slit the bridge leaves once the
    // band is stitched, or the loop of an internal path of one or two points.
    if (CountFace(description, description.GetFace(f), 3) < 3) continue;
    const PolylineHalfEdge& r = description.GetEdge(description.GetFace(f));
    indices.push_back(description.GetEdge(r.prevEdge).pointIndex + vertexOffset);
    indices.push_back(r.pointIndex + vertexOffset);
    indices.push_back(description.GetEdge(r.nextEdge).pointIndex + vertexOffset);
  }
}
