#pragma once
// The steps the byte-stepped faders share: a value seen as a byte 0..255 eases toward its target
// byte and moves at least one byte per frame, so it always arrives.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fade_steps {

inline int ToByte(float value) { return std::clamp(int(std::lround(value * 255.0f)), 0, 255); }
inline float FromByte(int value) { return float(value) / 255.0f; }

// The next byte from `a` toward `target` with the ease factor `e` (a ≠ target).
inline int NextByte(int a, int target, float e) {
  int f = int(std::lround(e * float(target) + (1 - e) * float(a)));
  if (f == a) f = target > a ? a + 1 : a - 1;
  return std::clamp(f, 0, 255);
}

}  // namespace fade_steps
