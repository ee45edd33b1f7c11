/*
 * Finds walking routes with one shared SearchState, which holds a table of node records and a heap
 * of pointers into it. The FindPath overloads look up both ends, choose the cost rules and hand
 * them to the Search template. Search closes the best open record, relaxes its neighbours and
 * repeats until the target is closed or the heap is empty; ConstructPath then follows the stored
 * predecessor positions back. Begin must run before records are fetched, as it fixes the rectangle
 * and stamp they are checked against. The state outlives the call, which lets KnownNode read the
 * last search.
 */
#include "game/map/ai_map_graph_behaviour.h"

#include <algorithm>
#include <cstdlib>

#include "engine/math/mathf.h"
#include "game/map/map_manager.h"
#include "game/map/map_utils.h"

using engine::Vector2Int;

namespace {

// The open set: a binary heap of records, the best (lowest F, then lowest H) first. Each entry
// keeps its record's costs beside the pointer, so ordering never touches the records, and sifts
// move a hole rather than swapping (the same order as swaps, half the writes). A record knows its
// entry's index, so a better route found to an open record moves it up in place.
class OpenSet {
 public:
  // A record enters the heap at most once per search, so room for the graph's node count spares
  // Push from growing midway.
  void Reserve(int count) {
    if (size_t(count) > m_Entries.size()) m_Entries.resize(size_t(count));
  }
  // Old entries stay in the array; the count alone tells which are live.
  void Clear() { m_Count = 0; }
  int Count() const { return m_Count; }

  void Push(AIMapNode* record) {
    // The added 16 lets an empty array grow at all; a full one of 16 becomes 48.
    if (size_t(m_Count) == m_Entries.size()) m_Entries.resize(m_Entries.size() * 2 + 16);
    SiftUp(m_Count++, Entry{record->FCost(), record->HCost, record});
  }
  // The best record; the caller checks Count first.
  AIMapNode* PopFirst() {
    AIMapNode* first = m_Entries[0].record;
    // The last entry fills the hole at the root and sinks. The popped record keeps a stale
    // heapIndex, so a closed record must not be passed to Improved.
    if (--m_Count > 0) SiftDown(0, m_Entries[size_t(m_Count)]);
    return first;
  }
  // The record at its entry's index got a lower cost: it only ever climbs.
  void Improved(AIMapNode* record) {
    const int index = record->heapIndex;
    // The entry is rebuilt because it holds copies of the costs, so the record's new costs must be
    // written before this call.
    if (index >= 0 && index < m_Count) SiftUp(index, Entry{record->FCost(), record->HCost, record});
  }

 private:
  struct Entry {
    int32_t f, h;
    AIMapNode* record;
  };
  // Strict: with equal F and H neither is better, and an equal entry stays below its parent. F 40,
  // H 10 beats F 40, H 20.
  static bool Better(const Entry& a, const Entry& b) { return a.f != b.f ? a.f < b.f : a.h < b.h; }
  // Entries are moved only through here, which keeps each record's heapIndex in step with the
  // array.
  void Place(int index, const Entry& e) {
    m_Entries[size_t(index)] = e;
    e.record->heapIndex = index;
  }
  void SiftUp(int index, Entry e) {
    while (index > 0) {
      // Entry 5 has parent (5 - 1) / 2 = 2, and entry 2 has children 5 and 6.
      const int parent = (index - 1) / 2;
      if (!Better(e, m_Entries[size_t(parent)])) break;
      Place(index, m_Entries[size_t(parent)]);
      index = parent;
    }
    Place(index, e);
  }
  void SiftDown(int index, Entry e) {
    for (;;) {
      const int left = index * 2 + 1, right = left + 1;
      if (left >= m_Count) break;
      int child = left;
      // With a single child, right equals the count, and that slot may hold a leftover entry, so
      // the range test comes first.
      if (right < m_Count && Better(m_Entries[size_t(right)], m_Entries[size_t(left)])) child = right;
      if (!Better(m_Entries[size_t(child)], e)) break;
      Place(index, m_Entries[size_t(child)]);
      index = child;
    }
    Place(index, e);
  }

  std::vector<Entry> m_Entries;
  int m_Count = 0;
};

// One record per cell of the last searched graph's rectangle; a record belongs to the current
// search only when its stamp is the search's.
struct SearchState {
  // Laid out row by row. The heap and the search keep pointers into it, so it may be resized only
  // in Begin.
  std::vector<AIMapNode> records;
  OpenSet open;
  // Zero marks a record no search has used; live stamps start at 1.
  uint32_t stamp = 0;
  // Tested for null to tell whether a search has run, and not followed.
  const MapGraph* graph = nullptr;
  int32_t minX = 0, minY = 0, sizeX = 0, sizeY = 0;
  uint64_t searches = 0;

  // Starts a search without clearing the table: raising the stamp makes the older records stale at
  // once. This also covers a change of graph, where the same slot stands for another cell.
  void Begin(const MapGraph& g) {
    graph = &g;
    minX = g.minX(), minY = g.minY(), sizeX = g.sizeX(), sizeY = g.sizeY();
    const size_t cells = size_t(sizeX) * size_t(sizeY);
    if (records.size() < cells) records.resize(cells);
    if (++stamp == 0) {  // wrapped: old stamps could match again
      for (AIMapNode& r : records) r.stamp = 0;
      stamp = 1;
    }
    open.Reserve(g.nodeCount());
    open.Clear();
  }
  AIMapNode* Find(Vector2Int p) {
    const int32_t x = p.x - minX, y = p.y - minY;
    if (x < 0 || y < 0 || x >= sizeX || y >= sizeY) return nullptr;
    // With minX -3, minY 0 and sizeX 10, cell (2, 1) is record 5 + 1 * 10 = 15.
    AIMapNode& r = records[size_t(x) + size_t(y) * size_t(sizeX)];
    return r.stamp == stamp ? &r : nullptr;
  }
  // There is no range check: the node must lie inside the rectangle taken by Begin.
  AIMapNode* Get(MapNode* node) {
    const Vector2Int p = node->position();
    return Get(records[size_t(p.x - minX) + size_t(p.y - minY) * size_t(sizeX)], node);
  }
  AIMapNode* Get(AIMapNode& r, MapNode* node) {
    // The first touch in a search resets the whole record, so costs and flags of an earlier one
    // cannot leak in.
    if (r.stamp != stamp) r = AIMapNode{node, 0, 0, false, false, {}, -1, stamp};
    return &r;
  }
  // The record of a cell of the rectangle, whichever search it belongs to; null outside.
  AIMapNode* Slot(Vector2Int p) {
    const int32_t x = p.x - minX, y = p.y - minY;
    if (x < 0 || y < 0 || x >= sizeX || y >= sizeY) return nullptr;
    return &records[size_t(x) + size_t(y) * size_t(sizeX)];
  }
  // The stamp is needed too, because visited may be left over from an earlier search.
  bool Closed(const AIMapNode& r) const { return r.stamp == stamp && r.visited; }
};

SearchState& State() {
  static SearchState s_State;
  return s_State;
}

bool IsStair(MapNodeAxis axis) { return axis == MapNodeAxis::ForwardUp || axis == MapNodeAxis::BackUp; }

// Axes that no straight step may enter.
bool RefusesStraightEntry(MapNodeAxis axis) {
  switch (axis) {
    case MapNodeAxis::BackRight:
    case MapNodeAxis::ForwardDown:
    case MapNodeAxis::BackLeft:
    case MapNodeAxis::ForwardRight:
    case MapNodeAxis::BackDown:
    case MapNodeAxis::ForwardLeft:
    case MapNodeAxis::Horizontal: return true;
    default: return false;
  }
}

// Each stair axis has one straight way in and the opposite way out: ForwardUp is entered by Left
// and left by Right, BackUp the reverse. Two ForwardUp nodes are never joined by a straight step,
// as it would have to be Left and Right at once.
bool StraightAxesAllow(MapNodeAxis from, MapNodeAxis to, MapNodeDirection step) {
  if (to == MapNodeAxis::ForwardUp && step != MapNodeDirection::Left) return false;
  if (to == MapNodeAxis::BackUp && step != MapNodeDirection::Right) return false;
  if (RefusesStraightEntry(to)) return false;
  if (from == MapNodeAxis::ForwardUp && step != MapNodeDirection::Right) return false;
  if (from == MapNodeAxis::BackUp && step != MapNodeDirection::Left) return false;
  return true;
}

// ForwardUp is entered by UpRight and left by DownLeft; BackUp is entered by UpLeft and left by
// DownRight, but only when the other node is not ForwardUp. UpRight between two ForwardUp nodes
// passes, so a stair can run over several cells.
bool DiagonalAllowed(MapNodeAxis from, MapNodeAxis to, MapNodeDiagonalDirection step) {
  if (!IsStair(from) && !IsStair(to)) return false;
  const bool forwardInvolved = from == MapNodeAxis::ForwardUp || to == MapNodeAxis::ForwardUp;
  switch (step) {
    case MapNodeDiagonalDirection::UpRight: return to == MapNodeAxis::ForwardUp;
    case MapNodeDiagonalDirection::DownLeft: return from == MapNodeAxis::ForwardUp;
    case MapNodeDiagonalDirection::UpLeft: return to == MapNodeAxis::BackUp && !forwardInvolved;
    case MapNodeDiagonalDirection::DownRight: return from == MapNodeAxis::BackUp && !forwardInvolved;
    default: return false;
  }
}

// The result must come in empty, since the reversal covers the whole list. For the route start, B,
// C it pushes C, B and turns them into B, C; called on the start itself it adds nothing.
void ConstructPath(std::vector<MapNode*>& result, SearchState& state, AIMapNode* current, const AIMapNode* start) {
  // Each predecessor was closed before its successor, so the chain ends at the start; the bound
  // only guards against a broken table.
  for (size_t guard = state.records.size(); current && current != start && guard > 0; --guard) {
    result.push_back(current->mapNode);
    current = state.Find(current->fromNodePosition);
  }
  std::reverse(result.begin(), result.end());
}

// The order decides which of several equal neighbours is pushed first, and so can decide which of
// several equally short routes is returned.
constexpr MapNodeDirection kStraight[4] = {MapNodeDirection::Up, MapNodeDirection::Down, MapNodeDirection::Left,
                                           MapNodeDirection::Right};
constexpr MapNodeDiagonalDirection kDiagonal[4] = {MapNodeDiagonalDirection::UpLeft, MapNodeDiagonalDirection::UpRight,
                                                   MapNodeDiagonalDirection::DownLeft,
                                                   MapNodeDiagonalDirection::DownRight};
// The cell offsets of the steps above, in the same order (MapUtils::NodeDirToVectorInt's values).
constexpr Vector2Int kStraightOffset[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
constexpr Vector2Int kDiagonalOffset[4] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};

}  // namespace

// A node cost of 3 makes a straight step 10 + 6 = 16 and a diagonal 14 + 6 = 20. A negative cost
// counts as 0, so no step falls below the base the heuristic relies on.
int AIMapGraphBehaviour::TransversalNodeCost(const AIMapNode&, const AIMapNode& other, bool diagonal) {
  return (diagonal ? kDiagonalStep : kStraightStep) + 2 * std::max(0, other.ACost());
}

// A node without a graph gets the octile distance, the lower of the two, so the estimate still
// cannot exceed the real cost.
int AIMapGraphBehaviour::HeuristicGridCost(const AIMapNode& startNode, const AIMapNode& endNode, bool) {
  if (!startNode.mapNode || !endNode.mapNode) return 0;
  const MapGraph* graph = startNode.mapNode->graph();
  return GridDistance(startNode.mapNode->position() - endNode.mapNode->position(),
                      !graph || graph->stairNodeCount() > 0);
}

// The next search may overwrite or move the record, so the pointer must not be kept across
// searches. An unreached target has a record too, with both costs still 0.
const AIMapNode* AIMapGraphBehaviour::KnownNode(Vector2Int position) {
  SearchState& s = State();
  return s.graph ? s.Find(position) : nullptr;
}

uint64_t AIMapGraphBehaviour::searchCount() { return State().searches; }

namespace {

// The search itself, with the cost rules inlined where they are the game's own.
template <class StepCost, class Heuristic>
bool Search(const MapGraph& graph, std::vector<MapNode*>& outList, MapNode* startNode, MapNode* endNode,
            NodeWalkFlags walkMask, bool ignoreClimbable, float playerRotation, StepCost stepCost,
            Heuristic heuristic) {
  SearchState& state = State();
  state.Begin(graph);
  ++state.searches;
  AIMapNode* target = state.Get(endNode);
  AIMapNode* start = state.Get(startNode);
  // False with an empty route also means that the start is already the target, not only that
  // nothing was reachable.
  if (target == start) return false;
  state.open.Push(start);

  const float half = engine::Mathf::kPi / 2;
  // The directions a quarter turn to either side of the facing, the only ones in which a climbable
  // node may be entered from or left to an ordinary one.
  const MapNodeDirection s1 = MapUtils::AngleToNodeDir(playerRotation - half);
  const MapNodeDirection s2 = MapUtils::AngleToNodeDir(playerRotation + half);
  // Diagonal steps go only into or out of a stair node: without one there are none to try.
  const bool diagonals = !ignoreClimbable && graph.stairNodeCount() > 0;
  const bool edges = graph.containEdges();

  AIMapNode* closest = nullptr;
  int closestH = 0;
  // Offers a neighbour the route through current. A new record is pushed; an open one is rewritten
  // only for a lower F, or an equal F with a lower H. With H 20, a route of G 30 replaces one of G
  // 34, as 50 is below 54. Improved comes last because it reads the new costs.
  auto relax = [&](AIMapNode* current, AIMapNode& slot, MapNode* n, bool diagonal) {
    AIMapNode* record = state.Get(slot, n);
    const int g = current->GCost + stepCost(*current, *record, diagonal);
    const int h = heuristic(*target, *record, diagonal);
    if (!record->open) {
      record->GCost = g, record->HCost = h, record->fromNodePosition = current->mapNode->position();
      record->open = true;
      state.open.Push(record);
    } else if (g + h < record->FCost() || (g + h == record->FCost() && h < record->HCost)) {
      record->GCost = g, record->HCost = h, record->fromNodePosition = current->mapNode->position();
      state.open.Improved(record);
    }
  };

  // This is the start, the only entry so far. Its open flag was never set, but it is closed before
  // a neighbour could relax it.
  AIMapNode* current = state.open.PopFirst();
  for (;;) {
    current->visited = true;
    const int h = heuristic(*target, *current, false);
    // Closeness is the heuristic's estimate, not walking distance; on a tie the node closed first
    // is kept.
    if (!closest || h < closestH) closest = current, closestH = h;
    if (current == target) {
      ConstructPath(outList, state, current, start);
      return true;
    }
    MapNode* here = current->mapNode;
    const Vector2Int p = here->position();
    for (int i = 0; i < 4; ++i) {
      const MapNodeDirection step = kStraight[i];
      // A closed neighbour is passed over before its node is read.
      const Vector2Int q = p + kStraightOffset[i];
      AIMapNode* slot = state.Slot(q);
      MapNode* n;
      if (!slot || state.Closed(*slot) || !graph.HasNode(q, n) || n->isOutsidePaper || n->isFoldBlocked) continue;
      // Kept as a flag instead of rejecting at once, because some climbing steps below do not need
      // the mask.
      const bool accepts = n->IsMaskWalkable(walkMask);
      MapEdge* edge;
      if (accepts && edges && graph.HasEdge(p, step, edge) && !edge->IsMaskWalkable(walkMask)) continue;
      if (!StraightAxesAllow(here->axis(), n->axis(), step)) continue;
      const bool side = step == s1 || step == s2;
      bool allowed;
      // Between ordinary nodes the mask decides. Going onto a climbable node needs only a sideways
      // step, leaving one needs a sideways step and the mask, and moving between two climbable
      // nodes needs neither.
      if (ignoreClimbable || (!here->isClimbable && !n->isClimbable))
        allowed = accepts;
      else if (!here->isClimbable)
        allowed = side;
      else if (!n->isClimbable)
        allowed = side && accepts;
      else
        allowed = true;
      if (allowed) relax(current, *slot, n, false);
    }
    if (diagonals)
      for (int i = 0; i < 4; ++i) {
        const MapNodeDiagonalDirection step = kDiagonal[i];
        const Vector2Int q = p + kDiagonalOffset[i];
        AIMapNode* slot = state.Slot(q);
        MapNode* n;
        if (!slot || state.Closed(*slot) || !graph.HasNode(q, n) || n->isOutsidePaper || n->isFoldBlocked) continue;
        // Diagonals answer to the stair axes and the node's mask; edges and the climbing rule play
        // no part.
        if (!DiagonalAllowed(here->axis(), n->axis(), step) || !n->IsMaskWalkable(walkMask)) continue;
        relax(current, *slot, n, true);
      }
    // An open set run dry: the route to the node that came closest.
    if (state.open.Count() == 0) {
      // The start is closed first, so closest is set by now; if nothing came nearer, the route is
      // empty.
      ConstructPath(outList, state, closest, start);
      return false;
    }
    current = state.open.PopFirst();
  }
}

bool FindEnds(const MapGraph* graph, std::vector<MapNode*>& outList, Vector2Int startPosition, Vector2Int endPosition,
              MapNode*& startNode, MapNode*& endNode) {
  // Cleared before the lookups, so a missing graph or end node leaves an empty route and not an
  // old one.
  outList.clear();
  return graph && graph->HasNode(startPosition, startNode) && graph->HasNode(endPosition, endNode);
}

}  // namespace

bool AIMapGraphBehaviour::FindPath(const MapGraph* graph, std::vector<MapNode*>& outList, Vector2Int startPosition,
                                   Vector2Int endPosition, NodeWalkFlags walkMask, bool ignoreClimbable) {
  const MapManager* map = GlobalManagers::mapManager();
  const MapTransform* player = map ? map->playerTransform() : nullptr;
  return FindPath(graph, outList, startPosition, endPosition, walkMask, ignoreClimbable,
                  player ? player->rotationRounded() : 0.0f);
}

bool AIMapGraphBehaviour::FindPath(const MapGraph* graph, std::vector<MapNode*>& outList, Vector2Int startPosition,
                                   Vector2Int endPosition, NodeWalkFlags walkMask, bool ignoreClimbable,
                                   float playerRotation) {
  MapNode *startNode = nullptr, *endNode = nullptr;
  if (!FindEnds(graph, outList, startPosition, endPosition, startNode, endNode)) return false;
  // This follows the graph, not ignoreClimbable, which also switches diagonals off. The octile
  // estimate is then merely low: 34 instead of 40 for an offset of (3, 1).
  const bool octile = graph->stairNodeCount() > 0;
  const Vector2Int targetPosition = endNode->position();
  // The lambdas repeat the rules of TransversalNodeCost and HeuristicGridCost so they can be
  // inlined; a change to one must be made in the other. They skip the null checks because Search
  // gives its records a node.
  return Search(
      *graph, outList, startNode, endNode, walkMask, ignoreClimbable, playerRotation,
      [](const AIMapNode&, const AIMapNode& other, bool diagonal) {
        return (diagonal ? kDiagonalStep : kStraightStep) + 2 * std::max(0, other.mapNode->cost);
      },
      [octile, targetPosition](const AIMapNode&, const AIMapNode& node, bool) {
        return GridDistance(node.mapNode->position() - targetPosition, octile);
      });
}

bool AIMapGraphBehaviour::FindPath(const MapGraph* graph, std::vector<MapNode*>& outList, Vector2Int startPosition,
                                   Vector2Int endPosition, NodeWalkFlags walkMask, bool ignoreClimbable,
                                   float playerRotation, CostFunction stepCost, DistanceCostFunction heuristic) {
  MapNode *startNode = nullptr, *endNode = nullptr;
  // A null rule returns before Begin, so KnownNode still answers for the previous search.
  if (!stepCost || !heuristic || !FindEnds(graph, outList, startPosition, endPosition, startNode, endNode))
    return false;
  return Search(*graph, outList, startNode, endNode, walkMask, ignoreClimbable, playerRotation, stepCost, heuristic);
}
