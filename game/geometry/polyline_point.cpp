/*
 * Builds outline vertices from float colours, blends two of them or mirrors one across a line.
 * Both colour helpers bring the value into 0 to 255 before the cast, since converting an
 * out-of-range float to uint8_t is undefined in C++.
 */
#include "game/geometry/polyline_point.h"

#include <cmath>

#include "game/core/math_utils.h"

PolylinePoint::PolylinePoint(engine::Vector2 position_, float r, float g, float b, float a, engine::Vector2 texCoord0_,
                             engine::Vector2 texCoord1_, bool isConvex_)
    : position(position_),
      color{ColorByte(r), ColorByte(g), ColorByte(b), ColorByte(a)},
      texCoord0(texCoord0_),
      texCoord1(texCoord1_),
      isConvex(isConvex_) {}

// Rounds to the nearest byte: 0.5 gives 127.5 and becomes 128.
uint8_t PolylinePoint::ColorByte(float channel) {
  if (!(channel > 0)) return 0;  // NaN too
  float v = std::round(channel * 255.0f);
  return v >= 255.0f ? uint8_t(255) : uint8_t(v);
}

namespace {
uint8_t LerpChannel(uint8_t a, uint8_t b, float t) {
  // Working in floats lets the difference be negative when b is darker than a. Unlike ColorByte
  // this truncates: halfway from 0 to 255 is 127.5 and becomes 127. From 100 to 200 with t = 2 the
  // sum is 300, kept at 255.
  float v = float(a) + (float(b) - float(a)) * t;
  // Cut toward zero, then kept in a byte: t outside [0, 1] must not wrap round.
  if (!(v > 0)) return 0;
  return v >= 255.0f ? uint8_t(255) : uint8_t(v);
}
}  // namespace

PolylinePoint PolylinePoint::Lerp(const PolylinePoint& a, const PolylinePoint& b, float t) {
  PolylinePoint p;
  p.position = engine::Vector2::LerpUnclamped(a.position, b.position, t);
  p.texCoord0 = engine::Vector2::LerpUnclamped(a.texCoord0, b.texCoord0, t);
  p.texCoord1 = engine::Vector2::LerpUnclamped(a.texCoord1, b.texCoord1, t);
  p.color = {LerpChannel(a.color.r, b.color.r, t), LerpChannel(a.color.g, b.color.g, t),
             LerpChannel(a.color.b, b.color.b, t), LerpChannel(a.color.a, b.color.a, t)};
  p.isConvex = true;
  return p;
}

PolylinePoint PolylinePoint::LineReflected(engine::Vector2 a, engine::Vector2 b, const PolylinePoint& point) {
  PolylinePoint p = point;
  p.position = MathUtils::PointLineReflection(a, b, point.position);
  return p;
}
