#pragma once
// ICursorConstrain: something that limits where the gamepad-driven cursor may go while it is
// registered with the input (a dragged paper handle, a dragged block).

#include "engine/math/vector2.h"

class ICursorConstrain {
 public:
  virtual engine::Vector2 ConstrainCursorWorldPosition(engine::Vector2 worldPosition) = 0;

 protected:
  ~ICursorConstrain() = default;
};
