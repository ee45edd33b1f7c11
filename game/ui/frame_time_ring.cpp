/*
 * Keeps frame samples in circular arrays and averages the largest of the newest ones, so the plain
 * mean and the slow-frame mean share one routine; the text functions round the result for display.
 */
#include "game/ui/frame_time_ring.h"

#include <algorithm>

#include "engine/base/format.h"

void FrameTimeRing::Push(float cpuSeconds, float drawCalls) {
  m_CpuTimes[size_t(m_Index)] = cpuSeconds;
  m_RenderTimes[size_t(m_Index)] = drawCalls;
  m_MinTimes[size_t(m_Index)] = cpuSeconds;
  m_Index = (m_Index + 1) % kCount;
  m_Filled = std::min(kCount, m_Filled + 1);
}

float FrameTimeRing::GetAverageTime(int count, int minCount) const {
  if (count < 1) return 0;
  count = std::min(count, kCount);
  minCount = std::clamp(minCount, 1, count);
  // Walks back from the newest sample. Adding kCount keeps the index from going negative: with
  // m_Index at 0 the first read is slot 999.
  for (int i = 0; i < count; ++i) m_Scratch[size_t(i)] = m_MinTimes[size_t((m_Index - 1 - i + kCount) % kCount)];
  std::sort(m_Scratch.begin(), m_Scratch.begin() + count);
  float sum = 0;
  for (int i = count - minCount; i < count; ++i) sum += m_Scratch[size_t(i)];
  return sum / float(minCount);
}

float FrameTimeRing::HalfSecondAverage(int frameRate) const {
  const int r = UsableFrameRate(frameRate);
  return GetAverageTime(std::max(1, r / 2), std::max(1, r / 2));
}

float FrameTimeRing::SlowTenthAverage(int frameRate) const {
  const int r = UsableFrameRate(frameRate);
  // At 60 this averages the 3 slowest of the last 30 frames.
  return GetAverageTime(std::max(1, r / 2), std::max(1, r / 20));
}

std::string FrameTimeRing::FpsText(float seconds) {
  return seconds > 0 ? engine::Format("{0} fps", int(1 / seconds + 0.5f)) : std::string("-- fps");
}

std::string FrameTimeRing::MsText(float seconds) {
  // Rounds to hundredths of a millisecond: 0.016667 s becomes 1667, printed as "16.67 ms".
  const int hundredths = int(seconds * 100000 + 0.5f);
  return engine::Format("{0}.{1}{2} ms", hundredths / 100, (hundredths / 10) % 10, hundredths % 10);
}
