#pragma once
// PolylinePoint: the vertex record of every paper outline and procedural polygon mesh: a
// position in the sheet's cells, a byte colour, two texture coordinates and whether it is a
// convex corner. A plain value.

#include <cstdint>

#include "engine/math/vector2.h"

struct PolylinePoint {
  struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
  };

  engine::Vector2 position;
  Color32 color;
  engine::Vector2 texCoord0;
  engine::Vector2 texCoord1;
  bool isConvex = false;

  constexpr PolylinePoint() = default;
  // White, both texture coordinates zero, not convex.
  constexpr PolylinePoint(float x, float y) : position(x, y) {}
  constexpr explicit PolylinePoint(engine::Vector2 p) : position(p) {}
  // The colour channels (0..1) become bytes: times 255, rounded, clamped.
  PolylinePoint(engine::Vector2 position, float r, float g, float b, float a, engine::Vector2 texCoord0,
                engine::Vector2 texCoord1, bool isConvex);

  static uint8_t ColorByte(float channel);
  // Position and texture coordinates interpolated without clamping t; each colour channel
  // a + (b - a) * t cut to a byte. The result is always convex: it is a new corner.
  static PolylinePoint Lerp(const PolylinePoint& a, const PolylinePoint& b, float t);
  // The point mirrored across the infinite line through a and b; everything else kept.
  static PolylinePoint LineReflected(engine::Vector2 a, engine::Vector2 b, const PolylinePoint& point);
};
