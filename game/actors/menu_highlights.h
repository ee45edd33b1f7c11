#pragma once
// MenuHighlights: what the actors ask of the menus about the cells they point at. The menu
// manager, declared after the actors, implements it and binds itself while it plays: it shows a
// pushable's push and pull targets on the level's cell highlighter panel (and fades them out),
// marks the cell the player chose to walk to, and tells whether a UI item holds the selection (a
// click then is aimed at it, not at the paper).

#include <vector>

#include "engine/math/vector2.h"
#include "game/core/bound_interface.h"
#include "game/map/map_types.h"

class MenuHighlights : public BoundInterface<MenuHighlights> {
 public:
  virtual void HighlightPaperPositions(const std::vector<engine::Vector2Int>& positions) = 0;
  virtual void ClearHighlightPaperPositions() = 0;
  virtual void InvokeCellHighlight(const MapPosition& position) = 0;
  virtual bool IsSelectingCanvasItem() const = 0;

 protected:
  ~MenuHighlights() = default;
};
