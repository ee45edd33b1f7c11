#pragma once
// The values a solved power line is made of, as the sources keep them between solves: the node
// infos (a point of a line on the paper's gameplay plane, with the fold it belongs to), the
// edges between two neighbouring nodes, the folds a path crosses and the growing end of one path
// of a power source. Each solve makes them anew; a source recognises the same point across
// solves by value (position and sheet), so these are plain values and outlive the solve freely.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/vector2.h"

class PaperSheet;
class PaperSheetCollisions;
class PowerLineDescription;

// A sheet as the node infos name it: a slot in a table of sheet references that only grows while
// the game runs (one slot per sheet ever solved against). Copying a node copies a number, not a
// reference, and a node whose sheet has been destroyed reads null.
class PowerLineSheet {
 public:
  PowerLineSheet() = default;
  // Finds the sheet's slot, or gives it one (the only step that may allocate).
  explicit PowerLineSheet(PaperSheet* sheet);
  PaperSheet* Get() const;
  uint32_t slot() const { return m_Slot; }
  bool operator==(const PowerLineSheet&) const = default;

 private:
  uint32_t m_Slot = 0;  // 0 names no sheet
};

struct PowerLineNodeInfo {
  float x = 0;
  float y = 0;
  bool outsidePaper = false;
  bool sliced = false;
  // The sheet whose fold solver the node was solved against.
  PowerLineSheet sheet;
  int32_t foldIndex = -1;
  // The owning line's instance id (a key only: edges outlive their line until the next solve).
  uint32_t lineId = 0;

  engine::Vector2 position() const { return {x, y}; }
  bool hasFold() const { return foldIndex != -1; }
  // The solver of the node's sheet; null once the sheet is gone.
  PaperSheetCollisions* collisions() const;
  // Equal position (exactly) on the same sheet.
  bool operator==(const PowerLineNodeInfo& other) const;
  size_t Hash() const;
};

// A fold that a path crosses: the sheet's solver and the gameplay fold's index.
struct PowerLineFold {
  engine::Ref<PaperSheet> sheet;
  int32_t foldIndex = -1;

  PaperSheetCollisions* collisions() const;
  bool operator==(const PowerLineFold& other) const;
};
using PowerLineFolds = std::vector<PowerLineFold>;

struct PowerLineEdgeInfo {
  bool active = false;
  // For a back line, the fold whose flap carries the edge; -1 for front lines.
  int32_t foldIndex = -1;
  PowerLineNodeInfo fromNode;
  PowerLineNodeInfo toNode;

  // The same flag and the same two ends in either order.
  bool operator==(const PowerLineEdgeInfo& other) const;
  size_t Hash() const;
  // Appends the fold of each end that carries one and is not listed yet.
  void MergeIntesrsectingFolds(PowerLineFolds& folds) const;
};

// The growing end of one path of a power source: the edge being powered now, how far the power
// has run along it, and the completed edges from the source outward.
class PowerLineEndSection {
 public:
  PowerLineEndSection(const PowerLineEdgeInfo& edge, const PowerLineNodeInfo& start);

  PowerLineNodeInfo startNode;
  PowerLineNodeInfo endNode;
  PowerLineEdgeInfo edgeInfo;
  float poweredLength = 0;
  float length = 0;
  std::vector<PowerLineEdgeInfo> powerLineEdges;
  std::vector<PowerLineNodeInfo> powerLineNodes;
  std::vector<PowerLineEdgeInfo> prevPowerLineEdges;
  std::vector<PowerLineNodeInfo> prevPowerLineNodes;
  // The current edge has no length: its end counts as reached in the next update.
  bool arrivedAtOnce = false;
  // While its path is traced again its current edge is the old solve's and blocks no new edge.
  bool tracing = false;

  bool completed() const { return poweredLength >= length; }
  // The tip of the running power. A zero-length edge is reached at once: its end node.
  engine::Vector2 currentPos() const;

  // The edge, the start and the far end become current, with no power run along it yet.
  void SetEdge(const PowerLineEdgeInfo& edge, const PowerLineNodeInfo& start);
  // The completed lists move to the previous ones; the current ones are emptied.
  void ResetNodes();
  bool EdgeIsPartOfPath(const PowerLineEdgeInfo& edge) const;
  // The current edge joins the completed ones and the given edge becomes current.
  bool ConnectToEdge(const PowerLineEdgeInfo& edge, const PowerLineNodeInfo& start);
  void MergeIntesrsectingFolds(PowerLineFolds& folds) const { edgeInfo.MergeIntesrsectingFolds(folds); }
};
