#pragma once
// The mixer's volumes: the settings hold linear volumes 0..1, the mixer takes decibels. Silence is a
// floor in decibels, so a volume of 0 (or a value that is not a number) never sends an infinity.

namespace engine {

struct AudioVolume {
  // What a linear 0 sends, and the level at which a bus is silent.
  static constexpr float kFloorDecibels = -80.0f;

  // 20·log10(v) + offset for v in (0, 1] (v above 1 counts as 1); the floor for 0, less, or NaN.
  static float LinearToDecibels(float linear, float offsetDecibels = 0);
  // The gain a level in decibels multiplies by: 0 at or below the floor, never NaN.
  static float DecibelsToGain(float decibels);
};

}  // namespace engine
