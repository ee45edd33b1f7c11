/*
 * Stores a map graph in dense tables that own its nodes and edges, and copies or shifts whole
 * graphs. MapGraph::Reset sets the rectangle and then sizes the tables, which read their
 * dimensions back from the graph. Additions pass through one slot check that refuses out-of-range
 * and taken slots. Nodes keep their graph's stair count in step when their axis changes, when a
 * table adopts them and when they are destroyed.
 */
#include "game/map/map_graph.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/map/map_utils.h"

using engine::Log;
using engine::Vector2Int;

// ---- MapNode and MapEdge ---------------------------------------------------------------------

MapNode::MapNode(const MapNode& other, MapGraph* graph) : m_Position(other.m_Position), m_GraphReference(graph) {
  // The graph pointer is already set and the axis still has its default, so SetAxis inside
  // Override counts a copied stair exactly once.
  Override(other);
}

// Also covers a node that Add has adopted but could not store: its count is taken back as it is
// dropped. The graph must still be alive here.
MapNode::~MapNode() { CountStair(m_GraphReference, -1); }

// A null graph is accepted, so a node without a graph is simply not counted.
void MapNode::CountStair(MapGraph* graph, int change) const {
  if (graph && (m_Axis == MapNodeAxis::ForwardUp || m_Axis == MapNodeAxis::BackUp)) graph->m_StairNodeCount += change;
}

void MapNode::SetAxis(MapNodeAxis axis) {
  // The old axis is counted out before the new one is counted in: Vertical to ForwardUp changes
  // the total by +1, ForwardUp to BackUp by 0.
  CountStair(m_GraphReference, -1);
  m_Axis = axis;
  CountStair(m_GraphReference, 1);
}

void MapNode::Override(const MapNode& other) {
  // Goes through the setter because a plain assignment to m_Axis would leave the stair count
  // stale.
  SetAxis(other.m_Axis);
  walkMask = other.walkMask;
  isClimbable = other.isClimbable;
  cost = other.cost;
  surfaceTypeID = other.surfaceTypeID;
}

void MapNode::OverrideAsDefault() {
  SetAxis(MapNodeAxis::HorizontalNVertical);
  walkMask = NodeWalkFlags::All;
  isClimbable = false;
  cost = 0;
  surfaceTypeID = 0;
}

void MapNode::Reset() {
  OverrideAsDefault();
  isWalkable = false;
  isOutsidePaper = true;
  isFoldBlocked = false;
  foldIndex = -1;
  hasActorBlocker = false;
}

std::string MapNode::ToString() const { return engine::Format("Node [{0}]", reinterpret_cast<uintptr_t>(this)); }

MapEdge::MapEdge(const MapEdge& other, MapGraph* graph) : m_EdgeKey(other.m_EdgeKey), m_GraphReference(graph) {
  walkMask = other.walkMask;
}

std::string MapEdge::ToString() const { return engine::Format("Edge [{0}]", reinterpret_cast<uintptr_t>(this)); }

int32_t MapEdge::EdgeKey::Hash() const {
  const int32_t d = int32_t(direction), x = position.x, y = position.y;
  // Shifts on the unsigned form: the left shifts wrap instead of overflowing; >> stays arithmetic.
  auto shl = [](int32_t v, int s) { return int32_t(uint32_t(v) << s); };
  // For direction value 0, (3, 2) gives 32 ^ 3 = 35 and (0, -1) gives -16 ^ -1 = 15. Different
  // keys can collide: (19, 2) and (3, 3) both give 51, so equality has to settle a match.
  return shl(d, 28) ^ (d >> 4) ^ shl(y, 4) ^ (y >> 28) ^ x;
}

namespace {
// Stores an item in its slot: out of range or a taken slot is reported and the item dropped.
// `what` names the item, only when something is reported.
template <class T, class What>
T* StoreInSlot(std::vector<std::unique_ptr<T>>& slots, int64_t slot, std::unique_ptr<T> item, int& count, What what) {
  // Slot functions return -1 for out of range. On either refusal the item is destroyed on return
  // and the count stays as it was.
  if (slot < 0) {
    Log::Error("Map {0} lies outside the graph's rectangle: not added", what());
    return nullptr;
  }
  if (slots[size_t(slot)]) {
    Log::Error("Map {0} is already in the graph: not added", what());
    return nullptr;
  }
  slots[size_t(slot)] = std::move(item);
  ++count;
  return slots[size_t(slot)].get();
}
// Copies the authored content of every filled slot of `other` into the same slot here, adding a
// copy where the slot is empty; tables of another layout go item by item through `override`.
template <class T, class Override, class AddCopy>
void OverrideSlots(std::vector<std::unique_ptr<T>>& mine, const std::vector<std::unique_ptr<T>>& other,
                   Override override, AddCopy addCopy) {
  // Equal sizes do not prove equal layouts: 2 x 3 and 3 x 2 cells both take 6 slots. The
  // slot-by-slot path relies on matching rectangles, which CopyContents compares beforehand.
  if (other.size() != mine.size()) {
    for (const auto& item : other)
      if (item) override(*item);
    return;
  }
  for (size_t i = 0; i < mine.size(); ++i) {
    const T* from = other[i].get();
    // An empty source slot leaves the item stored here untouched; nothing is removed.
    if (!from) continue;
    if (T* to = mine[i].get())
      to->Override(*from);
    else
      addCopy(*from);
  }
}
}  // namespace

// ---- MapNodeTable ----------------------------------------------------------------------------

MapNode* MapNodeTable::At(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_MapGraph->sizeX() || y >= m_MapGraph->sizeY()) {
    Log::Error("Map node index ({0}, {1}) is outside the graph's {2} x {3} cells", x, y, m_MapGraph->sizeX(),
               m_MapGraph->sizeY());
    return nullptr;
  }
  return m_MapNodes[size_t(x) + size_t(y) * size_t(m_MapGraph->sizeX())].get();
}

// Destroying the nodes lowers the graph's stair count through their destructors, so only the node
// count is zeroed by hand. An unchanged size keeps the allocated slots.
void MapNodeTable::Clear() {
  const size_t size = size_t(m_MapGraph->sizeX()) * size_t(m_MapGraph->sizeY());
  if (m_MapNodes.size() == size) {
    for (auto& n : m_MapNodes) n.reset();
  } else {
    m_MapNodes.clear();
    m_MapNodes.resize(size);
  }
  m_NodeCount = 0;
}

MapNode* MapNodeTable::Add(std::unique_ptr<MapNode> node) {
  if (!node) return nullptr;
  // A node built for another graph, or for none, moves its stair count over before the reference
  // changes; afterwards the old graph could no longer be reached.
  if (node->m_GraphReference != m_MapGraph) {
    node->CountStair(node->m_GraphReference, -1);
    node->CountStair(m_MapGraph, 1);
  }
  node->m_GraphReference = m_MapGraph;
  // Copied out first: the arguments below may be evaluated in any order, so reading the position
  // through node could happen after it was moved from.
  const Vector2Int p = node->m_Position;
  return StoreInSlot(m_MapNodes, Slot(p), std::move(node), m_NodeCount,
                     [p] { return engine::Format("node ({0}, {1})", p.x, p.y); });
}

MapNode* MapNodeTable::Override(const MapNode& value) {
  MapNode* stored;
  if (Contains(value.position(), stored)) {
    stored->Override(value);
    return stored;
  }
  // A position out of range also ends up here; Add then logs it and returns null.
  return Add(std::make_unique<MapNode>(value, m_MapGraph));
}

bool MapNodeTable::Remove(Vector2Int p) {
  const int64_t slot = Slot(p);
  if (slot < 0) return false;
  if (m_MapNodes[slot]) {
    m_MapNodes[slot].reset();
    --m_NodeCount;
  }
  return true;
}

void MapNodeTable::OverrideAll(const MapNodeTable& other) {
  OverrideSlots(
      m_MapNodes, other.m_MapNodes, [this](const MapNode& n) { Override(n); },
      [this](const MapNode& n) { Add(std::make_unique<MapNode>(n, m_MapGraph)); });
}

// ---- MapEdgeTable ----------------------------------------------------------------------------

MapEdge* MapEdgeTable::At(int32_t x, int32_t y, MapEdgeDirection direction) const {
  // One more column and row than there are cells, because owners start one cell left of and below
  // the rectangle. For 3 x 2 cells w is 4, so relative (1, 1) gives (1 + 1 * 4) * 2 = 10 plus the
  // direction.
  const int64_t w = int64_t(m_MapGraph->sizeX()) + 1, h = int64_t(m_MapGraph->sizeY()) + 1;
  const int64_t slot = (int64_t(x) + int64_t(y) * w) * 2 + int64_t(direction);
  // The last test matters when the graph has a rectangle but its edge table was not sized, as
  // Reset leaves it alone while edges are off.
  if (x < 0 || y < 0 || x >= w || y >= h || uint8_t(direction) > 1 || slot >= int64_t(m_MapEdges.size())) {
    Log::Error("Map edge index ({0}, {1}) is outside the graph's {2} x {3} borders", x, y, w, h);
    return nullptr;
  }
  return m_MapEdges[slot].get();
}

void MapEdgeTable::Clear() {
  // Two directions per owner: 3 x 2 cells need 4 * 3 * 2 = 24 slots.
  const size_t size = (size_t(m_MapGraph->sizeX()) + 1) * (size_t(m_MapGraph->sizeY()) + 1) * 2;
  if (m_MapEdges.size() == size) {
    for (auto& e : m_MapEdges) e.reset();
  } else {
    m_MapEdges.clear();
    m_MapEdges.resize(size);
  }
  m_EdgeCount = 0;
}

MapEdge* MapEdgeTable::Add(std::unique_ptr<MapEdge> edge) {
  if (!edge) return nullptr;
  edge->m_GraphReference = m_MapGraph;
  const EdgeKey key = edge->m_EdgeKey;
  return StoreInSlot(m_MapEdges, Slot(key), std::move(edge), m_EdgeCount, [key] {
    return engine::Format("edge ({0}, {1}) {2}", key.position.x, key.position.y,
                          key.direction == MapEdgeDirection::Up ? "Up" : "Right");
  });
}

MapEdge* MapEdgeTable::Override(const MapEdge& value) {
  MapEdge* stored;
  if (Contains(value.edgeKey(), stored)) {
    stored->Override(value);
    return stored;
  }
  return Add(std::make_unique<MapEdge>(value, m_MapGraph));
}

bool MapEdgeTable::Remove(const EdgeKey& key) {
  const int64_t slot = Slot(key);
  if (slot < 0) return false;
  if (m_MapEdges[slot]) {
    m_MapEdges[slot].reset();
    --m_EdgeCount;
  }
  return true;
}

void MapEdgeTable::OverrideAll(const MapEdgeTable& other) {
  OverrideSlots(
      m_MapEdges, other.m_MapEdges, [this](const MapEdge& e) { Override(e); },
      [this](const MapEdge& e) { Add(std::make_unique<MapEdge>(e, m_MapGraph)); });
}

// ---- MapGraph --------------------------------------------------------------------------------

void MapGraph::Reset(const engine::RectInt& rect) {
  // Multiplied in 64 bits, since 65536 x 65536 would overflow 32. The signs are tested separately
  // because two negative sides give a positive product.
  const int64_t cells = int64_t(rect.width) * int64_t(rect.height);
  if (rect.width < 0 || rect.height < 0 || cells > kMaxCells) {
    Log::Error("Map graph of {0} x {1} cells refused (at most {2} cells): it is left empty", rect.width, rect.height,
               kMaxCells);
    m_MinX = rect.x;
    m_MinY = rect.y;
    m_SizeX = m_SizeY = 0;
  } else {
    m_MinX = rect.x;
    m_MinY = rect.y;
    m_SizeX = rect.width;
    m_SizeY = rect.height;
  }
  // Must follow the size assignments: Clear asks the graph for its dimensions.
  m_NodeTable.Clear();
  if (m_ContainEdges) m_EdgeTable.Clear();
}

MapNode* MapGraph::Item(Vector2Int position) const { return m_NodeTable.At(position.x - m_MinX, position.y - m_MinY); }

MapNode* MapGraph::GetOrCreateNode(Vector2Int position) {
  MapNode* node;
  if (m_NodeTable.Contains(position, node)) return node;
  // Tested first so that a position outside the rectangle gives a quiet null instead of the error
  // Add would log.
  if (!m_NodeTable.InRange(position)) return nullptr;
  return m_NodeTable.Add(std::make_unique<MapNode>(position, this));
}

MapEdge* MapGraph::GetOrCreateEdge(Vector2Int position, MapEdgeDirection direction) {
  if (!m_ContainEdges) return nullptr;
  const EdgeKey key{position, direction};
  MapEdge* edge;
  if (m_EdgeTable.Contains(key, edge)) return edge;
  if (!m_EdgeTable.InRange(key)) return nullptr;
  return m_EdgeTable.Add(std::make_unique<MapEdge>(position, direction, this));
}

bool MapGraph::RemoveEdgeAt(Vector2Int position, MapNodeDirection direction) {
  EdgeKey key;
  return MapUtils::TryGetEdgeKey(position, direction, key) && RemoveEdgeAt(key);
}

void MapGraph::CopyContents(const MapGraph& other) {
  // Copying onto itself has to stop here, as copyAll would empty the tables before reading them.
  if (&other == this) return;
  auto copyAll = [this, &other] {
    Reset(other.rect());
    for (MapNode* n : other.nodes()) m_NodeTable.Add(std::make_unique<MapNode>(*n, this));
    if (m_ContainEdges)
      for (MapEdge* e : other.edges()) m_EdgeTable.Add(std::make_unique<MapEdge>(*e, this));
  };
  if (!m_ContainEdges && other.m_ContainEdges) {
    // Edges are enabled before copyAll because its Reset sizes the edge table only when they are
    // in use.
    EnableEdges();
    copyAll();
  } else if (rect() == other.rect() && m_NodeTable.ReservedSize() == other.m_NodeTable.ReservedSize()) {
    m_NodeTable.OverrideAll(other.m_NodeTable);
    if (m_ContainEdges) m_EdgeTable.OverrideAll(other.m_EdgeTable);
  } else {
    copyAll();
  }
}

// Copies are gathered aside before the tables are emptied, as shifting in place could hit slots
// still holding unmoved items. Only authored content moves; fold and actor state return to
// defaults. A stair is briefly counted twice: 1 becomes 2 with its copy, then 1 again after Reset,
// and 0 when a copy left outside is destroyed at the end.
void MapGraph::MoveNodesByOffset(Vector2Int offset) {
  std::vector<std::unique_ptr<MapNode>> nodes;
  std::vector<std::unique_ptr<MapEdge>> edges;
  for (MapNode* n : this->nodes()) {
    nodes.push_back(std::make_unique<MapNode>(n->position() + offset, this));
    nodes.back()->Override(*n);
  }
  if (m_ContainEdges)
    for (MapEdge* e : this->edges()) {
      edges.push_back(std::make_unique<MapEdge>(e->edgeKey().position + offset, e->edgeKey().direction, this));
      edges.back()->Override(*e);
    }
  Reset(rect());
  // The range test drops items shifted outside without the error Add would report.
  for (auto& n : nodes)
    if (m_NodeTable.InRange(n->position())) m_NodeTable.Add(std::move(n));
  for (auto& e : edges)
    if (m_EdgeTable.InRange(e->edgeKey())) m_EdgeTable.Add(std::move(e));
}

std::string MapGraph::ToString() const { return engine::Format("Graph [e:{0}, n:{1}]", edgeCount(), nodeCount()); }
