#pragma once
// The records of the triangulation library: a vertex names a point by its index in the point
// list, a triangle holds three vertices, and half-edges (kept in one list, linked by index)
// describe a triangulation's adjacency for the Delaunay flips. All plain values, so the lists
// that hold them can come from the pools and be reused without allocating.

#include <utility>

struct PolygonVertex {
  int index = 0;
  // A half-edge that points to this vertex in the last conversion or flip (-1 before either).
  int halfEdge = -1;

  constexpr PolygonVertex() = default;
  constexpr explicit PolygonVertex(int index_) : index(index_) {}
  constexpr bool Same(const PolygonVertex& other) const { return index == other.index; }
};

struct PolygonTriangle {
  PolygonVertex v1, v2, v3;
  int halfEdge = -1;  // one of its three half-edges, once converted

  constexpr PolygonTriangle() = default;
  constexpr PolygonTriangle(PolygonVertex a, PolygonVertex b, PolygonVertex c) : v1(a), v2(b), v3(c) {}
  constexpr PolygonTriangle(int a, int b, int c) : v1(a), v2(b), v3(c) {}
  void ChangeOrientation() { std::swap(v1, v2); }
};

struct PolygonHalfEdge {
  int v = 0;  // the point index the half-edge points to
  int t = -1;  // its triangle
  int nextEdge = -1;  // around the triangle
  int prevEdge = -1;
  int oppositeEdge = -1;  // -1 on the hull
  bool constrained = false;
};
