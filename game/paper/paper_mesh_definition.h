#pragma once
// PaperMeshDefinition: the outlines a sheet's three meshes are built from. The sheet's contour
// (its edge with two bevel vertices at each convex corner) and its internal outline (the
// contour inset by the border width) are made when the points are set up; each mesh rebuild
// finds the visual folds against both and asks for the front outline (the flaps cut away),
// one back outline per fold (the flap reflected across its fold line) and one shadow ring
// per fold. Every outline query returns a new list and leaves the definition as it was; the
// ...Into forms fill a list the caller keeps, for rebuilds that must not allocate.

#include <memory>
#include <vector>

#include "engine/math/vector2.h"
#include "game/core/list_pool.h"
#include "game/geometry/polyline_point.h"

class PaperSheet;

// An edge between two consecutive outline vertices; pointIndex is the paper point whose corner
// vertex starts it, -1 for an edge that starts at a bevel or inset vertex.
struct PaperMeshEdge {
  PolylinePoint fromPoint;
  PolylinePoint toPoint;
  int pointIndex = -1;

  // Where the infinite line start -> end crosses this edge (ends included within 1e-5).
  bool TryGetInstersectionPoint(engine::Vector2 start, engine::Vector2 end, PolylinePoint& point) const;
};

// One visual fold found against an outline; pointIndex -1 marks a fold with no place on it.
struct PaperMeshFold {
  int pointIndex = -1;
  PolylinePoint fromIntersectionPoint;  // where the outline, walked from the corner, leaves the flap
  int fromEdgeIndex = -1;
  PolylinePoint toIntersectionPoint;  // where it comes back into the flap
  int toEdgeIndex = -1;
  engine::Vector2 halfPosition;  // two points of the fold line
  engine::Vector2 foldPerpEnd;

  PaperMeshFold() = default;
  explicit PaperMeshFold(int pointIndex_) : pointIndex(pointIndex_) {}
  PaperMeshFold(int pointIndex_, const PolylinePoint& from, int fromEdge, const PolylinePoint& to, int toEdge,
                engine::Vector2 half, engine::Vector2 perpEnd)
      : pointIndex(pointIndex_),
        fromIntersectionPoint(from),
        fromEdgeIndex(fromEdge),
        toIntersectionPoint(to),
        toEdgeIndex(toEdge),
        halfPosition(half),
        foldPerpEnd(perpEnd) {}

  bool isValid() const { return pointIndex != -1; }
  // Negative on the flap (the folded corner's side), positive on the staying paper.
  float Side(engine::Vector2 p) const;
  bool IsEdgeFromFolded(const PaperMeshEdge& edge) const { return Side(edge.fromPoint.position) <= 0; }
  bool IsEdgeCompletlyFolded(const PaperMeshEdge& edge) const {
    return Side(edge.fromPoint.position) <= 0 && Side(edge.toPoint.position) <= 0;
  }
};

class PaperMeshDefinition {
 public:
  using Outline = std::vector<PolylinePoint>;

  explicit PaperMeshDefinition(PaperSheet* sheet);
  ~PaperMeshDefinition();
  PaperMeshDefinition(const PaperMeshDefinition&) = delete;
  PaperMeshDefinition& operator=(const PaperMeshDefinition&) = delete;

  // A definition for the sheet that has built both outlines.
  static std::unique_ptr<PaperMeshDefinition> CreateDefinitionFrom(PaperSheet& sheet);
  void Reset();

  void ProcessPaperPathToContour();
  void ProcessPaperPathToInternal();
  // Rebuilds a fold list against an edge list from the sheet's visual offsets: one entry per
  // visually folded point, in point order; each crossing is moved by margin toward the paper.
  void FindFolds(const std::vector<PaperMeshEdge>& edges, std::vector<PaperMeshFold>& folds, float margin) const;
  // The contour with margin 0, the internal outline with 0.001: what the sheet runs.
  void Update();
  void ProcessContourEdgesFolds();
  void ProcessInternalEdgesFolds();

  int foldsCount() const { return int(m_ContourFolds->size()); }
  // -1 for an invalid fold; an index outside the folds is reported and answered -1.
  int GetPointIndexAtFoldIndex(int foldIndex) const;

  Outline EdgesToPolylinePoints(const std::vector<PaperMeshEdge>& edges, const std::vector<PaperMeshFold>& folds) const;
  void EdgesToPolylinePointsInto(const std::vector<PaperMeshEdge>& edges, const std::vector<PaperMeshFold>& folds,
                                 Outline& out) const;
  Outline GetContourFrontPoints() const { return EdgesToPolylinePoints(*m_ContourEdges, *m_ContourFolds); }
  Outline GetInternalFrontPoints() const { return EdgesToPolylinePoints(*m_InternalEdges, *m_InternalFolds); }

  Outline FoldToPolylinePoints(const std::vector<PaperMeshEdge>& edges, const std::vector<PaperMeshFold>& folds,
                               int foldIndex, engine::Vector2 lineOffset, bool ommitIntersections) const;
  void FoldToPolylinePointsInto(const std::vector<PaperMeshEdge>& edges, const std::vector<PaperMeshFold>& folds,
                                int foldIndex, engine::Vector2 lineOffset, bool ommitIntersections, Outline& out) const;
  Outline GetContourFoldBackPoints(int foldIndex) const;
  Outline GetInternalFoldBackPoints(int foldIndex) const;
  void GetContourFoldBackPointsInto(int foldIndex, Outline& out) const;
  void GetInternalFoldBackPointsInto(int foldIndex, Outline& out) const;
  // The outer outline of the fold's shadow ring: the contour back outline moved out by
  // shadowOffset, transparent.
  Outline GetContourFoldShadowPoints(int foldIndex, float shadowOffset) const;
  void GetContourFoldShadowPointsInto(int foldIndex, float shadowOffset, Outline& out) const;
  // Its inner outline: the contour back outline itself, opaque.
  Outline GetInternalFoldShadowPoints(int foldIndex) const;
  void GetInternalFoldShadowPointsInto(int foldIndex, Outline& out) const;

  const std::vector<PaperMeshEdge>& contourEdges() const { return *m_ContourEdges; }
  const std::vector<PaperMeshEdge>& internalEdges() const { return *m_InternalEdges; }
  std::vector<PaperMeshFold>& contourFolds() { return *m_ContourFolds; }
  std::vector<PaperMeshFold>& internalFolds() { return *m_InternalFolds; }
  const std::vector<PaperMeshFold>& contourFolds() const { return *m_ContourFolds; }
  const std::vector<PaperMeshFold>& internalFolds() const { return *m_InternalFolds; }
  const Outline& contourPolygonPoints() const { return *m_ContourPolygonPoints; }
  // Two outlines for the caller to fill and hand on within one rebuild, so that a rebuild
  // every frame allocates nothing.
  Outline& scratchOuter() { return m_ScratchOuter; }
  Outline& scratchInner() { return m_ScratchInner; }
  const Outline& internalPolygonPoints() const { return *m_InternalPolygonPoints; }

 private:
  struct OutlineBuilder;
  engine::Vector2 TexCoord0(engine::Vector2 p) const;

  PaperSheet* m_PaperSheet = nullptr;
  ListPool<PolylinePoint>::List m_ContourPolygonPoints, m_InternalPolygonPoints;
  ListPool<PaperMeshEdge>::List m_ContourEdges, m_InternalEdges;
  ListPool<PaperMeshFold>::List m_ContourFolds, m_InternalFolds;
  Outline m_ScratchOuter, m_ScratchInner;
};
