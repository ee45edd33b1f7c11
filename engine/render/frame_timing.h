#pragma once
// Frame timings: how long the GPU and the CPU took over a finished frame, from whatever measures
// them (GL timer queries, or a fake in tests). Read a few frames late so nothing waits on the GPU.

#include <cstdint>

namespace engine {

// The timings of the latest finished frame, in milliseconds.
struct FrameTiming {
  double gpuFrameTime = 0;
  double cpuFrameTime = 0;
  uint64_t presentCalled = 0;  // CPU ticks when the frame was handed on
  uint64_t frameComplete = 0;  // CPU ticks when its GPU time was known
};

class FrameTimingSource {
 public:
  virtual ~FrameTimingSource() = default;
  // Timer frequencies; 0 when the platform has no such timer.
  virtual uint64_t CpuTimerFrequency() const = 0;
  virtual uint64_t GpuTimerFrequency() const = 0;
  // The latest timings; false when there is none yet.
  virtual bool LatestTiming(FrameTiming& out) = 0;
};

}  // namespace engine
