/*
 * Keeps the fields as given and orders the edges on each read, so containment, overlap and
 * iteration treat a negative size like the same area written with a positive one. Edge turns a
 * start and a size into the far edge, and Span turns two edges back into a signed size for the
 * edge setters. A position range copies the corners when it is made, so later changes to the
 * rectangle do not reach a running loop.
 */
#pragma once
// RectInt: an integer rectangle of grid cells (x, y, width, height). The maximum corner is
// exclusive: it covers x from xMin to xMax - 1. A negative width or height is read with the
// edges swapped (xMin = min(x, x + width)). Edges past the 32-bit range saturate at its ends.

#include <algorithm>
#include <cstdint>

#include "engine/math/vector2.h"

namespace engine {

struct RectInt {
  int32_t x = 0, y = 0, width = 0, height = 0;

  constexpr RectInt() = default;
  constexpr RectInt(int32_t x_, int32_t y_, int32_t width_, int32_t height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr RectInt(Vector2Int position, Vector2Int size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  // x = 5 with width = -3 gives edges 2 and 5, hence cells 2, 3 and 4.
  constexpr int32_t xMin() const { return std::min(x, Edge(x, width)); }
  constexpr int32_t yMin() const { return std::min(y, Edge(y, height)); }
  constexpr int32_t xMax() const { return std::max(x, Edge(x, width)); }
  constexpr int32_t yMax() const { return std::max(y, Edge(y, height)); }
  constexpr void SetXMin(int32_t v) {
    // Read first, because xMax() depends on the x about to change.
    int32_t oldMax = xMax();
    x = v;
    width = Span(x, oldMax);
  }
  constexpr void SetYMin(int32_t v) {
    int32_t oldMax = yMax();
    y = v;
    height = Span(y, oldMax);
  }
  constexpr void SetXMax(int32_t v) { width = Span(x, v); }
  constexpr void SetYMax(int32_t v) { height = Span(y, v); }

  constexpr Vector2Int min() const { return {xMin(), yMin()}; }
  constexpr Vector2Int max() const { return {xMax(), yMax()}; }
  constexpr void SetMin(Vector2Int v) {
    SetXMin(v.x);
    SetYMin(v.y);
  }
  constexpr void SetMax(Vector2Int v) {
    SetXMax(v.x);
    SetYMax(v.y);
  }
  constexpr void SetMinMax(Vector2Int mn, Vector2Int mx) {
    // The minimum must go first: with x = 10 and a target of 2..5, setting the maximum first would
    // make width -5, and SetXMin would then keep 10 as the far edge.
    SetMin(mn);
    SetMax(mx);
  }

  constexpr Vector2Int position() const { return {x, y}; }
  constexpr void SetPosition(Vector2Int v) {
    x = v.x;
    y = v.y;
  }
  constexpr Vector2Int size() const { return {width, height}; }
  constexpr void SetSize(Vector2Int v) {
    width = v.x;
    height = v.y;
  }
  constexpr Vector2 center() const { return {float(x) + float(width) / 2.0f, float(y) + float(height) / 2.0f}; }

  constexpr bool Contains(Vector2Int p) const { return p.x >= xMin() && p.y >= yMin() && p.x < xMax() && p.y < yMax(); }
  constexpr bool Overlaps(const RectInt& o) const {
    return o.xMin() < xMax() && o.xMax() > xMin() && o.yMin() < yMax() && o.yMax() > yMin();
  }

  // Every cell of the rectangle, row by row from yMin (x fastest): for (Vector2Int c : r.allPositionsWithin()).
  class PositionRange {
   public:
    class Iterator {
     public:
      constexpr Iterator(Vector2Int at, int32_t xMin, int32_t xMax) : m_At(at), m_XMin(xMin), m_XMax(xMax) {}
      constexpr Vector2Int operator*() const { return m_At; }
      constexpr Iterator& operator++() {
        if (++m_At.x >= m_XMax) {
          m_At.x = m_XMin;
          ++m_At.y;
        }
        return *this;
      }
      constexpr bool operator==(const Iterator& o) const { return m_At == o.m_At; }

     private:
      Vector2Int m_At;
      int32_t m_XMin, m_XMax;
    };
    constexpr explicit PositionRange(const RectInt& r) : m_Min(r.min()), m_Max(r.max()) {}
    constexpr Iterator begin() const { return Empty() ? end() : Iterator(m_Min, m_Min.x, m_Max.x); }
    // One step past the last cell wraps to xMin on row yMax: a 2x2 range at the origin ends at (0,
    // 2). An empty range puts it at the minimum corner, which begin() returns too.
    constexpr Iterator end() const { return Iterator({m_Min.x, Empty() ? m_Min.y : m_Max.y}, m_Min.x, m_Max.x); }

   private:
    constexpr bool Empty() const { return m_Min.x >= m_Max.x || m_Min.y >= m_Max.y; }
    Vector2Int m_Min, m_Max;
  };
  constexpr PositionRange allPositionsWithin() const { return PositionRange(*this); }

  // Compares the stored fields: (5, 0, -3, 1) and (2, 0, 3, 1) cover the same cells but are
  // unequal.
  constexpr bool operator==(const RectInt&) const = default;

 private:
  static constexpr int32_t Edge(int32_t at, int32_t size) { return SaturateToInt32(int64_t(at) + size); }
  // The gap between two 32-bit edges can need 33 bits, hence the 64-bit subtraction before
  // saturating.
  static constexpr int32_t Span(int32_t from, int32_t to) { return SaturateToInt32(int64_t(to) - from); }
};

}  // namespace engine
