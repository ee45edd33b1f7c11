#pragma once
// PaperMeshDefinition: the outlines a sheet's three meshes are built from (front, one back flap
// and one shadow ring per fold), over the sheet's contour and its internal outline.
// Interim: the real one comes with the paper render subsystem. This one takes the contour and
// the internal outline straight from the start positions (no bevels, no border inset), takes the
// folds and flaps from the sheet's visual solution, and counts every call it receives.

#include <memory>
#include <vector>

#include "engine/math/vector2.h"
#include "game/render/polyline_point.h"

class PaperSheet;

// An edge between two consecutive outline vertices; pointIndex is the paper point that starts it.
struct PaperMeshEdge {
  PolylinePoint fromPoint;
  PolylinePoint toPoint;
  int pointIndex = -1;
};

// One visual fold found against an outline; pointIndex -1 marks a fold with no place on it.
struct PaperMeshFold {
  int pointIndex = -1;
  PolylinePoint fromIntersectionPoint;
  int fromEdgeIndex = -1;
  PolylinePoint toIntersectionPoint;
  int toEdgeIndex = -1;
  engine::Vector2 halfPosition;
  engine::Vector2 foldPerpEnd;
};

class PaperMeshDefinition {
 public:
  struct Calls {
    int processContour = 0, processInternal = 0;
    int findContourFolds = 0, findInternalFolds = 0;
    float lastContourMargin = -1, lastInternalMargin = -1;
    int edgesToPolylinePoints = 0;
    int contourBack = 0, internalBack = 0;
    int contourShadow = 0, internalShadow = 0;
    float lastShadowOffset = 0;
  };

  explicit PaperMeshDefinition(PaperSheet* sheet) : m_PaperSheet(sheet) {}

  // A definition bound to the sheet that has already read its contour and internal outline.
  static std::unique_ptr<PaperMeshDefinition> CreateDefinitionFrom(PaperSheet& sheet);

  void ProcessPaperPathToContour();
  void ProcessPaperPathToInternal();
  // Rebuilds one fold list against one edge list from the sheet's visual offsets.
  void FindFolds(std::vector<PaperMeshEdge>& edges, std::vector<PaperMeshFold>& folds, float margin);

  int foldsCount() const { return int(m_ContourFolds.size()); }
  // -1 for a fold without a point; an index past the folds is reported and answered -1.
  int GetPointIndexAtFoldIndex(int foldIndex) const;

  std::vector<PolylinePoint> EdgesToPolylinePoints(const std::vector<PaperMeshEdge>& edges,
                                                   const std::vector<PaperMeshFold>& folds);
  std::vector<PolylinePoint> GetContourFoldBackPoints(int foldIndex);
  std::vector<PolylinePoint> GetInternalFoldBackPoints(int foldIndex);
  std::vector<PolylinePoint> GetContourFoldShadowPoints(int foldIndex, float shadowOffset);
  std::vector<PolylinePoint> GetInternalFoldShadowPoints(int foldIndex);

  std::vector<PaperMeshEdge>& contourEdges() { return m_ContourEdges; }
  std::vector<PaperMeshEdge>& internalEdges() { return m_InternalEdges; }
  std::vector<PaperMeshFold>& contourFolds() { return m_ContourFolds; }
  std::vector<PaperMeshFold>& internalFolds() { return m_InternalFolds; }
  const std::vector<PolylinePoint>& contourPolygonPoints() const { return m_ContourPolygonPoints; }
  const Calls& calls() const { return m_Calls; }

 private:
  void ReadOutline(std::vector<PolylinePoint>& points, std::vector<PaperMeshEdge>& edges);
  std::vector<PolylinePoint> FlapPoints(int foldIndex, PolylinePoint::Color32 color) const;

  PaperSheet* m_PaperSheet = nullptr;
  std::vector<PolylinePoint> m_ContourPolygonPoints, m_InternalPolygonPoints;
  std::vector<PaperMeshEdge> m_ContourEdges, m_InternalEdges;
  std::vector<PaperMeshFold> m_ContourFolds, m_InternalFolds;
  Calls m_Calls;
};
