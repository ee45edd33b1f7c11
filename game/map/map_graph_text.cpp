/*
 * Converts a MapGraph to and from a YAML map of one-character node codes in rows, a legend for
 * those codes, the origin of the bottom-left cell and a list of edges. Read gathers everything
 * into local tables, reporting as many errors as it can, and fills the graph only when nothing
 * failed; a null node just empties the graph. Write walks the cells in the same row order and
 * hands out codes as it meets new contents. Only authored content is carried, not fold or actor
 * state.
 */
#include "game/map/map_graph_text.h"

#include <map>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"

using engine::Format;
using engine::ReadContext;
using engine::Vector2Int;

namespace {

// Both codes work without a legend. A legend entry for either one replaces its built-in meaning.
constexpr char kNoNode = '.';
constexpr char kDefaultNode = '#';

// Fields an entry omits keep these values, and Write leaves out fields equal to them, so the two
// sides have to agree on the defaults.
struct Legend {
  bool hasNode = true;
  MapNodeAxis axis = MapNodeAxis::HorizontalNVertical;
  NodeWalkFlags walk = NodeWalkFlags::All;
  bool climbable = false;
  int32_t cost = 0;
  uint8_t surface = 0;
};

// An entry with no value is accepted as a default node. A bad field is reported and reading goes
// on to the next one, so one pass can show several mistakes; an unreadable key stops it.
bool ReadLegend(const YAML::Node& n, Legend& out, ReadContext& ctx, const std::string& f) {
  if (n.IsNull()) return true;
  if (!n.IsMap()) {
    ctx.Error(f, "expected a map of walk, axis, climbable, cost and surface");
    return false;
  }
  bool ok = true;
  for (const auto& kv : n) {
    std::string key;
    if (!engine::ReadKey(kv.first, key, ctx, f)) return false;
    const std::string kf = f + "." + key;
    if (key == "walk") {
      std::string text;
      if (!engine::ReadScalar(kv.second, text) || !ParseNodeWalkFlags(text, out.walk)) {
        ctx.Error(kf, "expected All, None or walk flags joined by '|' (Player, Pushable, Draggable)");
        ok = false;
      }
    } else if (key == "axis") {
      std::string text;
      if (!engine::ReadScalar(kv.second, text) || !ParseMapNodeAxis(text, out.axis)) {
        ctx.Error(kf,
                  "expected a node axis (HorizontalNVertical, Horizontal, Vertical, ForwardUp, BackRight, "
                  "ForwardDown, BackLeft, BackUp, ForwardRight, BackDown, ForwardLeft)");
        ok = false;
      }
    } else if (key == "climbable") {
      ok &= engine::Codec<bool>::Read(kv.second, out.climbable, ctx, kf);
    } else if (key == "cost") {
      ok &= engine::Codec<int32_t>::Read(kv.second, out.cost, ctx, kf);
    } else if (key == "surface") {
      ok &= engine::Codec<uint8_t>::Read(kv.second, out.surface, ctx, kf);
    } else {
      ctx.Error(kf, "unknown legend field (walk, axis, climbable, cost, surface)");
      ok = false;
    }
  }
  return ok;
}

}  // namespace

namespace engine {

bool Codec<MapGraph>::Read(const YAML::Node& n, MapGraph& graph, ReadContext& ctx, const std::string& f) {
  if (n.IsNull()) {
    graph.Reset({});
    return true;
  }
  if (!n.IsMap()) {
    ctx.Error(f, "expected a map with rows, and optionally origin, legend and edges");
    return false;
  }
  // Field names are checked before any content, so a misspelt optional field is an error instead
  // of being silently ignored.
  for (const auto& kv : n) {
    std::string key;
    if (!ReadKey(kv.first, key, ctx, f)) return false;
    if (key != "origin" && key != "legend" && key != "rows" && key != "edges") {
      ctx.Error(f + "." + key, "unknown map graph field (origin, legend, rows, edges)");
      return false;
    }
  }
  bool ok = true;
  Vector2Int origin;
  if (n["origin"]) ok &= Codec<Vector2Int>::Read(n["origin"], origin, ctx, f + ".origin");

  std::map<char, Legend> legend;
  legend[kNoNode].hasNode = false;
  legend[kDefaultNode] = Legend{};
  if (const YAML::Node l = n["legend"]) {
    if (!l.IsMap()) {
      ctx.Error(f + ".legend", "expected a map from one-character codes to node fields");
      return false;
    }
    for (const auto& kv : l) {
      std::string code;
      if (!ReadKey(kv.first, code, ctx, f + ".legend")) return false;
      // The size is in bytes, so a character that takes several bytes in UTF-8 is refused too.
      if (code.size() != 1 || code[0] == ' ') {
        ctx.Error(f + ".legend", Format("code '{0}' is not one visible character", code));
        ok = false;
        continue;
      }
      Legend entry;
      ok &= ReadLegend(kv.second, entry, ctx, f + ".legend." + code);
      // Stored even when reading it failed, so rows using the code do not add misleading "not in
      // the legend" errors.
      legend[code[0]] = entry;
    }
  }

  std::vector<std::string> rows;
  const YAML::Node r = n["rows"];
  if (!r || !r.IsSequence()) {
    ctx.Error(f + ".rows", "expected a list of rows of node codes, the top row first");
    return false;
  }
  for (size_t i = 0; i < r.size(); ++i) {
    std::string row;
    if (!ReadScalar(r[i], row)) {
      ctx.Error(Format("{0}.rows[{1}]", f, i), "expected a text of node codes");
      ok = false;
      // A failed row stays in the list as empty text, which keeps later row indices in step with
      // the document.
      row.clear();
    }
    rows.push_back(row);
  }
  const int32_t height = int32_t(rows.size());
  // The first row sets the width for all; the loop below reports rows that differ.
  const int32_t width = rows.empty() ? 0 : int32_t(rows[0].size());
  // Checked here so that the Reset further down cannot refuse the size and leave an empty graph
  // behind a successful read.
  if (int64_t(width) * height > MapGraph::kMaxCells) {
    ctx.Error(f + ".rows",
              Format("{0} x {1} cells is more than a graph holds ({2})", width, height, MapGraph::kMaxCells));
    return false;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string rf = Format("{0}.rows[{1}]", f, i);
    if (int32_t(rows[i].size()) != width) {
      ctx.Error(rf, Format("has {0} codes where the first row has {1}", rows[i].size(), width));
      ok = false;
      continue;
    }
    for (size_t c = 0; c < rows[i].size(); ++c)
      if (!legend.count(rows[i][c])) {
        ctx.Error(rf, Format("code '{0}' at column {1} is not in the legend", std::string(1, rows[i][c]), c));
        ok = false;
      }
  }

  // Edges wait in this list until the whole document is accepted. A missing walk leaves the flags
  // at All.
  struct EdgeRow {
    MapEdge::EdgeKey key;
    NodeWalkFlags walk = NodeWalkFlags::All;
  };
  std::vector<EdgeRow> edges;
  if (const YAML::Node e = n["edges"]; e && !e.IsNull()) {
    if (!e.IsSequence()) {
      ctx.Error(f + ".edges", "expected a list of {cell, direction, walk}");
      return false;
    }
    const engine::RectInt cells(origin.x, origin.y, width, height);
    for (size_t i = 0; i < e.size(); ++i) {
      const std::string ef = Format("{0}.edges[{1}]", f, i);
      const YAML::Node item = e[i];
      EdgeRow row;
      std::string dir, walk;
      if (!item.IsMap() || !item["cell"] || !item["direction"] ||
          !Codec<Vector2Int>::Read(item["cell"], row.key.position, ctx, ef + ".cell")) {
        // Only a wrong shape is reported here; a cell that fails to parse is left to its codec,
        // which received the context and path.
        if (!item.IsMap() || !item["cell"] || !item["direction"])
          ctx.Error(ef, "expected {cell: [x, y], direction: Up or Right, walk: ...}");
        ok = false;
        continue;
      }
      if (!ReadScalar(item["direction"], dir) || !ParseMapEdgeDirection(dir, row.key.direction)) {
        ctx.Error(ef + ".direction", "expected Up or Right");
        ok = false;
        continue;
      }
      if (item["walk"] && (!ReadScalar(item["walk"], walk) || !ParseNodeWalkFlags(walk, row.walk))) {
        ctx.Error(ef + ".walk", "expected All, None or walk flags joined by '|'");
        ok = false;
        continue;
      }
      // An edge belongs to a border of the graph's cells: its owner is a cell, or the cell just
      // left of or below the rectangle.
      const Vector2Int p = row.key.position;
      // The same range MapEdgeTable::Slot accepts. With origin (0, 0) and 3 x 2 cells, x runs from
      // -1 to 2 and y from -1 to 1.
      const bool owned = p.x >= cells.xMin() - 1 && p.x < cells.xMax() && p.y >= cells.yMin() - 1 && p.y < cells.yMax();
      if (!owned) {
        ctx.Error(ef + ".cell", Format("({0}, {1}) is not a cell border of the rows", p.x, p.y));
        ok = false;
        continue;
      }
      edges.push_back(row);
    }
  }
  // The graph is still untouched at this point, so a failed read leaves its previous content in
  // place.
  if (!ok) return false;

  graph.Reset({origin.x, origin.y, width, height});
  if (!edges.empty()) {
    graph.EnableEdges();
    // Reset skips the edge table while edges are off. On a graph that had none, leaving out this
    // second call would give GetOrCreateEdge no slots, and the edges would be lost.
    graph.Reset({origin.x, origin.y, width, height});
  }
  for (int32_t i = 0; i < height; ++i) {
    // Rows are listed top first while y grows upward: with origin.y 0 and height 3, row 0 is y 2
    // and row 2 is y 0.
    const int32_t y = origin.y + height - 1 - i;
    for (int32_t x = 0; x < width; ++x) {
      // Each code was checked against the legend above, so this lookup does not insert a new
      // entry.
      const Legend& l = legend[rows[size_t(i)][size_t(x)]];
      if (!l.hasNode) continue;
      // Not null: the graph was just reset to exactly this rectangle, whose size passed the limit.
      MapNode* node = graph.GetOrCreateNode({origin.x + x, y});
      node->SetAxis(l.axis);
      node->walkMask = l.walk;
      node->isClimbable = l.climbable;
      node->cost = l.cost;
      node->surfaceTypeID = l.surface;
    }
  }
  // When two entries name the same border, the later one wins, since the second call returns the
  // stored edge.
  for (const EdgeRow& e : edges)
    if (MapEdge* edge = graph.GetOrCreateEdge(e.key.position, e.key.direction)) edge->walkMask = e.walk;
  return true;
}

YAML::Node Codec<MapGraph>::Write(const MapGraph& graph, WriteContext&) {
  YAML::Node n(YAML::NodeType::Map);
  YAML::Node origin(YAML::NodeType::Sequence);
  origin.SetStyle(YAML::EmitterStyle::Flow);
  origin.push_back(graph.minX());
  origin.push_back(graph.minY());
  n["origin"] = origin;
  // One code per distinct authored content, '#' for the default one.
  struct Content {
    MapNodeAxis axis;
    NodeWalkFlags walk;
    bool climbable;
    int32_t cost;
    uint8_t surface;
    bool operator==(const Content&) const = default;
  };
  // Filled in order of first appearance, from the top row down and left to right, so the same
  // content yields the same codes.
  std::vector<std::pair<char, Content>> codes;
  const Content kDefault{MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All, false, 0, 0};
  static constexpr const char* kCodes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  auto codeOf = [&](const MapNode& node) -> char {
    const Content c{node.axis(), node.walkMask, node.isClimbable, node.cost, node.surfaceTypeID};
    if (c == kDefault) return kDefaultNode;
    for (const auto& [code, content] : codes)
      if (content == c) return code;
    // Codes run out after 62 kinds. The 63rd logs the error and adds a filler entry, making the
    // size 63, so later kinds take the quiet return below and the error appears once. The filler
    // also puts '#' in the legend with no fields, which reads back as the default node.
    if (codes.size() == 62) {
      engine::Log::Error("Map graph has more than 62 kinds of node: the rest are written as default nodes");
      codes.push_back({kDefaultNode, kDefault});
    }
    if (codes.size() > 62) return kDefaultNode;
    codes.push_back({kCodes[codes.size()], c});
    return codes.back().first;
  };
  YAML::Node rows(YAML::NodeType::Sequence);
  // Starts at the highest y, matching the top-first order Read expects.
  for (int32_t y = graph.minY() + graph.sizeY() - 1; y >= graph.minY(); --y) {
    std::string row;
    for (int32_t x = graph.minX(); x < graph.minX() + graph.sizeX(); ++x) {
      MapNode* node;
      row += graph.HasNode({x, y}, node) ? codeOf(*node) : kNoNode;
    }
    rows.push_back(row);
  }
  // A graph holding only default nodes and gaps needs no legend, as Read knows both codes already.
  if (!codes.empty()) {
    YAML::Node legend(YAML::NodeType::Map);
    for (const auto& [code, c] : codes) {
      YAML::Node entry(YAML::NodeType::Map);
      entry.SetStyle(YAML::EmitterStyle::Flow);
      if (c.walk != NodeWalkFlags::All) entry["walk"] = WalkFlagsText(c.walk);
      if (c.axis != MapNodeAxis::HorizontalNVertical) entry["axis"] = ToString(c.axis);
      if (c.climbable) entry["climbable"] = true;
      if (c.cost) entry["cost"] = c.cost;
      // Widened because uint8_t is a character type, which streams print as a letter: 65 would
      // come out as A.
      if (c.surface) entry["surface"] = int32_t(c.surface);
      legend[std::string(1, code)] = entry;
    }
    n["legend"] = legend;
  }
  n["rows"] = rows;
  if (graph.containEdges()) {
    YAML::Node edges(YAML::NodeType::Sequence);
    for (MapEdge* e : graph.edges()) {
      // An entry with All would only repeat the reader's default, so just the restricted edges are
      // listed.
      if (e->walkMask == NodeWalkFlags::All) continue;
      YAML::Node entry(YAML::NodeType::Map);
      entry.SetStyle(YAML::EmitterStyle::Flow);
      YAML::Node cell(YAML::NodeType::Sequence);
      cell.push_back(e->edgeKey().position.x);
      cell.push_back(e->edgeKey().position.y);
      entry["cell"] = cell;
      entry["direction"] = e->edgeKey().direction == MapEdgeDirection::Up ? "Up" : "Right";
      entry["walk"] = WalkFlagsText(e->walkMask);
      edges.push_back(entry);
    }
    n["edges"] = edges;
  }
  return n;
}

}  // namespace engine
