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
#include "engine/runtime/drawable.h"
#include "engine/scene/world.h"

namespace engine {

FrameDriver::FrameDriver(Platform& platform) : m_Platform(platform), m_Routines(std::make_unique<RoutineRunner>()) {
  s_Current = this;
  MainThreadContext::Get().BindToCurrentThread();
  Application::SetPlaying(true);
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
  if (m_Script) m_Script->Apply(Time::frameCount(), m_Input);
  if (m_Platform.QuitRequested()) Application::Quit();

  world.RunSceneLoads();
  AssetCatalogue::Get().Update();
  world.RunPendingStarts();
  world.RunUpdates();
  m_Routines->Step();
  MainThreadContext::Get().Drain();
  world.RunLateUpdates();
  world.RunPreRenders();
  if (!m_Platform.IsHeadless()) Render();
  world.RunDeferredDestroys();
  ++m_Frames;
}

void FrameDriver::Render() {
  RenderDevice& device = m_Platform.Renderer();
  m_Cameras.clear();
  World::Get().FindObjectsOfType(m_Cameras);
  Camera* camera = nullptr;
  // Found objects include disabled components: those take no part.
  for (Camera* c : m_Cameras)
    if (c->isActiveAndEnabled() && (!camera || c->depth < camera->depth)) camera = c;

  Camera2D view;
  Color clear = Color::black();
  if (camera) {
    view.position = Vector2(camera->transform().position());
    view.orthographicSize = camera->orthographicSize;
    clear = camera->backgroundColor;
  }
  device.BeginFrame(m_Platform.RenderSize(), clear);
  device.SetCamera(view);
  m_Drawables.clear();
  World::Get().FindObjectsOfType(m_Drawables);
  // Stable by sorting order without the scratch buffer std::stable_sort would allocate every frame;
  // the list is nearly sorted from one frame to the next.
  for (size_t i = 1; i < m_Drawables.size(); ++i) {
    Drawable* d = m_Drawables[i];
    size_t j = i;
    for (; j > 0 && m_Drawables[j - 1]->sortingOrder > d->sortingOrder; --j) m_Drawables[j] = m_Drawables[j - 1];
    m_Drawables[j] = d;
  }
  // A draw may destroy or disable a drawable further down the list: judged when its turn comes.
  for (Drawable* d : m_Drawables)
    if (IsAlive(d) && d->isActiveAndEnabled()) World::Get().Guard(*d, "Draw", [&] { d->Draw(device); });
  device.EndFrame();
}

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

int FrameDriver::Run(const RunOptions& options) {
  int exitCode = 0;
  double last = m_Platform.Seconds();
  while (!Application::quitRequested()) {
    if (options.maxFrames && m_Frames >= *options.maxFrames) break;
    float dt;
    if (options.fixedDt) {
      dt = *options.fixedDt;
    } else {
      double now = m_Platform.Seconds();
      // A long stall (a debugger, a slow load) must not become one huge step.
      dt = float(std::min(now - last, 0.25));
      last = now;
    }
    bool lastFrame = options.maxFrames && m_Frames + 1 >= *options.maxFrames;
    Step(dt);
    if (lastFrame && !options.screenshotPath.empty() && !m_Platform.IsHeadless() && !SaveScreenshot(options.screenshotPath))
      exitCode = 1;
    if (!m_Platform.IsHeadless()) m_Platform.Present();
  }
  if (!options.screenshotPath.empty() && m_Platform.IsHeadless()) {
    Log::Error("--screenshot needs a window: nothing is drawn with --headless");
    exitCode = 1;
  }
  return exitCode;
}

void FrameDriver::Shutdown() {
  if (m_ShutDown) return;
  m_ShutDown = true;
  World::Get().Shutdown();
  m_Routines->StopAll();
  MainThreadContext::Get().Drain();
  AssetCatalogue::Get().Clear();
  AssetDatabase::Get().Clear();
  Application::SetPlaying(false);
}

}  // namespace engine
