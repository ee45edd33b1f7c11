#pragma once
// Mathf: the scalar helpers every system reaches for (clamping, interpolation, angle wrapping,
// rounding with ties to even, tolerant float comparison).

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Mathf {
  // The one definition of pi in the code: everything else reads it from here.
  static constexpr float kPi = 3.14159274f;
  static constexpr float kDeg2Rad = 0.0174532924f;
  static constexpr float kRad2Deg = 57.29578f;
  // The smallest positive float (a denormal): with it only an exact zero counts as zero.
  static constexpr float kEpsilon = 1.401298e-45f;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr float kNegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float kMaxValue = std::numeric_limits<float>::max();

  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int32_t Clamp(int32_t value, int32_t min, int32_t max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
  static constexpr int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
  static constexpr float Abs(float v) { return v < 0 ? -v : v; }
  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

  // t is clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  // Where value lies between a and b, not clamped (beyond b gives more than 1); a equal to b
  // gives an infinity, or not-a-number when value equals them too.
  static constexpr float InverseLerpUnclamped(float a, float b, float value) { return (value - a) / (b - a); }
  // Hermite ease between from and to, t clamped.
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }

  // |b - a| below a millionth of the larger magnitude, or below a few smallest floats near zero.
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
  }

  // Moves current toward target by at most maxDelta, never past it.
  static float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }

  // t wrapped into [0, length].
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  // t bounced back and forth between 0 and length.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }

  // Shortest signed difference from current to target, in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
  }
  // Interpolates degrees the short way round; t clamped.
  static float LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
  }

  // Nearest whole number, an exact half going to the even neighbour (2.5 -> 2, 3.5 -> 4,
  // -0.5 -> 0). Independent of the floating-point rounding mode.
  static double RoundHalfToEven(double v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(v);
    double diff = v - f;  // exact: v and floor(v) are within one unit of each other
    if (diff > 0.5) return f + 1.0;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
  }
  // A whole-number double as a 32-bit integer, saturating at the ends; not-a-number gives 0.
  static int32_t SaturateToInt(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (whole <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
  }
  static float Round(float v) { return static_cast<float>(RoundHalfToEven(v)); }
  static int32_t RoundToInt(float v) { return SaturateToInt(RoundHalfToEven(v)); }
  static int32_t FloorToInt(float v) { return SaturateToInt(std::floor(static_cast<double>(v))); }
  static int32_t CeilToInt(float v) { return SaturateToInt(std::ceil(static_cast<double>(v))); }
};

}  // namespace engine
