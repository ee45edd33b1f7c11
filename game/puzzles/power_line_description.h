#pragma once
// PowerLineDescription: a power line drawn on one side of a section's paper sheet, as an authored
// polyline in the sheet's paper node coordinates (points rounded to a tenth of a cell, halves to
// even). Whenever the map is rebuilt the controller has every line solved again against its sheet's
// usable gameplay folds (a fold whose handle is held counts as none): a front line stays live where
// the folded paper still shows its front and goes dead under a flap or off the paper, cut where it
// crosses their outlines; a back line comes alive where a fold brings that part of the back to the
// front, reflected across the fold and kept where it lands on the flap. A solve is a small graph
// (the line's points and the points where it crosses a fold or the paper's edge) whose live edges
// the controller gathers.
//
// The graph lives in the line's own storage (neighbours by index, visits by stamp), reused from one
// solve to the next, so a solve allocates nothing once the storage has grown to the line's size.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "game/map/map_types.h"
#include "game/puzzles/power_line_graph.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSectionReference;
class PaperHandle;
class PaperSheet;
class PaperSheetCollisions;

// A position as the puzzles author it: a float node position and a side.
struct PowerLinePosition {
  engine::Vector2 nodePosition;
  WorldSide worldSide = WorldSide::Front;

  VisualMapPosition visual() const { return {nodePosition, worldSide}; }
  static void DeclareFields(engine::Fields<PowerLinePosition>& f);
};

class PowerLineDescription : public engine::Component {
  PF_OBJECT(PowerLineDescription, engine::Component)

 public:
  // Closer than this to a segment counts as on the line.
  static constexpr float kCloseDistance = 0.25f;

  static void DeclareFields(engine::Fields<PowerLineDescription>& f);

  WorldSide worldSide() const { return m_MapPosition.worldSide; }
  // The authored points (rounded once enabled), as 3D points with z 0.
  std::vector<engine::Vector3> linePositions() const;
  std::span<const engine::Vector2> points() const { return m_LinePositions; }
  // Replaces the points (rounded as when enabled) and the side.
  void SetLine(std::vector<engine::Vector2> points, WorldSide side);
  LevelSectionReference* levelSection() const;
  void SetLevelSection(LevelSectionReference* section);

  // The solve of the side it is on; a line on the Paper side is never solved.
  void SolveLines();
  void SolveFrontLines();
  void SolveBackLines();
  // Appends the active edges of every piece, piece after piece.
  void GetActiveEdges(std::vector<PowerLineEdgeInfo>& edges);
  // A point closer than kCloseDistance to one of the authored segments.
  bool IsCloseTo(engine::Vector2 point) const;

  // What the last solve made (for tests and the visuals): the pieces, and each node's info.
  size_t pieceCount() const { return m_LineSegments.size(); }
  size_t nodeCount() const { return m_Nodes.size(); }
  const PowerLineNodeInfo& node(size_t index) const { return m_Nodes[index].info; }
  // The neighbours of a node in the last solve, in link order.
  std::span<const int32_t> neighbours(size_t index) const {
    return {m_Nodes[index].neighbours, size_t(m_Nodes[index].count)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  friend struct TestAccess;
  static constexpr int kMaxNeighbours = 4;
  struct Node {
    PowerLineNodeInfo info;
    int32_t neighbours[kMaxNeighbours] = {};
    int32_t count = 0;
    uint32_t visit = 0;
  };

  void RoundPoints();
  // Clears the last solve; the solver of the one to make (with the boxes of its flaps), or null
  // when the line is not solved now.
  PaperSheetCollisions* BeginSolve();
  // 1 inside the flap of the fold, 0 on its outline, -1 outside.
  int FoldSide(engine::Vector2 point, int fold) const;
  PaperSheet* Sheet() const;
  // The sheet's solver when the active sections (or their neighbours) list it.
  PaperSheetCollisions* ActiveSolver(PaperSheet* sheet) const;
  int32_t AddNode(engine::Vector2 position, PowerLineSheet sheet);
  void Union(int32_t a, int32_t b);
  void BreakUnion(int32_t a, int32_t b);
  // Cuts A-B where it first crosses the polygon, away from its ends: the new node's index, or -1.
  int32_t SplitSegmentIntersectingWithPolygon(std::span<const engine::Vector2> polygon, int32_t a, int32_t b);
  void FrontRecursiveFoldCollisionCheck(int32_t node, int32_t previous);
  void FrontRecursiveSplit(int32_t node, int32_t previous);
  void BackRecursiveFoldCollisionCheck(int32_t node, int32_t previous, int32_t fold);
  void RecursiveEdgeCreation(std::vector<PowerLineEdgeInfo>& edges, int32_t node, int32_t previous);
  void MarkVisited(int32_t node) { m_Nodes[size_t(node)].visit = m_Visit; }
  bool Visited(int32_t node) const { return m_Nodes[size_t(node)].visit == m_Visit; }
  void NewVisit() { ++m_Visit; }
  void OnPaperHandleBeginDrag(PaperSheet* sheet, PaperHandle* handle);

  PowerLinePosition m_MapPosition;
  std::vector<engine::Vector2> m_LinePositions;
  engine::Ref<LevelSectionReference> m_LevelSection;
  // The start node of each solved piece.
  std::vector<int32_t> m_LineSegments;
  std::vector<Node> m_Nodes;
  // The fold solver of the solve under way.
  PaperSheetCollisions* m_Solver = nullptr;
  std::vector<engine::Rect> m_FoldBoxes;
  uint32_t m_Visit = 0;
  bool m_Registered = false;
  // The paper's handle drag start, heard while enabled in play.
  engine::Subscriptions m_Subscriptions{this};
};
