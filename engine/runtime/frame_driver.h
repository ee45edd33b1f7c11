#pragma once
// FrameDriver: runs the game one frame at a time. Step(dt) does, in order: clock, input, scene
// and asset loads, pending starts, frame steps, routines, task continuations, late steps,
// pre-render, render (skipped headless), deferred destroys. Tests step it with a fixed dt.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/runtime/platform.h"

namespace engine {

class RoutineRunner;
class ScriptedInput;

struct RunOptions {
  std::optional<uint64_t> maxFrames;  // stop after this many frames
  std::optional<float> fixedDt;  // step by this much instead of the measured time
  std::string screenshotPath;  // written from the last frame (drawing platforms only)
};

class FrameDriver {
 public:
  explicit FrameDriver(Platform& platform);
  ~FrameDriver();

  static FrameDriver* current() { return s_Current; }

  Platform& platform() { return m_Platform; }
  InputState& input() { return m_Input; }
  RoutineRunner& routines() { return *m_Routines; }
  void SetScriptedInput(ScriptedInput* script) { m_Script = script; }

  // One frame with this much real time passed.
  void Step(float unscaledDt);
  // Frames until quit is requested, the window closes or maxFrames is reached. Returns 0 or 1.
  int Run(const RunOptions& options);
  // Destroys every object (persistent ones too) and every asset; safe to call twice.
  void Shutdown();
  // Sleeps until 1 / Screen::targetFrameRate() seconds after `frameStart` (nothing without a target).
  void WaitForFrameRateCap(double frameStart);

  uint64_t framesRun() const { return m_Frames; }

 private:
  void Render();
  bool SaveScreenshot(const std::string& path);

  static inline FrameDriver* s_Current = nullptr;
  Platform& m_Platform;
  InputState m_Input;
  std::unique_ptr<RoutineRunner> m_Routines;
  ScriptedInput* m_Script = nullptr;
  uint64_t m_Frames = 0;
  bool m_ShutDown = false;
};

}  // namespace engine
