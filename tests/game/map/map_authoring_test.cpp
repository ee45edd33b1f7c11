// The authored form of a face's map in scene data: rows of codes with a legend and the edges
// that differ, read into a graph; malformed data refuses the object with a message naming the
// file, the object and the row.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/game_object.h"
#include "engine/serialize/scene_io.h"
#include "game/map/map_graph_text.h"
#include "game/map/paper_side_map.h"

using engine::Vector2Int;

namespace {

// Reads one object carrying a PaperSideMap whose m_MapGraph is `graph` (YAML, indented by 6).
engine::GameObject* Read(const std::string& graph, std::string& error) {
  // The caller's text is appended right after the m_MapGraph key, so its six-space indent is what
  // nests it under that key. With four spaces the lines would become fields of the component
  // instead.
  const std::string yaml = "name: Face\ncomponents:\n  - type: Project.PaperSideMap\n    m_MapGraph:\n" + graph;
  YAML::Node node;
  // Text that is not YAML and data the object refuses both come back as null with the reason in
  // error, so callers need only one check.
  if (!engine::ParseYaml(yaml, "Scenes/Test.scene", node, error)) return nullptr;
  return engine::InstantiateNode(node, "Scenes/Test.scene", nullptr, nullptr, error);
}

}  // namespace

TEST(MapAuthoringTest, RowsLegendAndEdgesBecomeTheGraph) {
  std::string error;
  engine::GameObject* o = Read(
      "      origin: [1, 2]\n"
      "      legend:\n"
      "        \"^\": {axis: ForwardUp, cost: 2}\n"
      "        \"~\": {walk: None}\n"
      "        \"s\": {walk: Player|Pushable, surface: 3, climbable: true}\n"
      "      rows:\n"
      "        - \"#^.\"\n"
      "        - \"~s#\"\n"
      "      edges:\n"
      "        - {cell: [1, 2], direction: Up, walk: Draggable}\n"
      "        - {cell: [0, 2], direction: Right, walk: None}\n",
      error);
  // This must be fatal: the next line dereferences the object.
  ASSERT_NE(o, nullptr) << error;
  const MapGraph& g = o->GetComponent<PaperSideMap>()->graph();
  // The origin gives the corner (1, 2); two rows of three codes give the size 3 by 2.
  EXPECT_EQ(g.rect(), engine::RectInt(1, 2, 3, 2));
  EXPECT_EQ(g.nodeCount(), 5);  // '.' is no node
  EXPECT_FALSE(g.ContainsPosition({3, 3}));
  MapNode* n = nullptr;
  // Rows are listed from the top down while y grows upward. '^' is column 1 of the first of two
  // rows, so x = 1 + 1 = 2 and y = 2 + 1 = 3.
  ASSERT_TRUE(g.HasNode({2, 3}, n));  // the top row is the last y
  EXPECT_EQ(n->axis(), MapNodeAxis::ForwardUp);
  EXPECT_EQ(n->cost, 2);
  ASSERT_TRUE(g.HasNode({1, 2}, n));
  EXPECT_EQ(n->walkMask, NodeWalkFlags::None);
  ASSERT_TRUE(g.HasNode({2, 2}, n));
  EXPECT_EQ(n->walkMask, NodeWalkFlags::Player | NodeWalkFlags::Pushable);
  EXPECT_EQ(n->surfaceTypeID, 3);
  EXPECT_TRUE(n->isClimbable);
  // '#' has no legend entry here, yet it makes a node that everyone may walk on.
  ASSERT_TRUE(g.HasNode({3, 2}, n));
  EXPECT_EQ(n->walkMask, NodeWalkFlags::All);
  ASSERT_TRUE(g.containEdges());
  EXPECT_EQ(g.edgeCount(), 2);
  MapEdge* e = nullptr;
  ASSERT_TRUE(g.HasEdge(Vector2Int(1, 2), MapEdgeDirection::Up, e));
  EXPECT_EQ(e->walkMask, NodeWalkFlags::Draggable);
  // The edge was authored as the Right edge of (0, 2), a cell outside the rectangle. Asking for
  // the Left edge of (1, 2) finds the same border, because a Left lookup goes to the neighbour's
  // Right edge.
  ASSERT_TRUE(g.HasEdge(Vector2Int(1, 2), MapNodeDirection::Left, e));  // the left border of the rows
  EXPECT_EQ(e->walkMask, NodeWalkFlags::None);

  // Written back, the form reads into the same graph.
  engine::WriteContext wctx;
  const YAML::Node written = engine::Codec<MapGraph>::Write(g, wctx);
  MapGraph again;
  engine::ReadContext rctx;
  ASSERT_TRUE(engine::Codec<MapGraph>::Read(written, again, rctx, "m_MapGraph")) << YAML::Dump(written);
  EXPECT_EQ(again.rect(), g.rect());
  EXPECT_EQ(again.nodeCount(), g.nodeCount());
  // The second graph starts without edges enabled, so an equal count also shows that reading the
  // written form turned them on.
  EXPECT_EQ(again.edgeCount(), g.edgeCount());
  ASSERT_TRUE(again.HasNode({2, 2}, n));
  EXPECT_EQ(n->walkMask, NodeWalkFlags::Player | NodeWalkFlags::Pushable);
  // The graph reference and the first node and edge pointers belong to this object, so it goes
  // only after their last use.
  engine::DestroyImmediate(o);
}

// Each row holds one fault and a fragment of the message expected for it. Row, edge and column
// numbers count from 0: the '?' in "#?#" is at column 1 of rows[0].
TEST(MapAuthoringTest, MalformedDataNamesTheFileTheObjectAndTheRow) {
  struct Row {
    const char* what;
    const char* graph;
    const char* message;
  } rows[] = {
      {"short row", "      rows: [\"###\", \"##\"]\n",
       "field 'm_MapGraph.rows[1]': has 2 codes where the first row has 3"},
      {"unknown code", "      rows: [\"#?#\"]\n",
       "field 'm_MapGraph.rows[0]': code '?' at column 1 is not in the legend"},
      {"bad walk", "      legend: {x: {walk: Flying}}\n      rows: [x]\n", "field 'm_MapGraph.legend.x.walk'"},
      {"bad axis", "      legend: {x: {axis: Sideways}}\n      rows: [x]\n", "field 'm_MapGraph.legend.x.axis'"},
      {"unknown legend field", "      legend: {x: {colour: 1}}\n      rows: [x]\n", "unknown legend field"},
      {"long code", "      legend: {xy: {}}\n      rows: [x]\n", "code 'xy' is not one visible character"},
      {"no rows", "      legend: {}\n", "field 'm_MapGraph.rows'"},
      {"edge off the rows", "      rows: [\"##\"]\n      edges: [{cell: [5, 0], direction: Up}]\n",
       "field 'm_MapGraph.edges[0].cell': (5, 0) is not a cell border of the rows"},
      {"edge direction", "      rows: [\"##\"]\n      edges: [{cell: [0, 0], direction: Down}]\n",
       "field 'm_MapGraph.edges[0].direction': expected Up or Right"},
      {"unknown field", "      rows: [\"#\"]\n      colums: 3\n", "unknown map graph field"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string error;
    engine::GameObject* o = Read(r.graph, error);
    EXPECT_EQ(o, nullptr);
    // File and object are checked for every row, since the table's fragments cover only the field
    // and the fault.
    EXPECT_NE(error.find("Scenes/Test.scene"), std::string::npos) << error;
    EXPECT_NE(error.find("object 'Face'"), std::string::npos) << error;
    EXPECT_NE(error.find(r.message), std::string::npos) << error;
    // The null check above does not stop the test, so an object that was wrongly accepted is
    // destroyed before the next row.
    if (o) engine::DestroyImmediate(o);
  }
}
