#pragma once
// PowerLineController: the one static registry of the power lines and the consumer points of the
// loaded levels. At every map rebuild (first in the map's early change: it subscribes when play
// begins, before any level component) it solves every line and gathers their live edges into one
// shared list, which the power sources walk; after each map change a source has it power the
// consumer points near the edges it has completely powered, and in each late step it marks which of
// them the running power has visibly reached.
//
// The edges are indexed by the cells they cover, so a source looks only at the edges near a point,
// and the consumer points are looked up by runs of edges with their boxes: a path traced again
// after a fold costs the same per edge however large the level is.
//
// The actors start and end it with play through `ActorPuzzles`, whose implementation is its
// `PlayHooks()`, bound by the composition root when the host wakes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "game/puzzles/power_line_graph.h"

class MapManager;
class PaperSheetCollisions;
class PowerLineDescription;
class PowerLineNode;
class PowerSourceActor;
class ActorPuzzles;

// The active edges by the cells their boxes (grown by the connect distance) cover: the edges of
// cell c are items[start[c] .. start[c + 1]).
struct PowerLineEdgeGrid {
  float x0 = 0, y0 = 0, cell = 1, perCell = 1;  // perCell: 1 / cell
  int32_t width = 0, height = 0;
  std::vector<uint32_t> start;
  std::vector<uint32_t> items;

  // The cell of a coordinate along one axis, clamped to the grid (truncation is the floor there:
  // the offset is not negative once clamped). Building and searching share it, so the cells only
  // need to grow with the coordinate.
  int32_t CellOf(float v, float origin, int32_t count) const {
    const float offset = (v - origin) * perCell;
    if (!(offset > 0)) return 0;
    return offset >= float(count - 1) ? count - 1 : int32_t(offset);
  }
};

class PowerLineController {
 public:
  PowerLineController() = delete;

  // Subscribes to the map manager's early map change (the actor manager calls both through the
  // binding of PlayHooks when play begins and ends). The lists stay across Start and End.
  static void Start();
  static void End();
  // What the actor manager calls up; the game binds it while it plays.
  static ActorPuzzles& PlayHooks();

  static void Register(PowerLineDescription* line);
  // Also drops the line's edges from the shared list.
  static void Unregister(PowerLineDescription* line);
  static void Register(PowerLineNode* node);
  static void Unregister(PowerLineNode* node);

  static void OnEarlyMapChanged() { FeedActivePowerLineEdges(); }
  // Solves every line, then gathers the active edges line by line.
  static void FeedActivePowerLineEdges();
  static const std::vector<PowerLineEdgeInfo>& ActivePowerLineEdgeInfos() { return s_ActivePowerLineEdges; }
  // The first back line that passes close to the centre of that node position.
  static PowerLineDescription* GetPowerLineDescriptionCloseToBack(engine::Vector2 nodePosition);

  // After each map change: every registered node near an edge the source completely powered (and
  // visible) is powered by it, every other released.
  static void PowerNodesInPowerSource(PowerSourceActor* source);
  // Each late step: which nodes the source's running power has visibly reached.
  static void UpdateVisualNodesInPowerSource(PowerSourceActor* source);

  // Calls visit(index) for every active edge whose box, grown by radius, holds the point (an edge
  // may come more than once). The index is rebuilt with every solve.
  template <class Visit>
  static void ForEachEdgeNear(engine::Vector2 point, float radius, Visit&& visit);

  // A gameplay fold that is valid and whose point no drag holds.
  static bool UsableFold(const PaperSheetCollisions& collisions, int foldIndex);

  static size_t lineCount() { return s_LineDescriptors.size(); }
  static size_t nodeCount() { return s_Nodes.size(); }
  static bool started();

 private:
  // Some edge the source has completely powered lies within PowerLineDescription::kCloseDistance
  // of the node's centre.
  static bool NearAnEdge(const PowerLineNode& node, const PowerSourceActor& source);

  static void BuildEdgeIndex();
  using EdgeGrid = PowerLineEdgeGrid;
  static inline EdgeGrid s_Grid;
  struct EdgeCells {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  static inline std::vector<EdgeCells> s_EdgeCells;  // reused by BuildEdgeIndex

  static inline std::vector<engine::Ref<PowerLineDescription>> s_LineDescriptors;
  static inline std::vector<engine::Ref<PowerLineNode>> s_Nodes;
  static inline std::vector<PowerLineEdgeInfo> s_ActivePowerLineEdges;
  // The map whose early change is heard from Start to End.
  static inline engine::Ref<MapManager> s_Map;
  static inline engine::Subscriptions s_Subscriptions;
};

template <class Visit>
void PowerLineController::ForEachEdgeNear(engine::Vector2 point, float radius, Visit&& visit) {
  const EdgeGrid& g = s_Grid;
  if (g.width <= 0 || g.height <= 0) return;
  const int32_t x0 = g.CellOf(point.x - radius, g.x0, g.width), x1 = g.CellOf(point.x + radius, g.x0, g.width);
  const int32_t y0 = g.CellOf(point.y - radius, g.y0, g.height), y1 = g.CellOf(point.y + radius, g.y0, g.height);
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      const size_t c = size_t(y) * size_t(g.width) + size_t(x);
      for (uint32_t i = g.start[c]; i < g.start[c + 1]; ++i) visit(size_t(g.items[i]));
    }
}
