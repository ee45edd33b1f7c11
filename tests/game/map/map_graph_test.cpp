// The dense node and edge tables: slots, ranges, lookups, enumeration order, copies.

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/log.h"
#include "game/map/map_graph.h"
#include "game/map/map_utils.h"

using engine::Vector2Int;

namespace {

MapGraph& Graph(MapGraph& g, engine::RectInt rect, bool edges) {
  if (edges) g.EnableEdges();
  g.Reset(rect);
  return g;
}

}  // namespace

TEST(MapGraphTest, SlotsAndRangesOfAGraphOffTheOrigin) {
  MapGraph g;
  Graph(g, {-2, 3, 4, 2}, true);
  // Cell (1, 4): (1 + 2) + (4 - 3) * 4 = slot 7; (4 + 1) * (2 + 1) * 2 = 30 edge slots.
  EXPECT_EQ(g.nodeTable().ReservedSize(), 8u);
  EXPECT_EQ(g.edgeTable().ReservedSize(), 30u);
  MapNode* n = g.GetOrCreateNode({1, 4});
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(g.nodeTable().At(3, 1), n);
  // The left border's Right edge (owned by the cell left of the rectangle) has a slot; the Up
  // edge of a cell above the rectangle does not.
  EXPECT_TRUE(g.edgeTable().InRange({{-3, 3}, MapEdgeDirection::Right}));
  EXPECT_FALSE(g.edgeTable().InRange({{-2, 5}, MapEdgeDirection::Up}));
  EXPECT_EQ(g.GetOrCreateEdge({-2, 5}, MapEdgeDirection::Up), nullptr);
  EXPECT_EQ(g.edgeCount(), 0);
}

TEST(MapGraphTest, OutOfRangeIsAnErrorAndANoOpNeverAWrite) {
  MapGraph g;
  Graph(g, {0, 0, 2, 2}, true);
  engine::LogCapture log;
  struct Row {
    const char* what;
    bool failed;
  } rows[] = {
      {"node indexer past the width", g.nodeTable().At(2, 0) == nullptr},
      {"node indexer below zero", g.nodeTable().At(0, -1) == nullptr},
      {"graph item outside", g.Item({5, 5}) == nullptr},
      {"edge indexer past the borders", g.edgeTable().At(3, 0, MapEdgeDirection::Up) == nullptr},
      {"node add outside", g.nodeTable().Add(std::make_unique<MapNode>(Vector2Int(2, 2), &g)) == nullptr},
      {"edge add outside",
       g.edgeTable().Add(std::make_unique<MapEdge>(Vector2Int(2, 0), MapEdgeDirection::Up, &g)) == nullptr},
  };
  for (const Row& r : rows) EXPECT_TRUE(r.failed) << r.what;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), std::size(rows));
  EXPECT_EQ(g.nodeCount(), 0);
  EXPECT_EQ(g.edgeCount(), 0);

  // Lookups outside answer "not there" without an error; adds to a taken slot are refused.
  log.Clear();
  MapNode* n = nullptr;
  EXPECT_FALSE(g.HasNode({-1, 0}, n));
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(g.GetOrCreateNode({2, 0}), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  ASSERT_NE(g.GetOrCreateNode({1, 1}), nullptr);
  EXPECT_EQ(g.nodeTable().Add(std::make_unique<MapNode>(Vector2Int(1, 1), &g)), nullptr);
  EXPECT_EQ(g.nodeCount(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  // A graph larger than a graph holds is refused and left empty.
  log.Clear();
  g.Reset({0, 0, 2000, 2000});
  EXPECT_EQ(g.sizeX(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST(MapGraphTest, RemoveEnumerateAndEdgesWithoutEdges) {
  MapGraph g;
  Graph(g, {0, 0, 2, 2}, false);
  g.GetOrCreateNode({0, 1});
  g.GetOrCreateNode({1, 0});
  std::vector<Vector2Int> order;
  for (MapNode* n : g.nodes()) order.push_back(n->position());
  EXPECT_EQ(order, (std::vector<Vector2Int>{{1, 0}, {0, 1}}));  // bottom row first
  EXPECT_TRUE(g.RemoveNodeAt({0, 0}));  // empty in-range slot
  EXPECT_EQ(g.nodeCount(), 2);
  EXPECT_FALSE(g.RemoveNodeAt({3, 0}));
  EXPECT_TRUE(g.RemoveNodeAt({1, 0}));
  EXPECT_EQ(g.nodeCount(), 1);
  // No edges in use: no lookup finds one, no edge is made.
  MapEdge* e = nullptr;
  EXPECT_EQ(g.GetOrCreateEdge({0, 0}, MapEdgeDirection::Up), nullptr);
  EXPECT_FALSE(g.HasEdge(Vector2Int(0, 0), MapNodeDirection::Up, e));
  EXPECT_FALSE(g.HasEdge(Vector2Int(0, 0), MapNodeDirection::None, e));
  EXPECT_EQ(g.ToString(), "Graph [e:0, n:1]");
}

TEST(MapGraphTest, ACopyOwnsItsOwnNodesAndEdges) {
  MapGraph source;
  Graph(source, {0, 0, 3, 3}, true);
  MapNode* n = source.GetOrCreateNode({1, 1});
  n->SetAxis(MapNodeAxis::ForwardUp);
  n->cost = 4;
  n->foldIndex = 2;  // fold state is not authored content: not copied
  source.GetOrCreateEdge({1, 1}, MapEdgeDirection::Right)->walkMask = NodeWalkFlags::None;

  MapGraph copy;
  copy.CopyContents(source);
  ASSERT_TRUE(copy.containEdges());
  EXPECT_EQ(copy.rect(), source.rect());
  MapNode* c = nullptr;
  ASSERT_TRUE(copy.HasNode({1, 1}, c));
  EXPECT_NE(c, n);
  EXPECT_EQ(c->graph(), &copy);
  EXPECT_EQ(c->axis(), MapNodeAxis::ForwardUp);
  EXPECT_EQ(c->cost, 4);
  EXPECT_EQ(c->foldIndex, -1);
  MapEdge *se = nullptr, *ce = nullptr;
  ASSERT_TRUE(source.HasEdge(Vector2Int(1, 1), MapNodeDirection::Right, se));
  ASSERT_TRUE(copy.HasEdge(Vector2Int(1, 1), MapNodeDirection::Right, ce));
  EXPECT_NE(ce, se);  // no edge is shared between two graphs
  EXPECT_EQ(ce->graph(), &copy);
  EXPECT_EQ(se->graph(), &source);
  EXPECT_EQ(ce->walkMask, NodeWalkFlags::None);

  // Copying again in place: the stored items take the source's content, the source stays whole,
  // and a node the source lacks keeps its last content.
  se->walkMask = NodeWalkFlags::Player;
  copy.GetOrCreateNode({2, 2})->walkMask = NodeWalkFlags::Pushable;
  copy.CopyContents(source);
  ASSERT_TRUE(copy.HasEdge(Vector2Int(2, 1), MapNodeDirection::Left, ce));  // the same border
  EXPECT_EQ(ce->walkMask, NodeWalkFlags::Player);
  EXPECT_EQ(copy.edgeCount(), 1);
  EXPECT_EQ(source.edgeCount(), 1);
  EXPECT_EQ(copy.Item({2, 2})->walkMask, NodeWalkFlags::Pushable);
  // Destroying the source leaves the copy whole.
  {
    MapGraph other;
    Graph(other, {0, 0, 3, 3}, true);
    other.GetOrCreateEdge({0, 0}, MapEdgeDirection::Up);
    copy.CopyContents(other);
  }
  EXPECT_EQ(copy.edgeCount(), 2);
  for (MapEdge* e : copy.edges()) EXPECT_EQ(e->graph(), &copy);
}

TEST(MapGraphTest, MovingNodesKeepsTheRectangleAndDropsWhatLeavesIt) {
  MapGraph g;
  Graph(g, {0, 0, 3, 1}, true);
  g.GetOrCreateNode({0, 0})->cost = 1;
  g.GetOrCreateNode({2, 0})->cost = 2;
  g.GetOrCreateEdge({0, 0}, MapEdgeDirection::Right)->walkMask = NodeWalkFlags::None;
  g.MoveNodesByOffset({1, 0});
  EXPECT_EQ(g.rect(), engine::RectInt(0, 0, 3, 1));
  EXPECT_EQ(g.nodeCount(), 1);
  EXPECT_EQ(g.Item({1, 0})->cost, 1);
  MapEdge* e = nullptr;
  ASSERT_TRUE(g.HasEdge(Vector2Int(1, 0), MapEdgeDirection::Right, e));
  EXPECT_EQ(e->walkMask, NodeWalkFlags::None);
}

TEST(MapGraphTest, EdgeKeysAndTheirHash) {
  EXPECT_EQ(MapUtils::GetEdgeKey({2, 3}, MapNodeDirection::Down), (MapEdge::EdgeKey{{2, 2}, MapEdgeDirection::Up}));
  EXPECT_EQ(MapUtils::GetEdgeKey({2, 3}, MapNodeDirection::Left), (MapEdge::EdgeKey{{1, 3}, MapEdgeDirection::Right}));
  EXPECT_THROW(MapUtils::GetEdgeKey({0, 0}, MapNodeDirection::None), std::invalid_argument);
  // (d << 28) ^ (d >> 4) ^ (y << 4) ^ (y >> 28) ^ x
  EXPECT_EQ((MapEdge::EdgeKey{{5, 7}, MapEdgeDirection::Right}.Hash()), (1 << 28) ^ (7 << 4) ^ 5);
  EXPECT_EQ((MapEdge::EdgeKey{{0, -1}, MapEdgeDirection::Up}.Hash()), int32_t(0xFFFFFFF0u) ^ -1);
}
