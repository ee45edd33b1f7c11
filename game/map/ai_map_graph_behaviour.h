#pragma once
// AIMapGraphBehaviour: the shortest walking route over a map graph for a walk mask, an A*
// search with the grid's rules: four straight steps between ordinary nodes, diagonal steps into
// and out of the two stair axes (ForwardUp, BackUp), and climbable nodes entered or left only at
// right angles to the player's facing. An unreachable target still gives the route to the node
// that came closest to it.
//
// Every step costs at least kStraightStep (kDiagonalStep for a stair diagonal), plus twice the
// cost of the node it enters when that is positive. The heuristic fits the graph: the Manhattan
// distance in those units on a graph without stair nodes (only straight steps exist there), the
// octile distance where stairs give diagonal steps. Either never overestimates and drops by at
// most one step's cost per step, so the first time the target leaves the open set its route is a
// shortest one.
//
// The records and the open set are kept between searches (one dense table stamped per search),
// so a search allocates nothing once they have grown to the graph's size. Main thread only: the
// search is not reentrant.

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "game/map/map_graph.h"
#include "game/map/map_types.h"

// The search record of one graph node.
struct AIMapNode {
  MapNode* mapNode = nullptr;
  int32_t GCost = 0;
  int32_t HCost = 0;
  bool visited = false;
  bool open = false;
  engine::Vector2Int fromNodePosition;
  int heapIndex = -1;
  uint32_t stamp = 0;

  int32_t FCost() const { return GCost + HCost; }
  int32_t ACost() const { return mapNode ? mapNode->cost : 0; }
  bool Equals(const AIMapNode& other) const { return mapNode && other.mapNode && mapNode->Equals(*other.mapNode); }
  // Greater means better: the lower F, then the lower H.
  int CompareTo(const AIMapNode& other) const {
    if (FCost() != other.FCost()) return FCost() < other.FCost() ? 1 : -1;
    if (HCost != other.HCost) return HCost < other.HCost ? 1 : -1;
    return 0;
  }
};

class AIMapGraphBehaviour {
 public:
  using CostFunction = int (*)(const AIMapNode& startNode, const AIMapNode& otherNode, bool diagonal);
  using DistanceCostFunction = int (*)(const AIMapNode& startNode, const AIMapNode& endNode, bool diagonal);

  static constexpr int kStraightStep = 10;
  static constexpr int kDiagonalStep = 14;

  AIMapGraphBehaviour() = delete;

  // The route from the first step to the target (the start is not in it) into outList; true when
  // the target was reached. Climbable nodes turn by the player's rotation (the map manager's
  // player placement, rotation 0 without one).
  static bool FindPath(const MapGraph* graph, std::vector<MapNode*>& outList, engine::Vector2Int startPosition,
                       engine::Vector2Int endPosition, NodeWalkFlags walkMask, bool ignoreClimbable);
  // The same with the player's rotation in radians given.
  static bool FindPath(const MapGraph* graph, std::vector<MapNode*>& outList, engine::Vector2Int startPosition,
                       engine::Vector2Int endPosition, NodeWalkFlags walkMask, bool ignoreClimbable,
                       float playerRotation);
  // The search with other cost rules; routes are shortest only when the step costs are positive
  // and the heuristic is consistent with them.
  static bool FindPath(const MapGraph* graph, std::vector<MapNode*>& outList, engine::Vector2Int startPosition,
                       engine::Vector2Int endPosition, NodeWalkFlags walkMask, bool ignoreClimbable,
                       float playerRotation, CostFunction transversalCostFunction,
                       DistanceCostFunction heuristicCostFunction);

  // The grid distance of an offset in step units: octile where diagonal steps exist, else Manhattan.
  static int GridDistance(engine::Vector2Int offset, bool diagonalSteps) {
    const int a = offset.x < 0 ? -offset.x : offset.x, b = offset.y < 0 ? -offset.y : offset.y;
    if (!diagonalSteps) return kStraightStep * (a + b);
    return kStraightStep * (a > b ? a : b) + (kDiagonalStep - kStraightStep) * (a < b ? a : b);
  }

  static int TransversalNodeCost(const AIMapNode& node, const AIMapNode& other, bool diagonal);
  static int HeuristicGridCost(const AIMapNode& startNode, const AIMapNode& endNode, bool diagonal);

  // The record of a node position in the last search, null when it did not meet it.
  static const AIMapNode* KnownNode(engine::Vector2Int position);
  // The searches run so far (each FindPath that reached the search itself).
  static uint64_t searchCount();
};
