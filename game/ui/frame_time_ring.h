#pragma once
// FrameTimeRing: the frame-rate overlay's record of the last 1000 frames (the shortest frame time
// of each, and the draw calls), and the averages it shows: the mean of the last half second and of
// its slowest tenth. Fixed storage: pushing and averaging allocate nothing.
// Below 20 frames a second the slowest tenth of half a second is less than one frame; it is then
// the slowest single frame, and a frame rate of 0 (no target and no refresh rate known) is taken
// as 60, so no average divides by zero.

#include <array>
#include <cstdint>
#include <string>

class FrameTimeRing {
 public:
  static constexpr int kCount = 1000;
  static constexpr int kFallbackFrameRate = 60;

  void Push(float cpuSeconds, float drawCalls);
  // The mean of the largest `minCount` of the last `count` samples; 0 when count < 1.
  float GetAverageTime(int count, int minCount) const;
  // r: the target frame rate, or `kFallbackFrameRate` when it is not positive.
  static int UsableFrameRate(int frameRate) { return frameRate > 0 ? frameRate : kFallbackFrameRate; }
  // The last half second's mean, and the mean of its slowest tenth (at least one frame).
  float HalfSecondAverage(int frameRate) const;
  float SlowTenthAverage(int frameRate) const;
  // "{0:F0} fps" and "{0:F2} ms" of a mean frame time; "-- fps" for a time that is not positive.
  static std::string FpsText(float seconds);
  static std::string MsText(float seconds);

  int index() const { return m_Index; }
  int filled() const { return m_Filled; }
  const std::array<float, kCount>& cpuTimes() const { return m_CpuTimes; }
  const std::array<float, kCount>& renderTimes() const { return m_RenderTimes; }

 private:
  std::array<float, kCount> m_MinTimes{}, m_CpuTimes{}, m_RenderTimes{};
  mutable std::array<float, kCount> m_Scratch{};
  int m_Index = 0;
  int m_Filled = 0;
};
