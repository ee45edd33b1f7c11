#include "engine/audio/audio_volume.h"

#include <cmath>

namespace engine {

float AudioVolume::LinearToDecibels(float linear, float offsetDecibels) {
  if (!(linear > 0)) return kFloorDecibels;  // also NaN
  if (linear > 1) linear = 1;
  const float db = 20.0f * std::log10(linear) + offsetDecibels;
  return db < kFloorDecibels ? kFloorDecibels : db;
}

float AudioVolume::DecibelsToGain(float decibels) {
  if (!(decibels > kFloorDecibels)) return 0;
  if (decibels > 24) decibels = 24;
  return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace engine
