#pragma once
// MenuSelection: what the input needs of the menus' selection. The menu manager, declared after the
// input, binds itself while it plays.

#include "game/core/bound_interface.h"

class MenuSelection : public BoundInterface<MenuSelection> {
 public:
  // Clears the UI event system's selection (a release of the mouse or a finger over a paused
  // menu leaves nothing selected under the pointer that let go).
  virtual void ClearMenuSelection() = 0;

 protected:
  ~MenuSelection() = default;
};
