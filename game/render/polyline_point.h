#pragma once
// PolylinePoint: the vertex record of every paper outline and procedural polygon mesh.
// Interim: the real one comes with the paper render subsystem.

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
  constexpr PolylinePoint(float x, float y) : position(x, y) {}
  constexpr explicit PolylinePoint(engine::Vector2 p) : position(p) {}
};
