#pragma once
// Rect: a float rectangle (x, y, width, height), y up. Edges are not normalised: xMin is x and
// xMax is x + width. Setting one edge keeps the opposite edge where it was.

#include "engine/math/vector2.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static constexpr Rect zero() { return {}; }
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr void SetXMin(float v) {
    float oldMax = xMax();
    x = v;
    width = oldMax - x;
  }
  constexpr void SetYMin(float v) {
    float oldMax = yMax();
    y = v;
    height = oldMax - y;
  }
  constexpr void SetXMax(float v) { width = v - x; }
  constexpr void SetYMax(float v) { height = v - y; }

  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  constexpr void SetMin(Vector2 v) {
    SetXMin(v.x);
    SetYMin(v.y);
  }
  constexpr void SetMax(Vector2 v) {
    SetXMax(v.x);
    SetYMax(v.y);
  }

  constexpr Vector2 position() const { return {x, y}; }
  constexpr void SetPosition(Vector2 v) {
    x = v.x;
    y = v.y;
  }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr void SetSize(Vector2 v) {
    width = v.x;
    height = v.y;
  }
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  // Moves the rectangle so its centre is there; the size stays.
  constexpr void SetCenter(Vector2 c) {
    x = c.x - width / 2.0f;
    y = c.y - height / 2.0f;
  }

  // Minimum edges inclusive, maximum edges exclusive. With allowInverse a negative width or
  // height is read as the same rectangle with its edges swapped.
  constexpr bool Contains(Vector2 p, bool allowInverse = false) const {
    if (!allowInverse) return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    Rect n = Normalized();
    return n.Contains(p, false);
  }
  // Open overlap: rectangles that only touch along an edge do not overlap.
  constexpr bool Overlaps(const Rect& o, bool allowInverse = false) const {
    if (allowInverse) return Normalized().Overlaps(o.Normalized(), false);
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // The same rectangle with non-negative width and height.
  constexpr Rect Normalized() const {
    Rect r = *this;
    if (r.width < 0) {
      r.x += r.width;
      r.width = -r.width;
    }
    if (r.height < 0) {
      r.y += r.height;
      r.height = -r.height;
    }
    return r;
  }

  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
