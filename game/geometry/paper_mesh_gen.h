#pragma once
// PaperMeshGen: the triangulation of one paper polygon, an outer path with its internal path
// (the outline inset by the border width). The inside of the internal path is ear clipped (by the
// engine's one ear clipper), the border band between the two is stitched by a zipper of shortest
// diagonals (each step a constant-time look-up of the diagonals drawn), and without a
// usable internal path the outer path alone is cut into small triangles. It works on a
// half-edge description of the two loops; every face of it becomes one triangle.

#include <span>
#include <vector>

#include "game/core/list_pool.h"
#include "game/geometry/polyline_point.h"

class PolygonMeshDefinition;

// A half-edge of the description: it starts at pointIndex (outer path first, internal path
// after it) and bounds face (-1 is the outside of the paper).
struct PolylineHalfEdge {
  int pointIndex = 0;
  int face = 0;
  int edgeIndex = 0;
  int nextEdge = 0;
  int prevEdge = 0;
  int opposite = 0;
  bool constrained = false;
};

class PaperMeshGen {
 public:
  class PolylineMeshDescription {
   public:
    PolylineMeshDescription();
    ~PolylineMeshDescription();
    PolylineMeshDescription(const PolylineMeshDescription&) = delete;
    PolylineMeshDescription& operator=(const PolylineMeshDescription&) = delete;

    int halfEdgeCount() const { return int(m_HalfEdges->size()); }
    int faceCount() const { return int(m_Faces->size()); }
    void Clear();
    void AddHalfEdge(const PolylineHalfEdge& halfEdge) { m_HalfEdges->push_back(halfEdge); }
    void AddFace(int representative) { m_Faces->push_back(representative); }
    PolylineHalfEdge& GetEdge(int index) { return (*m_HalfEdges)[size_t(index)]; }
    PolylineHalfEdge& GetNextEdge(const PolylineHalfEdge& h) { return GetEdge(h.nextEdge); }
    PolylineHalfEdge& GetPrevEdge(const PolylineHalfEdge& h) { return GetEdge(h.prevEdge); }
    // The face's representative half-edge.
    int GetFace(int index) const { return (*m_Faces)[size_t(index)]; }
    void SetFace(int index, int halfEdge) { (*m_Faces)[size_t(index)] = halfEdge; }
    // Sets the face of the half-edge and of the loop it starts, up to one already carrying it.
    void AssignFace(int halfEdge, int face);
    // Splits the loop holding from and fromTo by a diagonal from from's vertex to fromTo's:
    // newEdge runs into fromTo; opposite closes the loop cut off (from ... opposite).
    void ConnectEdges(int from, int fromTo, int& newEdge, int& opposite);
    int ConnectEdgesSimple(int from, int fromTo);
    // The same, and the cut-off loop becomes a new face.
    int ConnectEdges(int from, int fromTo);

   private:
    ListPool<PolylineHalfEdge>::List m_HalfEdges;
    ListPool<int>::List m_Faces;
  };

  // Appends the vertices of both paths and one index array, indices offset by vertexOffset.
  static void GenerateMesh(PolygonMeshDefinition& definition, std::span<const PolylinePoint> outerPath,
                           std::span<const PolylinePoint> internalPath, int vertexOffset);

  // The step bounds that keep a degenerate outline from hanging the frame: at least the fixed
  // minimum, and enough for every diagonal a path of this size needs.
  static int EarStepBudget(int internalLength);
  static int ZipperStepBudget(int outerLength, int internalLength);

  static void PopulateHalfEdges(int pointOffset, std::span<const PolylinePoint> path,
                                PolylineMeshDescription& description, int outerFaceIndex, bool clockwise);
  static void FillPath(PolylineMeshDescription& description, int pathOffset, std::span<const PolylinePoint> path);
  static void FillEdges(PolylineMeshDescription& description, std::span<const PolylinePoint> outerPath,
                        std::span<const PolylinePoint> internalPath);
  static void FillPathUsingSmallTriangles(PolylineMeshDescription& description, int pathOffset,
                                          std::span<const PolylinePoint> path);
};
