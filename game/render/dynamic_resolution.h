#pragma once
// DynamicResolution: scales the render buffers from the GPU's measured frame time: down at once
// when a frame overruns the target frame time, up slowly, in small steps, after the GPU has shown
// steady headroom for long enough. The controller state is one for the whole process; the
// component drives it once a frame. Frame timings come from a FrameTimingSource (a fake in
// tests; the GL device's timer queries in the game). The scale goes to the engine's scalable
// buffers (`engine::ScalableBufferManager`): the scene buffer the cameras draw into, which is then
// stretched over the frame (engine/render/color_grading.h).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/frame_timing.h"
#include "engine/runtime/drawable.h"

namespace engine {
template <class C>
class Fields;
}

using FrameTiming = engine::FrameTiming;
using FrameTimingSource = engine::FrameTimingSource;

class DynamicResolution : public engine::Drawable {
  PF_OBJECT(DynamicResolution, engine::Drawable)

 public:
  static constexpr uint32_t ScaleRaiseCounterLimit = 360;
  static constexpr uint32_t ScaleRaiseCounterSmallIncrement = 3;
  static constexpr uint32_t ScaleRaiseCounterBigIncrement = 10;
  static constexpr double HeadroomThreshold = 0.06;
  static constexpr double DeltaThreshold = 0.035;
  static constexpr double ScaleIncreaseBasis = 0.035;
  static constexpr double ScaleIncreaseSmallFactor = 0.25;
  static constexpr double ScaleIncreaseBigFactor = 1.0;
  static constexpr double ScaleHeadroomClampMin = 0.1;
  static constexpr double ScaleHeadroomClampMax = 0.5;
  static constexpr float MinScaleFactor = 0.5f;
  static constexpr float MaxScaleFactor = 1.0f;

  static void Enable();
  static void Disable();
  static void ResetScale();
  static bool IsSupportedOnPlatform() { return s_PlatformSupported; }
  static bool IsEnabled() { return s_SystemEnabled; }
  // The application's target frame rate; setting it only resets the scale.
  static double GetTargetFramerate();
  static void SetTargetFramerate(double target);
  static float currentScaleFactor() { return s_CurrentScaleFactor; }
  // The scale applied to the width and the height of the scalable buffers.
  static float bufferScale() { return s_BufferScale; }
  // Where the timings come from (not owned); null reads none.
  static void SetTimingSource(FrameTimingSource* source) { s_Source = source; }
  // Tests: the target frame rate used instead of the application's (0: the application's).
  static inline double s_TargetFramerateOverride = 0;
  // Back to the start state (tests).
  static void ResetStatics();

  // One frame of the controller (the component's update).
  void Step();
  void GetFrameStats();
  void SetNewScale();
  // The debug label's text, for a screen of this size.
  std::string DebugText(int screenWidth, int screenHeight) const;
  // The label, at the top left of the view, while the game manager's debug mode is on.
  void Draw(engine::RenderDevice& device) override;
  // A persistent object driving the controller from the device's frame timings (none: the
  // platform is found unsupported and keeps full resolution).
  static engine::GameObject* Create(engine::FrameTimingSource* timings);

  double gpuFrameTime() const { return m_GPUFrameTime; }
  double gpuTimeDelta() const { return m_GPUTimeDelta; }
  uint32_t scaleRaiseCounter() const { return m_ScaleRaiseCounter; }

  static void DeclareFields(engine::Fields<DynamicResolution>& f);

 protected:
  void Start() override;
  void Update() override { Step(); }
  void OnDestroy() override;

 private:
  uint32_t m_FrameCount = 0;
  FrameTiming m_FrameTiming;
  double m_GPUFrameTime = 0, m_CPUFrameTime = 0, m_GPUTimeDelta = 0;
  uint32_t m_ScaleRaiseCounter = 0;
  void FormatLabel(std::string& out, int screenWidth, int screenHeight) const;
  std::string m_Label;  // kept: the label is rebuilt every frame it shows
  std::vector<engine::Vector2> m_Box;

  static inline float s_CurrentScaleFactor = 1;
  static inline float s_BufferScale = 1;
  static inline bool s_CanUpdate = false;
  static inline bool s_SystemEnabled = true;
  static inline bool s_PlatformSupported = true;
  static inline FrameTimingSource* s_Source = nullptr;
};
