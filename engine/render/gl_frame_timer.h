#pragma once
// GlFrameTimer: the GPU time of each frame from GL_TIME_ELAPSED queries, a ring of a few so a
// result is read only once the GPU has it (a few frames late), never waiting; and the CPU time
// from frame begin to frame end. The GL device owns one and brackets every frame with it.

#include <array>
#include <chrono>
#include <cstdint>

#include "engine/render/frame_timing.h"

namespace engine {

class GlFrameTimer final : public FrameTimingSource {
 public:
  static constexpr int kQueries = 4;

  // Needs a current GL context; false (and no GPU timer) when queries can't be made.
  bool Init();
  ~GlFrameTimer() override;

  void BeginFrame();
  void EndFrame();

  uint64_t CpuTimerFrequency() const override { return 1000000000u; }
  uint64_t GpuTimerFrequency() const override { return m_Supported ? 1000000000u : 0u; }
  bool LatestTiming(FrameTiming& out) override;
  // Frames whose GPU time has been read.
  uint64_t resultCount() const { return m_ResultCount; }

 private:
  static uint64_t Now();
  // Reads every query the GPU has finished, oldest first; stops at the first unfinished one.
  void Collect();

  std::array<uint32_t, kQueries> m_Queries{};
  std::array<bool, kQueries> m_Pending{};
  std::array<double, kQueries> m_CpuTimes{};
  std::array<uint64_t, kQueries> m_EndTicks{};
  int m_Next = 0;  // the slot the next frame uses
  int m_Oldest = 0;  // the oldest pending slot
  bool m_Open = false;
  bool m_Supported = false;
  uint64_t m_BeginTicks = 0;
  FrameTiming m_Latest;
  uint64_t m_ResultCount = 0;
};

}  // namespace engine
