/*
 * Supplies the point lists for a sheet's front, flaps and shadow rings by copying what the sheet
 * already holds. Creation reads the sheet's points into two separate outlines. FindFolds later
 * copies the solver's folds into the list it is given, while the point getters read the solver's
 * polylines anew on each call. The sheet is held by raw pointer and must outlive the definition.
 */
#include "game/render/paper_mesh_definition.h"

#include "engine/base/log.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"

std::unique_ptr<PaperMeshDefinition> PaperMeshDefinition::CreateDefinitionFrom(PaperSheet& sheet) {
  auto definition = std::make_unique<PaperMeshDefinition>(&sheet);
  definition->ProcessPaperPathToContour();
  definition->ProcessPaperPathToInternal();
  return definition;
}

void PaperMeshDefinition::ReadOutline(std::vector<PolylinePoint>& points, std::vector<PaperMeshEdge>& edges) {
  // Cleared before the sheet is checked, so without a sheet both lists end up empty rather than
  // stale.
  points.clear();
  edges.clear();
  if (!m_PaperSheet) return;
  int count = m_PaperSheet->pointsCount();
  for (int i = 0; i < count; ++i) points.emplace_back(engine::Vector2(m_PaperSheet->GetPointAt(i)->startPosition()));
  // The modulo closes the ring: with 4 points, edge 3 runs from point 3 back to point 0.
  for (int i = 0; i < count; ++i) edges.push_back({points[size_t(i)], points[size_t((i + 1) % count)], i});
}

void PaperMeshDefinition::ProcessPaperPathToContour() {
  ++m_Calls.processContour;
  ReadOutline(m_ContourPolygonPoints, m_ContourEdges);
}

void PaperMeshDefinition::ProcessPaperPathToInternal() {
  ++m_Calls.processInternal;
  ReadOutline(m_InternalPolygonPoints, m_InternalEdges);
}

void PaperMeshDefinition::FindFolds(std::vector<PaperMeshEdge>& edges, std::vector<PaperMeshFold>& folds, float margin) {
  // The address of the list decides which counters are used; a list other than m_ContourFolds is
  // counted as internal.
  if (&folds == &m_ContourFolds) {
    ++m_Calls.findContourFolds;
    m_Calls.lastContourMargin = margin;
  } else {
    ++m_Calls.findInternalFolds;
    m_Calls.lastInternalMargin = margin;
  }
  (void)edges;
  // Emptied before the solver check, so folds of an earlier solution do not survive the loss of
  // the solver.
  folds.clear();
  const PaperSheetCollisions* solver = m_PaperSheet ? m_PaperSheet->collisions() : nullptr;
  if (!solver) return;
  for (const PaperCollisionFold& f : *solver->visualCollisionFolds)
    folds.push_back({f.pointIndex, PolylinePoint(f.fromIntersectionPoint), f.fromEdgeIndex,
                     PolylinePoint(f.toIntersectionPoint), f.toEdgeIndex, f.halfPosition, f.foldPerpEnd});
}

int PaperMeshDefinition::GetPointIndexAtFoldIndex(int foldIndex) const {
  // The contour folds exist only after FindFolds has filled them; before that, each index ends
  // here.
  if (foldIndex < 0 || size_t(foldIndex) >= m_ContourFolds.size()) {
    engine::Log::Error("PaperMeshDefinition: fold index {0} is past the {1} contour folds", foldIndex,
                       m_ContourFolds.size());
    return -1;
  }
  return m_ContourFolds[size_t(foldIndex)].pointIndex;
}

std::vector<PolylinePoint> PaperMeshDefinition::EdgesToPolylinePoints(const std::vector<PaperMeshEdge>&,
                                                                      const std::vector<PaperMeshFold>&) {
  ++m_Calls.edgesToPolylinePoints;
  std::vector<PolylinePoint> front;
  const PaperSheetCollisions* solver = m_PaperSheet ? m_PaperSheet->collisions() : nullptr;
  if (solver)
    for (engine::Vector2 p : *solver->visualPolylinePaper) front.emplace_back(p);
  return front;
}

std::vector<PolylinePoint> PaperMeshDefinition::FlapPoints(int foldIndex, PolylinePoint::Color32 color) const {
  std::vector<PolylinePoint> flap;
  const PaperSheetCollisions* solver = m_PaperSheet ? m_PaperSheet->collisions() : nullptr;
  // The bound is the solver's own list, not m_ContourFolds, so flaps can be read before FindFolds
  // has run. An index out of range gives an empty list without a log entry.
  if (!solver || foldIndex < 0 || size_t(foldIndex) >= solver->visualPolylineFolds->size()) return flap;
  for (engine::Vector2 p : *(*solver->visualPolylineFolds)[size_t(foldIndex)]) {
    PolylinePoint point(p);
    point.color = color;
    flap.push_back(point);
  }
  return flap;
}

std::vector<PolylinePoint> PaperMeshDefinition::GetContourFoldBackPoints(int foldIndex) {
  ++m_Calls.contourBack;
  return FlapPoints(foldIndex, {});
}

std::vector<PolylinePoint> PaperMeshDefinition::GetInternalFoldBackPoints(int foldIndex) {
  ++m_Calls.internalBack;
  return FlapPoints(foldIndex, {});
}

std::vector<PolylinePoint> PaperMeshDefinition::GetContourFoldShadowPoints(int foldIndex, float shadowOffset) {
  ++m_Calls.contourShadow;
  m_Calls.lastShadowOffset = shadowOffset;
  // The ring has the flap's own points with alpha 0, where the internal ring has alpha 255; the
  // offset is only recorded.
  return FlapPoints(foldIndex, {255, 255, 255, 0});
}

std::vector<PolylinePoint> PaperMeshDefinition::GetInternalFoldShadowPoints(int foldIndex) {
  ++m_Calls.internalShadow;
  return FlapPoints(foldIndex, {255, 255, 255, 255});
}
