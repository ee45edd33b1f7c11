#pragma once
// The shipped game as the executable runs it from the data folder it ships with, stepped by hand,
// headless or in an OpenGL window (SDL's offscreen driver needs no display): start-up through the
// manager host, then the default game flow's title screen, a level started from it (the demo, say),
// or the start menu, each held through a warm-up so that later frames are steady.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/transition_animator.h"
#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/audio_middleware.h"
#include "engine/audio/event_audio.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/application.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/platform.h"
#include "engine/runtime/platform_display.h"
#include "engine/runtime/screen.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/host/global_managers.h"
#include "game/levels/delayed_scene_event.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/transition_controller.h"

namespace bench {

using namespace engine;

constexpr float kDt = 0.016f;
// Frames after a scene change before frames count as steady: the transition has uncovered the
// scene, and every list and pool has grown to the size the scene needs.
constexpr int kWarmUpFrames = 120;
// A level is held longer: its authored opening (the demo's story caption at 6 s and its wait for a
// fold at 7 s, say) happens once and builds its texts, and the frames measured are those after it.
constexpr int kLevelOpeningFrames = 600;
constexpr int kSceneChangeLimit = 2000;

// Remembers the first warning or error, without keeping every message.
class FirstProblem : public LogSink {
 public:
  FirstProblem() { Log::AddSink(this); }
  ~FirstProblem() override { Log::RemoveSink(this); }
  void Write(const LogEntry& entry) override {
    if (entry.level >= LogLevel::Warning && message.empty()) message = entry.message;
  }
  std::string message;
};

// No scene change under way and the transition at rest.
inline bool Settled() {
  LevelManager* levels = GlobalManagers::isPlaying() ? GlobalManagers::levelManager() : nullptr;
  if (!levels || levels->isLoadingScene() || levels->isUnloadingScene() || levels->isPreparingLevelScene() ||
      World::Get().IsLoadingAny())
    return false;
  TransitionController* transition = levels->transitionController();
  TransitionAnimator* animator = transition ? transition->animator() : nullptr;
  return !animator || !animator->isPlaying();
}

inline bool TitleIsUp() { return Settled() && World::Get().GetSceneByName("Scenes/Menus/Title"); }
// The named level is the current one and at rest.
inline bool LevelIsUp(const std::string& name) {
  LevelManager* levels = GlobalManagers::isPlaying() ? GlobalManagers::levelManager() : nullptr;
  return levels && Settled() && levels->currentLevel() &&
         levels->currentLevel() == levels->GetLevelReferenceByName(name);
}
inline bool DemoIsUp() { return LevelIsUp("Demo"); }
inline bool StartMenuIsUp() {
  return Settled() && World::Get().GetSceneByName("Scenes/Menus/StartMenu") &&
         !World::Get().GetSceneByName("Scenes/Menus/Title");
}

// The game as RunGame starts it, stepped by hand; shut down and reset when it goes.
class ShippedGame {
 public:
  // Headless (no drawing), or in a window drawn by OpenGL (SDL's offscreen driver needs no display).
  explicit ShippedGame(bool window) {
    Log::SetConsoleEnabled(std::getenv("PF_BENCH_LOG") != nullptr);
    std::string error;
    if (!AssetDatabase::Get().Init(PF_BENCH_DATA_DIR, error) || !AssetCatalogue::Get().Init(error)) {
      m_Error = error;
      return;
    }
    Application::SetDataPath(PF_BENCH_DATA_DIR);
    if (window) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      m_Platform = CreateSdlPlatform();
    } else {
      m_Platform = CreateHeadlessPlatform();
    }
    if (!m_Platform->Open(WindowSettings{}, error)) {
      m_Unavailable = "no window can be opened: " + error;
      return;
    }
    m_Display = std::make_unique<PlatformDisplay>(*m_Platform);
    Screen::SetDisplay(m_Display.get());
    // The game's own sound events on the silent backend, as a headless run plays them (the tests'
    // recording middleware would keep every event posted).
    m_Audio = EventAudio::Create(PF_BENCH_DATA_DIR, true);
    AudioMiddleware::SetInstance(m_Audio.get());
    m_Scenes = std::make_unique<YamlSceneSource>(PF_BENCH_DATA_DIR);
    m_Driver = std::make_unique<FrameDriver>(*m_Platform);
    World::Get().SetSceneSource(m_Scenes.get());
    if (!World::Get().LoadScene("Scenes/Start")) m_Error = "the start scene could not be loaded";
  }

  ~ShippedGame() {
    if (m_Driver) m_Driver->Shutdown();
    m_Driver.reset();
    World::Get().SetSceneSource(nullptr);
    Screen::SetDisplay(nullptr);
    if (m_Platform) m_Platform->Close();
    AssetCatalogue::Get().Clear();
    AssetDatabase::Get().Clear();
    AudioMiddleware::Reset();
    Time::Reset();
  }

  void Frame() { m_Driver->Step(kDt); }
  Platform& platform() { return *m_Platform; }
  FrameDriver& driver() { return *m_Driver; }

  // The title screen of the default flow.
  bool ReachTitle() { return StepUntil("the title screen", TitleIsUp) && Hold("the title screen", TitleIsUp); }
  // The demo level, started from the title screen as `--level Demo` starts it.
  bool ReachDemo() { return ReachLevel("Demo"); }
  // A level of the level manager's, started from the title screen in a flow of its own, then the
  // start menu, as `--level NAME` plays it.
  bool ReachLevel(const std::string& name) {
    if (!StepUntil("the title screen", TitleIsUp)) return false;
    StopTimedExits();
    LevelManager* levels = GlobalManagers::levelManager();
    LevelReference* level = levels->GetLevelReferenceByName(name);
    GameFlowController* flows = levels->gameFlowController();
    if (!level || !flows) {
      m_Error = "the level '" + name + "' could not be started";
      return false;
    }
    // The level's own flow, then the start menu, as the option plays it.
    flows->StartGameFlow(flows->UseLevelAsDefaultGameFlow(*level, levels->startMenuScene().scenePath()));
    const std::string what = "the level " + name;
    auto up = [name] { return LevelIsUp(name); };
    if (!StepUntil(what.c_str(), up) || !Hold(what.c_str(), up)) return false;
    for (int i = 0; i < kLevelOpeningFrames; ++i) Frame();
    if (error().empty() && !up()) m_Error = "the game left " + what + " during its opening";
    return error().empty();
  }
  // The start menu, loaded by the level manager as the flow does after the demo.
  bool ReachStartMenu() {
    if (!StepUntil("the title screen", TitleIsUp)) return false;
    GlobalManagers::levelManager()->LoadStartMenuScene();
    return StepUntil("the start menu", StartMenuIsUp) && Hold("the start menu", StartMenuIsUp);
  }

  // Why the game cannot run on this machine at all, or empty.
  const std::string& unavailable() const { return m_Unavailable; }
  // The first thing that went wrong (start-up, a scene change or a logged warning), or empty.
  const std::string& error() const { return m_Error.empty() ? m_Problem.message : m_Error; }

 private:
  bool StepUntil(const char* what, const std::function<bool()>& reached) {
    for (int i = 0; error().empty() && i < kSceneChangeLimit; ++i) {
      if (reached()) return true;
      Frame();
    }
    if (m_Error.empty()) m_Error = std::string("the game never reached ") + what;
    return false;
  }

  // Keeps the scene up for as many frames as the run takes: the title's and the demo's timed exits
  // are removed (they would change the scene after a few seconds). Then the warm-up frames.
  bool Hold(const char* what, const std::function<bool()>& reached) {
    StopTimedExits();
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    if (error().empty() && !reached()) m_Error = std::string("the game left ") + what + " during its warm-up";
    return error().empty();
  }

  // The title's and the demo's timed exits would change the scene after a few seconds.
  static void StopTimedExits() {
    std::vector<DelayedSceneEvent*> timers;
    World::Get().FindObjectsOfType(timers, true);
    for (DelayedSceneEvent* timer : timers) Destroy(timer);
  }

  FirstProblem m_Problem;
  std::string m_Error;
  std::string m_Unavailable;
  std::unique_ptr<Platform> m_Platform;
  std::unique_ptr<PlatformDisplay> m_Display;
  std::unique_ptr<EventAudio> m_Audio;
  std::unique_ptr<YamlSceneSource> m_Scenes;
  std::unique_ptr<FrameDriver> m_Driver;
};

}  // namespace bench
