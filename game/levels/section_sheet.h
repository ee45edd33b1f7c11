#pragma once
// SectionSheet: what a level section needs of its sheet: the sheet, its cell rectangle, whether a
// node lies on it, its fold solver and whether it is the active one. The paper's sheet controller
// implements it (the levels are declared before the paper, so they know the sheet only as this).

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

class PaperSheet;
class PaperSheetCollisions;

class SectionSheet : public engine::Component {
  PF_OBJECT(SectionSheet, engine::Component)

 public:
  virtual PaperSheet* paperSheet() const = 0;
  // The sheet's cell rectangle (maximum exclusive); empty without a sheet.
  virtual engine::RectInt sheetBounds() const = 0;
  // Whether the cell at this node position lies on the unfolded sheet.
  virtual bool ContainsNodePosition(engine::Vector2 nodePosition) const = 0;
  // The sheet's fold solver; null without a sheet.
  virtual PaperSheetCollisions* collisions() const = 0;
  virtual bool isMainActive() const = 0;
};
