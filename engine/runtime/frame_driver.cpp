/*
 * Runs the game loop. Run chooses a time step, calls Step for one whole frame, then takes the
 * screenshot if it is due, presents and waits out the frame-rate cap. Step keeps a fixed order:
 * clock and input, scene loads, starts, updates, routines, posted work, late updates, drawing, and
 * last the deferred destroys. Shutdown takes the world and the asset stores down, either when
 * called or from the destructor.
 */
#include "engine/runtime/frame_driver.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/async/main_thread_context.h"
#include "engine/async/routine_runner.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/render/png.h"
#include "engine/render/render_device.h"
#include "engine/runtime/application.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/world.h"

namespace engine {

FrameDriver::FrameDriver(Platform& platform) : m_Platform(platform), m_Routines(std::make_unique<RoutineRunner>()) {
  s_Current = this;
  MainThreadContext::Get().BindToCurrentThread();
  Application::SetPlaying(true);
  // A quit request left from an earlier driver would end Run before its first frame.
  Application::ClearQuitRequest();
}

FrameDriver::~FrameDriver() {
  Shutdown();
  if (s_Current == this) s_Current = nullptr;
}

void FrameDriver::Step(float unscaledDt) {
  World& world = World::Get();
  // Routines and posted work hold raw pointers too (a member routine's `this`): what the frame
  // destroys keeps its memory until the frame ends.
  World::CallbackScope scope(world);
  Time::Advance(unscaledDt);

  m_Input.BeginFrame();
  m_Platform.PollEvents(m_Input);
  // Applied after the platform's events, so scripted input comes on top of the real input of the
  // same frame.
  if (m_Script) m_Script->Apply(Time::frameCount(), m_Input);
  if (m_Platform.QuitRequested()) Application::Quit();

  world.RunSceneLoads();
  AssetCatalogue::Get().Update();
  world.RunPendingStarts();
  world.RunUpdates();
  // Routines and posted work run between the two update passes, so late updates and drawing see
  // their results in the same frame.
  m_Routines->Step();
  MainThreadContext::Get().Drain();
  world.RunLateUpdates();
  world.RunPreRenders();
  if (!m_Platform.IsHeadless()) Render();
  world.RunDeferredDestroys();
  ++m_Frames;
}

void FrameDriver::Render() { SceneRenderer::Get().Render(m_Platform.Renderer(), m_Platform.RenderSize()); }

bool FrameDriver::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!m_Platform.Renderer().ReadPixels(rgba, w, h) || w == 0 || h == 0) {
    Log::Error("Screenshot '{0}' failed: nothing was drawn", path);
    return false;
  }
  std::string error;
  if (!SavePng(path, rgba, w, h, error)) {
    Log::Error("Screenshot '{0}' failed: {1}", path, error);
    return false;
  }
  Log::Info("Screenshot written to '{0}'", path);
  return true;
}

void FrameDriver::WaitForFrameRateCap(double frameStart) {
  const int target = Screen::targetFrameRate();
  if (target <= 0) return;
  // The clock is read again after each sleep of at most 2 ms. At 50 frames per second, a frame
  // begun at 10.000 s and done at 10.015 s waits in short sleeps until 10.020 s.
  const double until = frameStart + 1.0 / double(target);
  for (double now = m_Platform.Seconds(); now < until; now = m_Platform.Seconds())
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(until - now, 0.002)));
}

int FrameDriver::Run(const RunOptions& options) {
  int exitCode = 0;
  double last = m_Platform.Seconds();
  while (!Application::quitRequested()) {
    // m_Frames counts over the driver's whole life, so a second Run with the same limit stops at
    // once.
    if (options.maxFrames && m_Frames >= *options.maxFrames) break;
    float dt;
    if (options.fixedDt) {
      dt = *options.fixedDt;
    } else {
      double now = m_Platform.Seconds();
      // A long stall (a debugger, a slow load) must not become one huge step.
      dt = float(std::min(now - last, 0.25));
      // Set to the real time, not to last + dt, so time cut off by the limit is dropped: a 3 s
      // stall yields one step of 0.25 s and nothing to catch up.
      last = now;
    }
    // Worked out before Step raises m_Frames: with a limit of 10 it holds when 9 frames are done.
    bool lastFrame = options.maxFrames && m_Frames + 1 >= *options.maxFrames;
    Step(dt);
    if (lastFrame && !options.screenshotPath.empty() && !m_Platform.IsHeadless() &&
        !SaveScreenshot(options.screenshotPath))
      exitCode = 1;
    if (!m_Platform.IsHeadless()) m_Platform.Present();
    // The frame-rate cap of a window played in real time: a frame done early waits out its share.
    if (!options.fixedDt && !m_Platform.IsHeadless()) WaitForFrameRateCap(last);
  }
  if (!options.screenshotPath.empty() && m_Platform.IsHeadless()) {
    Log::Error("--screenshot needs a window: nothing is drawn with --headless");
    exitCode = 1;
  }
  return exitCode;
}

void FrameDriver::Shutdown() {
  if (m_ShutDown) return;
  // Set first, so the destructor's call does nothing after an explicit Shutdown.
  m_ShutDown = true;
  World::Get().Shutdown();
  m_Routines->StopAll();
  // Work still queued runs here, before the asset catalogue and database are emptied.
  MainThreadContext::Get().Drain();
  AssetCatalogue::Get().Clear();
  AssetDatabase::Get().Clear();
  Application::SetPlaying(false);
}

}  // namespace engine
