#pragma once
// DecorRandom: the random numbers of the decorations (phase offsets, frame picks). One generator
// for all of them; tests seed it for repeatable runs.

#include <cstdint>
#include <random>

class DecorRandom {
 public:
  static void SetSeed(uint32_t seed) { Generator().seed(seed); }
  // Uniform in [min, max].
  static float Range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(Generator()); }
  // Uniform in [min, max) (min when the range is empty).
  static int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
  }

 private:
  static std::mt19937& Generator() {
    static std::mt19937 s_Generator(0x5eedu);
    return s_Generator;
  }
};
