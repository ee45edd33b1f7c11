// The grid path search: shortest routes on open grids, mazes, with costs and stairs; the axis,
// climb and edge rules; the closest-node fallback; the open set's order on ties.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "game/map/ai_map_graph_behaviour.h"
#include "game/map/binary_heap.h"
#include "game/map/map_graph.h"

using engine::Vector2Int;

namespace {

// Rows from the top down: '#' walkable, 'x' no node, 'w' a node no one walks, 'H' Horizontal,
// 'c' climbable, 'u' ForwardUp, 'b' BackUp, '9' cost 30.
std::unique_ptr<MapGraph> Grid(const std::vector<std::string>& rows) {
  auto g = std::make_unique<MapGraph>();
  const int h = int(rows.size()), w = int(rows[0].size());
  g->Reset({0, 0, w, h});
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      const char c = rows[size_t(r)][size_t(x)];
      if (c == 'x') continue;
      MapNode* n = g->GetOrCreateNode({x, h - 1 - r});
      n->isOutsidePaper = false;
      if (c == 'w') n->walkMask = NodeWalkFlags::None;
      if (c == 'H') n->SetAxis(MapNodeAxis::Horizontal);
      if (c == 'c') n->isClimbable = true;
      if (c == 'u') n->SetAxis(MapNodeAxis::ForwardUp);
      if (c == 'b') n->SetAxis(MapNodeAxis::BackUp);
      if (c == '9') n->cost = 30;
    }
  return g;
}

std::vector<Vector2Int> Path(const MapGraph& g, Vector2Int from, Vector2Int to, bool* found = nullptr,
                             float rotation = 0) {
  std::vector<MapNode*> nodes;
  const bool ok = AIMapGraphBehaviour::FindPath(&g, nodes, from, to, NodeWalkFlags::Player, false, rotation);
  if (found) *found = ok;
  std::vector<Vector2Int> out;
  for (MapNode* n : nodes) out.push_back(n->position());
  return out;
}

// The fewest straight steps between two cells over walkable nodes (a breadth-first reference).
int StepsByBreadthFirst(const MapGraph& g, Vector2Int from, Vector2Int to) {
  std::vector<int> dist(size_t(g.sizeX() * g.sizeY()), -1);
  auto at = [&](Vector2Int p) -> int& { return dist[size_t(p.x + p.y * g.sizeX())]; };
  std::deque<Vector2Int> q{from};
  at(from) = 0;
  const Vector2Int steps[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  while (!q.empty()) {
    const Vector2Int p = q.front();
    q.pop_front();
    if (p == to) return at(p);
    for (Vector2Int s : steps) {
      MapNode* n;
      if (g.HasNode(p + s, n) && n->IsMaskWalkable(NodeWalkFlags::Player) && at(p + s) < 0) {
        at(p + s) = at(p) + 1;
        q.push_back(p + s);
      }
    }
  }
  return -1;
}

void ExpectConnected(const std::vector<Vector2Int>& path, Vector2Int from) {
  Vector2Int prev = from;
  for (Vector2Int p : path) {
    const Vector2Int d = p - prev;
    EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1) << "a jump to " << p.x << ", " << p.y;
    prev = p;
  }
}

}  // namespace

TEST(PathFindingTest, RoutesAreShortestOnOpenGridsAndMazes) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Vector2Int from, to;
  } cases[] = {
      {"open grid", {"########", "########", "########", "########", "########", "########"}, {0, 0}, {7, 5}},
      // A pocket that opens toward the target: a search led by distance alone walks into it and
      // comes out with a longer route.
      {"pocket facing the target",
       {"##########", "#wwwwwww##", "#######w##", "#######w##", "#######w##", "#wwwwwww##", "##########"},
       {2, 3},
       {9, 3}},
      {"maze",
       {"#w######w#", "#w#ww#w#w#", "#w#w##w#w#", "#w#w#ww#w#", "###w#####w", "ww#w#wwww#", "#########w", "#wwwwwww##"},
       {0, 7},
       {9, 0}},
      {"spiral",
       {"#########", "#wwwwwww#", "#w#####w#", "#w#www#w#", "#w#w#w#w#", "#w#w###w#", "#w#wwwww#", "#w#######",
        "#wwwwwwww"},
       {4, 4},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = Grid(c.rows);
    bool found = false;
    const std::vector<Vector2Int> path = Path(*g, c.from, c.to, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(int(path.size()), StepsByBreadthFirst(*g, c.from, c.to));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), c.to);
    EXPECT_NE(path.front(), c.from);  // the start is not in the route
    ExpectConnected(path, c.from);
  }
}

TEST(PathFindingTest, CostlyCellsAreWalkedAroundWhenTheDetourIsCheaper) {
  // A row of cost 30 cells between start and target: the route goes round it (a costly cell
  // adds 60 to a step of 10), and through one only when there is no other way.
  auto g = Grid({"#####", "#999#", "#####"});
  EXPECT_EQ(Path(*g, {2, 0}, {2, 2}).size(), 6u);  // round: 60, not 70 + 10
  auto wall = Grid({"wwwww", "ww9ww", "#####"});
  EXPECT_EQ(Path(*wall, {2, 0}, {2, 1}), (std::vector<Vector2Int>{{2, 1}}));
}

TEST(PathFindingTest, StairsAreClimbedDiagonallyWhenThatIsShorter) {
  // Ground row y 0; the upper row y 1 is reached by the ForwardUp stair at (3, 1), entered by an
  // UpRight step; walking on to the end of the ground and up costs more.
  auto g = Grid({"wwwu###", "#######"});
  bool found = false;
  EXPECT_EQ(Path(*g, {0, 0}, {5, 1}, &found), (std::vector<Vector2Int>{{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_TRUE(found);
  // Down the stair: DownLeft out of it.
  EXPECT_EQ(Path(*g, {5, 1}, {0, 0}), (std::vector<Vector2Int>{{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}));
  // A BackUp stair mirrors it: entered UpLeft, left DownRight or by a Left step.
  auto back = Grid({"###bwww", "#######"});
  EXPECT_EQ(Path(*back, {6, 0}, {0, 1}), (std::vector<Vector2Int>{{5, 0}, {4, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}));
}

TEST(PathFindingTest, AxisClimbAndEdgeRules) {
  // A Horizontal node is never entered by a straight step: the route goes round it.
  auto h = Grid({"###", "#H#", "###"});
  EXPECT_EQ(Path(*h, {1, 0}, {1, 2}).size(), 4u);
  // A climbable column is entered from the ground only at right angles to the player's facing:
  // Up and Down at rotation 0, Left and Right at a quarter turn.
  auto climb = Grid({"c#", "c#", "##"});
  bool found = false;
  EXPECT_EQ(Path(*climb, {0, 0}, {0, 2}, &found), (std::vector<Vector2Int>{{0, 1}, {0, 2}}));
  EXPECT_TRUE(found);
  Path(*climb, {1, 1}, {0, 1}, &found);  // a Left step into the column at rotation 0
  EXPECT_TRUE(found);  // reached round by (1, 0), (0, 0) and up
  EXPECT_EQ(Path(*climb, {1, 1}, {0, 1}).size(), 3u);
  EXPECT_EQ(Path(*climb, {1, 1}, {0, 1}, &found, engine::Mathf::kPi / 2).size(), 1u);
  // An edge that refuses the mask refuses the step across it both ways.
  auto e = Grid({"##", "##"});
  e->EnableEdges();
  e->edgeTable().Clear();
  e->GetOrCreateEdge({0, 0}, MapEdgeDirection::Up)->walkMask = NodeWalkFlags::Pushable;
  EXPECT_EQ(Path(*e, {0, 0}, {0, 1}).size(), 3u);
  EXPECT_EQ(Path(*e, {0, 1}, {0, 0}).size(), 3u);
}

TEST(PathFindingTest, AnUnreachableTargetGivesTheRouteToTheClosestNode) {
  // The target behind a wall: the route ends at the reachable cell nearest to it.
  auto g = Grid({"###w#", "###w#", "###w#"});
  bool found = true;
  EXPECT_EQ(Path(*g, {0, 1}, {4, 1}, &found), (std::vector<Vector2Int>{{1, 1}, {2, 1}}));
  EXPECT_FALSE(found);
  // A start that is itself the closest gives an empty route.
  auto pocket = Grid({"#w#"});
  EXPECT_TRUE(Path(*pocket, {0, 0}, {2, 0}, &found).empty());
  EXPECT_FALSE(found);
  // Start equal to target, or a cell without a node: false and empty.
  EXPECT_TRUE(Path(*g, {1, 1}, {1, 1}, &found).empty());
  EXPECT_FALSE(found);
  auto holes = Grid({"#x#"});
  EXPECT_TRUE(Path(*holes, {0, 0}, {1, 0}, &found).empty());
  EXPECT_FALSE(found);
  std::vector<MapNode*> out{nullptr};
  EXPECT_FALSE(AIMapGraphBehaviour::FindPath(nullptr, out, {0, 0}, {1, 0}, NodeWalkFlags::Player, false, 0));
  EXPECT_TRUE(out.empty());
}

TEST(PathFindingTest, TheOpenSetPopsTheBestFirstAndKeepsTheOrderOfTies) {
  struct Value {
    int v = 0, tag = 0;
    int CompareTo(const Value& o) const { return v == o.v ? 0 : (v > o.v ? 1 : -1); }
    bool Equals(const Value& o) const { return tag == o.tag; }
  };
  BinaryHeap<Value> heap(3);
  heap.Push({5, 0});
  heap.Push({3, 1});
  heap.Push({9, 2});
  EXPECT_EQ(heap.PopFirst().v, 9);
  EXPECT_EQ(heap.PopFirst().v, 5);
  EXPECT_EQ(heap.PopFirst().v, 3);
  // Equal values: the first pushed stays on top.
  heap.Push({4, 10});
  heap.Push({4, 11});
  EXPECT_EQ(heap.PopFirst().tag, 10);
  heap.PopFirst();
  // A record with the lower F is better; on equal F the lower H.
  AIMapNode a, b;
  a.GCost = 10, a.HCost = 20;
  b.GCost = 20, b.HCost = 10;
  EXPECT_GT(b.CompareTo(a), 0);
  b.GCost = 30;
  EXPECT_GT(a.CompareTo(b), 0);
}

namespace {

// The route's cost by the game's step rule (stair diagonals are the steps that move both ways).
int RouteCost(const std::vector<MapNode*>& route, Vector2Int from) {
  int cost = 0;
  Vector2Int prev = from;
  for (MapNode* n : route) {
    const Vector2Int d = n->position() - prev;
    const bool diagonal = d.x != 0 && d.y != 0;
    cost +=
        (diagonal ? AIMapGraphBehaviour::kDiagonalStep : AIMapGraphBehaviour::kStraightStep) + 2 * std::max(0, n->cost);
    prev = n->position();
  }
  return cost;
}

int NoHeuristic(const AIMapNode&, const AIMapNode&, bool) { return 0; }

}  // namespace

TEST(PathFindingTest, TheHeuristicFitsTheGraphAndRoutesStayShortest) {
  // Without a stair node there is no diagonal step: the Manhattan distance is exact on an open
  // grid, so corner to corner the search closes little more than the route itself.
  auto open = Grid(std::vector<std::string>(24, std::string(24, '#')));
  std::vector<MapNode*> route;
  ASSERT_TRUE(AIMapGraphBehaviour::FindPath(open.get(), route, {0, 0}, {23, 23}, NodeWalkFlags::Player, false, 0));
  int closed = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if (const AIMapNode* r = AIMapGraphBehaviour::KnownNode({x, y}); r && r->visited) ++closed;
  EXPECT_EQ(route.size(), 46u);
  EXPECT_LE(closed, 2 * 46);
  // The graph counts its stair nodes as they come and go: one stair brings the octile distance.
  EXPECT_EQ(open->stairNodeCount(), 0);
  MapNode* n = open->Item({5, 5});
  n->SetAxis(MapNodeAxis::ForwardUp);
  EXPECT_EQ(open->stairNodeCount(), 1);
  MapGraph copy;
  copy.CopyContents(*open);
  EXPECT_EQ(copy.stairNodeCount(), 1);
  n->SetAxis(MapNodeAxis::BackUp);
  EXPECT_EQ(open->stairNodeCount(), 1);
  open->RemoveNodeAt({5, 5});
  EXPECT_EQ(open->stairNodeCount(), 0);
  copy.MoveNodesByOffset({1, 1});
  EXPECT_EQ(copy.stairNodeCount(), 1);
  copy.Reset(copy.rect());
  EXPECT_EQ(copy.stairNodeCount(), 0);

  // Over a table of grids with walls, costly cells and stairs, every route costs what an
  // uninformed search (no heuristic) finds: the heuristic never overestimates.
  const std::vector<std::vector<std::string>> grids = {
      {"##########", "#wwwww#w##", "#9999#####", "###w###w##", "##u###b###", "##########"},
      {"wwwu######", "#####9####", "##w#####u#", "##########"},
      {"#w#w#w#w#w", "##########", "w#w#w#w#w#", "##b####u##", "####9#####"},
      {"##########", "##########", "##########", "##########"},
  };
  for (size_t i = 0; i < grids.size(); ++i) {
    SCOPED_TRACE(i);
    auto g = Grid(grids[i]);
    const int w = g->sizeX(), h = g->sizeY();
    for (Vector2Int from : {Vector2Int(0, 0), Vector2Int(w - 1, h - 1), Vector2Int(w / 2, 0)})
      for (Vector2Int to : {Vector2Int(w - 1, 0), Vector2Int(0, h - 1), Vector2Int(w - 2, h - 2)}) {
        std::vector<MapNode*> informed, reference;
        const bool a = AIMapGraphBehaviour::FindPath(g.get(), informed, from, to, NodeWalkFlags::Player, false, 0);
        const bool b = AIMapGraphBehaviour::FindPath(g.get(), reference, from, to, NodeWalkFlags::Player, false, 0,
                                                     &AIMapGraphBehaviour::TransversalNodeCost, &NoHeuristic);
        EXPECT_EQ(a, b);
        if (a && b) {
          EXPECT_EQ(RouteCost(informed, from), RouteCost(reference, from));
        }
      }
  }
}
