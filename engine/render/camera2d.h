#pragma once
// Camera2D: the orthographic view of the world that drawing goes through. `position` is the
// world point at the centre of the view and `orthographicSize` half the view's height in world
// units; the width follows from the viewport's aspect. Screen coordinates are pixels from the
// top-left corner with y growing downward; world coordinates are y-up.

#include <array>

#include "engine/math/vector2.h"

namespace engine {

struct Camera2D {
  Vector2 position;
  float orthographicSize = 5;

  // Width over height; 1 for an empty viewport.
  static float Aspect(Vector2Int viewport);
  // Half the visible width and height in world units.
  Vector2 HalfExtents(Vector2Int viewport) const;
  // How many world units one pixel covers (vertically, and so horizontally: pixels are square).
  float WorldUnitsPerPixel(Vector2Int viewport) const;

  Vector2 WorldToScreen(Vector2 world, Vector2Int viewport) const;
  Vector2 ScreenToWorld(Vector2 screen, Vector2Int viewport) const;

  // The world-to-clip-space matrix, column-major as GL takes it.
  std::array<float, 16> Projection(Vector2Int viewport) const;
};

}  // namespace engine
