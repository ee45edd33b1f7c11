#pragma once
// Time: the clock of the current frame, advanced once per frame by the frame driver. Scaled time
// stops at time scale 0; unscaled (realtime) time does not. It lives in base, below the routines
// that wait on it.

#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime() { return s_DeltaTime; }
  static float unscaledDeltaTime() { return s_UnscaledDeltaTime; }
  static double time() { return s_Time; }
  static double unscaledTime() { return s_UnscaledTime; }
  static double realtimeSinceStartup() { return s_UnscaledTime; }
  static uint64_t frameCount() { return s_FrameCount; }
  static float timeScale() { return s_TimeScale; }
  // Negative scales are taken as 0.
  static void SetTimeScale(float scale) { s_TimeScale = scale > 0 ? scale : 0; }

  // Called by the frame driver at the start of each frame with the real time that passed.
  static void Advance(float unscaledDt) {
    s_UnscaledDeltaTime = unscaledDt;
    s_DeltaTime = unscaledDt * s_TimeScale;
    s_UnscaledTime += unscaledDt;
    s_Time += s_DeltaTime;
    ++s_FrameCount;
  }
  // Back to the state of a fresh run (tests, and the start of the application).
  static void Reset() {
    s_DeltaTime = s_UnscaledDeltaTime = 0;
    s_Time = s_UnscaledTime = 0;
    s_FrameCount = 0;
    s_TimeScale = 1;
  }

 private:
  static inline float s_DeltaTime = 0;
  static inline float s_UnscaledDeltaTime = 0;
  static inline double s_Time = 0;
  static inline double s_UnscaledTime = 0;
  static inline uint64_t s_FrameCount = 0;
  static inline float s_TimeScale = 1;
};

}  // namespace engine
