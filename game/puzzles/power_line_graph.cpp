/*
 * Gives the graph's values their identity and moves the growing end of a path from edge to edge.
 * Sheets are interned in one static table, so two nodes can be compared and hashed by slot number.
 * Edge equality rests on node equality, and both hashes leave out whatever their comparison leaves
 * out. An end section fills its completed lists through ConnectToEdge, which saves the current
 * edge and then lets SetEdge replace it and start again at zero power.
 */
#include "game/puzzles/power_line_graph.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

#include "game/paper/paper_sheet.h"

namespace {

std::vector<engine::Ref<PaperSheet>>& SheetSlots() {
  // The table starts with one empty reference, so slot 0, the default of a PowerLineSheet, reads
  // null.
  static std::vector<engine::Ref<PaperSheet>> s_Slots(1);
  return s_Slots;
}

void AddFold(const PowerLineNodeInfo& node, PowerLineFolds& folds) {
  if (!node.hasFold()) return;
  const PowerLineFold fold{node.sheet.Get(), node.foldIndex};
  if (std::find(folds.begin(), folds.end(), fold) == folds.end()) folds.push_back(fold);
}

}  // namespace

PowerLineSheet::PowerLineSheet(PaperSheet* sheet) {
  if (!sheet) return;
  std::vector<engine::Ref<PaperSheet>>& slots = SheetSlots();
  for (size_t i = 1; i < slots.size(); ++i)
    if (slots[i].Get() == sheet) {
      m_Slot = uint32_t(i);
      return;
    }
  m_Slot = uint32_t(slots.size());
  slots.emplace_back(sheet);
}

PaperSheet* PowerLineSheet::Get() const {
  const std::vector<engine::Ref<PaperSheet>>& slots = SheetSlots();
  return m_Slot < slots.size() ? slots[m_Slot].Get() : nullptr;
}

PaperSheetCollisions* PowerLineNodeInfo::collisions() const {
  PaperSheet* s = sheet.Get();
  return s ? s->collisions() : nullptr;
}

bool PowerLineNodeInfo::operator==(const PowerLineNodeInfo& other) const {
  // The fold index, line id and flags take no part, so the ends of two different lines that meet
  // at a point are equal.
  return x == other.x && y == other.y && sheet == other.sheet;
}

size_t PowerLineNodeInfo::Hash() const {
  // The coordinates' bits (a position is compared exactly), and +0 and -0 alike as they compare.
  const auto bits = [](float v) { return size_t(v == 0 ? 0u : std::bit_cast<uint32_t>(v)); };
  return (bits(x) << 2) ^ (size_t(sheet.slot()) << 3) ^ bits(y);
}

PaperSheetCollisions* PowerLineFold::collisions() const {
  PaperSheet* s = sheet.Get();
  return s ? s->collisions() : nullptr;
}

bool PowerLineFold::operator==(const PowerLineFold& other) const {
  return sheet.Get() == other.sheet.Get() && foldIndex == other.foldIndex;
}

bool PowerLineEdgeInfo::operator==(const PowerLineEdgeInfo& other) const {
  if (active != other.active) return false;
  return (fromNode == other.fromNode && toNode == other.toNode) ||
         (fromNode == other.toNode && toNode == other.fromNode);
}

// XOR gives the same result for A-B and B-A, which the order-free comparison above requires of
// equal edges.
size_t PowerLineEdgeInfo::Hash() const { return fromNode.Hash() ^ (size_t(active ? 0 : 1) << 2) ^ toNode.Hash(); }

void PowerLineEdgeInfo::MergeIntesrsectingFolds(PowerLineFolds& folds) const {
  AddFold(fromNode, folds);
  AddFold(toNode, folds);
}

PowerLineEndSection::PowerLineEndSection(const PowerLineEdgeInfo& edge, const PowerLineNodeInfo& start) {
  SetEdge(edge, start);
}

void PowerLineEndSection::SetEdge(const PowerLineEdgeInfo& edge, const PowerLineNodeInfo& start) {
  edgeInfo = edge;
  startNode = start;
  // The start must equal one of the edge's ends: anything other than fromNode is taken to be
  // toNode.
  endNode = edge.fromNode == start ? edge.toNode : edge.fromNode;
  length = engine::Vector2::Distance(startNode.position(), endNode.position());
  poweredLength = 0;
  arrivedAtOnce = !(length > 0);
}

engine::Vector2 PowerLineEndSection::currentPos() const {
  if (!(length > 0)) return endNode.position();
  // On an edge from (0, 0) to (2, 0) with 0.5 powered, t is 0.25 and the tip is (0.5, 0).
  const float t = std::clamp(poweredLength / length, 0.0f, 1.0f);
  return startNode.position() + (endNode.position() - startNode.position()) * t;
}

void PowerLineEndSection::ResetNodes() {
  // Swapped, not copied: the lists trade their storage, and neither allocates once both have grown.
  prevPowerLineNodes.swap(powerLineNodes);
  prevPowerLineEdges.swap(powerLineEdges);
  powerLineNodes.clear();
  powerLineEdges.clear();
}

bool PowerLineEndSection::EdgeIsPartOfPath(const PowerLineEdgeInfo& edge) const {
  return std::find(powerLineEdges.begin(), powerLineEdges.end(), edge) != powerLineEdges.end();
}

bool PowerLineEndSection::ConnectToEdge(const PowerLineEdgeInfo& edge, const PowerLineNodeInfo& start) {
  // Saved first, because SetEdge overwrites both the edge and the start node.
  powerLineEdges.push_back(edgeInfo);
  powerLineNodes.push_back(startNode);
  SetEdge(edge, start);
  return true;
}
