#pragma once
// MapGraph: a rectangle of grid cells with at most one node per cell and, when it uses edges,
// one edge per cell border (owned by the cell below it, Up, or to its left, Right). Nodes and
// edges live in dense tables indexed by position, so a lookup is a subtraction and a
// multiplication. The same structure is the authored graph of a section face, the map manager's
// runtime copy of it, and the live graph of the paper plane.
//
// The tables own their items: copying a graph copies its nodes and edges, so no item is ever
// shared between two graphs. Every access checks its range: a position outside the rectangle is
// a logged error (for the indexers and adds) or a plain "not there" (for the lookups), never a
// write past a table.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "game/map/map_types.h"

class MapGraph;
class MapEdge;

class MapNode {
 public:
  // The edges around the node, null where none: linked by the live graph's rebuild.
  struct LinkedEdges {
    MapEdge* up = nullptr;
    MapEdge* down = nullptr;
    MapEdge* left = nullptr;
    MapEdge* right = nullptr;
  };

  MapNode(engine::Vector2Int position, MapGraph* graph) : m_Position(position), m_GraphReference(graph) {}
  // The source's position and authored content, default fold and actor state, no links.
  MapNode(const MapNode& other, MapGraph* graph);
  MapNode(const MapNode&) = delete;
  MapNode& operator=(const MapNode&) = delete;
  virtual ~MapNode();

  // Authored content: the five fields every copy between graphs carries (the axis through its
  // setter, so the graph knows whether any stair step exists).
  MapNodeAxis axis() const { return m_Axis; }
  void SetAxis(MapNodeAxis axis);
  NodeWalkFlags walkMask = NodeWalkFlags::All;
  bool isWalkable = false;  // stored with authored data, read by nothing
  // Computed by the rebuild.
  bool isOutsidePaper = true;
  bool isClimbable = false;
  bool isFoldBlocked = false;
  uint8_t surfaceTypeID = 0;
  int32_t cost = 0;
  int32_t foldIndex = -1;
  bool hasActorBlocker = false;

  // Copies the five authored fields.
  void Override(const MapNode& other);
  void OverrideAsDefault();
  // Every field but position, graph and links back to its default.
  void Reset();

  engine::Vector2Int position() const { return m_Position; }
  MapGraph* graph() const { return m_GraphReference; }
  LinkedEdges& linkedEdges() { return m_LinkedEdges; }
  const LinkedEdges& linkedEdges() const { return m_LinkedEdges; }
  bool hasFold() const { return foldIndex != -1; }
  bool IsMaskWalkable(NodeWalkFlags mask) const { return ::IsMaskWalkable(walkMask, mask); }
  bool Equals(const MapNode& other) const { return m_Position == other.m_Position; }
  virtual std::string ToString() const;

 private:
  friend class MapNodeTable;
  void CountStair(MapGraph* graph, int change) const;
  engine::Vector2Int m_Position;
  MapGraph* m_GraphReference = nullptr;
  MapNodeAxis m_Axis = MapNodeAxis::HorizontalNVertical;
  LinkedEdges m_LinkedEdges;
};

class MapEdge {
 public:
  struct EdgeKey {
    engine::Vector2Int position;  // the cell that owns the edge
    MapEdgeDirection direction = MapEdgeDirection::Up;

    bool operator==(const EdgeKey&) const = default;
    int32_t Hash() const;
  };

  // The key of the border between a cell and its neighbour in a direction; false for None.
  static bool KeyToward(engine::Vector2Int position, MapNodeDirection direction, EdgeKey& key) {
    switch (direction) {
      case MapNodeDirection::Up: key = {position, MapEdgeDirection::Up}; return true;
      case MapNodeDirection::Right: key = {position, MapEdgeDirection::Right}; return true;
      case MapNodeDirection::Down: key = {position + engine::Vector2Int(0, -1), MapEdgeDirection::Up}; return true;
      case MapNodeDirection::Left: key = {position + engine::Vector2Int(-1, 0), MapEdgeDirection::Right}; return true;
      default: return false;
    }
  }

  MapEdge(engine::Vector2Int position, MapEdgeDirection direction, MapGraph* graph)
      : m_EdgeKey{position, direction}, m_GraphReference(graph) {}
  // The source's key and walk mask, no fold.
  MapEdge(const MapEdge& other, MapGraph* graph);
  MapEdge(const MapEdge&) = delete;
  MapEdge& operator=(const MapEdge&) = delete;
  virtual ~MapEdge() = default;

  NodeWalkFlags walkMask = NodeWalkFlags::All;
  bool isWalkable = false;  // read by nothing
  int32_t foldIndex = -1;

  void Override(const MapEdge& other) { walkMask = other.walkMask; }
  void OverrideAsDefault() { walkMask = NodeWalkFlags::All; }
  void Reset() {
    walkMask = NodeWalkFlags::All;
    foldIndex = -1;
  }

  const EdgeKey& edgeKey() const { return m_EdgeKey; }
  MapGraph* graph() const { return m_GraphReference; }
  bool IsMaskWalkable(NodeWalkFlags mask) const { return ::IsMaskWalkable(walkMask, mask); }
  virtual std::string ToString() const;

 private:
  friend class MapEdgeTable;
  EdgeKey m_EdgeKey;
  MapGraph* m_GraphReference = nullptr;
};

// Walks the filled slots of a table in slot order: rows from the bottom up, left to right, and
// for edges Up before Right within a cell.
template <class T>
class MapSlotRange {
 public:
  class Iterator {
   public:
    Iterator(const std::unique_ptr<T>* at, const std::unique_ptr<T>* end) : m_At(at), m_End(end) { Skip(); }
    T* operator*() const { return m_At->get(); }
    Iterator& operator++() {
      ++m_At;
      Skip();
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_At != other.m_At; }

   private:
    void Skip() {
      while (m_At != m_End && !*m_At) ++m_At;
    }
    const std::unique_ptr<T>* m_At;
    const std::unique_ptr<T>* m_End;
  };
  explicit MapSlotRange(const std::vector<std::unique_ptr<T>>& slots) : m_Slots(slots) {}
  Iterator begin() const { return {m_Slots.data(), m_Slots.data() + m_Slots.size()}; }
  Iterator end() const { return {m_Slots.data() + m_Slots.size(), m_Slots.data() + m_Slots.size()}; }

 private:
  const std::vector<std::unique_ptr<T>>& m_Slots;
};

// The node table of a graph: one slot per cell, (x - minX) + (y - minY) * sizeX.
class MapNodeTable {
 public:
  explicit MapNodeTable(MapGraph* graph) : m_MapGraph(graph) {}

  // A slot by indices relative to the rectangle; out of range is a logged error and null.
  MapNode* At(int32_t x, int32_t y) const;
  int Count() const { return m_NodeCount; }
  size_t ReservedSize() const { return m_MapNodes.size(); }
  bool IsReadOnly() const { return false; }

  // Empties every slot, sized for the owning graph's rectangle.
  void Clear();
  // Stores the node at its own position, for this graph. Out of range, or a slot already taken,
  // is a logged error and the node is dropped: a table never holds two nodes for one cell.
  MapNode* Add(std::unique_ptr<MapNode> node);
  // Copies the authored content into the node stored at value's position, or stores a copy.
  MapNode* Override(const MapNode& value);
  bool Contains(engine::Vector2Int position, MapNode*& node) const {
    const int64_t slot = Slot(position);
    node = slot >= 0 ? m_MapNodes[size_t(slot)].get() : nullptr;
    return node != nullptr;
  }
  bool Contains(engine::Vector2Int position) const {
    MapNode* n;
    return Contains(position, n);
  }
  bool InRange(engine::Vector2Int position) const { return Slot(position) >= 0; }
  // False out of range; true otherwise, emptying the slot when it held a node.
  bool Remove(engine::Vector2Int position);
  // Override of every node of a table laid out like this one, slot by slot.
  void OverrideAll(const MapNodeTable& other);
  MapSlotRange<MapNode> items() const { return MapSlotRange<MapNode>(m_MapNodes); }

 private:
  int64_t Slot(engine::Vector2Int position) const;  // -1 out of range
  MapGraph* m_MapGraph;
  std::vector<std::unique_ptr<MapNode>> m_MapNodes;
  int m_NodeCount = 0;
};

// The edge table: slots for every border of every cell, the outer border included: owners run
// from one cell before the rectangle's left and bottom sides to its last column and row.
class MapEdgeTable {
 public:
  using EdgeKey = MapEdge::EdgeKey;
  explicit MapEdgeTable(MapGraph* graph) : m_MapGraph(graph) {}

  // A slot by indices relative to the rectangle (x - minX + 1, y - minY + 1); out of range is a
  // logged error and null.
  MapEdge* At(int32_t x, int32_t y, MapEdgeDirection direction) const;
  int Count() const { return m_EdgeCount; }
  size_t ReservedSize() const { return m_MapEdges.size(); }
  bool IsReadOnly() const { return false; }

  void Clear();
  MapEdge* Add(std::unique_ptr<MapEdge> edge);
  // Copies the walk mask into the edge stored under value's key, or stores a copy.
  MapEdge* Override(const MapEdge& value);
  bool Contains(const EdgeKey& key, MapEdge*& edge) const {
    const int64_t slot = Slot(key);
    edge = slot >= 0 ? m_MapEdges[size_t(slot)].get() : nullptr;
    return edge != nullptr;
  }
  bool Contains(const EdgeKey& key) const {
    MapEdge* e;
    return Contains(key, e);
  }
  bool InRange(const EdgeKey& key) const { return Slot(key) >= 0; }
  bool Remove(const EdgeKey& key);
  void OverrideAll(const MapEdgeTable& other);
  MapSlotRange<MapEdge> items() const { return MapSlotRange<MapEdge>(m_MapEdges); }

 private:
  int64_t Slot(const EdgeKey& key) const;  // -1 out of range
  MapGraph* m_MapGraph;
  std::vector<std::unique_ptr<MapEdge>> m_MapEdges;
  int m_EdgeCount = 0;
};

class MapGraph {
 public:
  using EdgeKey = MapEdge::EdgeKey;
  // The largest rectangle a graph takes (1024 x 1024 cells): bigger ones are refused.
  static constexpr int64_t kMaxCells = int64_t(1) << 20;

  MapGraph() : m_NodeTable(this), m_EdgeTable(this) {}
  MapGraph(const MapGraph&) = delete;
  MapGraph& operator=(const MapGraph&) = delete;

  bool containEdges() const { return m_ContainEdges; }
  int nodeCount() const { return m_NodeTable.Count(); }
  // The nodes with a stair axis (ForwardUp, BackUp): only they take or give diagonal steps.
  int stairNodeCount() const { return m_StairNodeCount; }
  int edgeCount() const { return m_EdgeTable.Count(); }
  int32_t minX() const { return m_MinX; }
  int32_t minY() const { return m_MinY; }
  int32_t sizeX() const { return m_SizeX; }
  int32_t sizeY() const { return m_SizeY; }
  engine::RectInt rect() const { return {m_MinX, m_MinY, m_SizeX, m_SizeY}; }
  MapNodeTable& nodeTable() { return m_NodeTable; }
  const MapNodeTable& nodeTable() const { return m_NodeTable; }
  MapEdgeTable& edgeTable() { return m_EdgeTable; }
  const MapEdgeTable& edgeTable() const { return m_EdgeTable; }

  // Takes the rectangle and empties both tables (the edge table only when edges are used). A
  // negative size or one past kMaxCells is reported and taken as empty.
  void Reset(const engine::RectInt& rect);
  void EnableEdges() { m_ContainEdges = true; }

  // The node stored at the position; out of range is a logged error and null.
  MapNode* Item(engine::Vector2Int position) const;
  bool ContainsPosition(engine::Vector2Int position) const { return m_NodeTable.Contains(position); }
  bool HasNode(engine::Vector2Int position, MapNode*& node) const { return m_NodeTable.Contains(position, node); }
  // False with null for a graph without edges.
  bool HasEdge(const EdgeKey& key, MapEdge*& edge) const {
    edge = nullptr;
    return m_ContainEdges && m_EdgeTable.Contains(key, edge);
  }
  bool HasEdge(engine::Vector2Int position, MapEdgeDirection direction, MapEdge*& edge) const {
    return HasEdge(EdgeKey{position, direction}, edge);
  }
  // The border toward a neighbour; None has no border: false with null.
  bool HasEdge(engine::Vector2Int position, MapNodeDirection direction, MapEdge*& edge) const {
    EdgeKey key;
    if (MapEdge::KeyToward(position, direction, key)) return HasEdge(key, edge);
    edge = nullptr;
    return false;
  }

  // The stored node, else a new one when the position is in range, else null.
  MapNode* GetOrCreateNode(engine::Vector2Int position);
  // Null without edges or out of range; else the stored edge or a new one.
  MapEdge* GetOrCreateEdge(engine::Vector2Int position, MapEdgeDirection direction);
  bool RemoveNodeAt(engine::Vector2Int position) { return m_NodeTable.Remove(position); }
  bool RemoveEdgeAt(const EdgeKey& key) { return m_EdgeTable.Remove(key); }
  bool RemoveEdgeAt(engine::Vector2Int position, MapEdgeDirection direction) {
    return RemoveEdgeAt({position, direction});
  }
  bool RemoveEdgeAt(engine::Vector2Int position, MapNodeDirection direction);

  MapSlotRange<MapNode> nodes() const { return m_NodeTable.items(); }
  MapSlotRange<MapEdge> edges() const { return m_EdgeTable.items(); }

  // Makes this graph's content equal to other's: copies of its nodes and edges (never the
  // objects themselves). With equal rectangles the copy is made in place: stored items take the
  // authored content, and nodes other lacks keep their last content.
  void CopyContents(const MapGraph& other);
  // Shifts every node and edge by the offset inside the unchanged rectangle; items moved out of
  // it are dropped.
  void MoveNodesByOffset(engine::Vector2Int offset);

  std::string ToString() const;

 private:
  friend class MapNode;
  // Before the tables: the nodes they destroy still count themselves out of it.
  int m_StairNodeCount = 0;
  MapNodeTable m_NodeTable;
  MapEdgeTable m_EdgeTable;
  int32_t m_MinX = 0, m_MinY = 0, m_SizeX = 0, m_SizeY = 0;
  bool m_ContainEdges = false;
};

inline int64_t MapNodeTable::Slot(engine::Vector2Int p) const {
  const int64_t x = int64_t(p.x) - m_MapGraph->minX(), y = int64_t(p.y) - m_MapGraph->minY();
  if (x < 0 || y < 0 || x >= m_MapGraph->sizeX() || y >= m_MapGraph->sizeY()) return -1;
  const int64_t slot = x + y * m_MapGraph->sizeX();
  return slot < int64_t(m_MapNodes.size()) ? slot : -1;
}

inline int64_t MapEdgeTable::Slot(const EdgeKey& key) const {
  const int64_t w = int64_t(m_MapGraph->sizeX()) + 1, h = int64_t(m_MapGraph->sizeY()) + 1;
  const int64_t x = int64_t(key.position.x) - m_MapGraph->minX() + 1,
                y = int64_t(key.position.y) - m_MapGraph->minY() + 1;
  if (x < 0 || y < 0 || x >= w || y >= h || uint8_t(key.direction) > 1) return -1;
  const int64_t slot = (x + y * w) * 2 + int64_t(key.direction);
  return slot < int64_t(m_MapEdges.size()) ? slot : -1;
}
