#include "app/game_app.h"

#include <filesystem>
#include <string>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/async/routine_runner.h"
#include "engine/audio/event_audio.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/render/color_grading.h"
#include "engine/runtime/application.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/imgui_overlay.h"
#include "engine/runtime/platform.h"
#include "engine/runtime/platform_display.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/world.h"
#include "engine/serialize/layer_table.h"
#include "engine/serialize/scene_io.h"
#include "game/host/global_managers.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/render/dynamic_resolution.h"
#include "game/render/paper_render_feature.h"
#include "game/services/sdk/emulated_bridge_sdk.h"
#include "game/services/sdk_test_panel.h"

namespace app {

using namespace engine;

namespace {
constexpr const char* kLevelManagerAsset = "Managers/LevelManager.asset";

// The one line a user sees when the game cannot start.
int Fail(const std::string& message) {
  Log::Error("{0}", message);
  return 1;
}

// The message for a level name the level manager does not know, naming the ones it does.
std::string UnknownLevelMessage(const std::string& name, const LevelManager* levels) {
  std::string known;
  for (int i = 0; levels && i < levels->levelReferencesCount(); ++i)
    if (LevelReference* l = levels->GetLevelReferenceByIndex(i)) known += (known.empty() ? "" : ", ") + l->Name();
  return Format("Level '{0}' is not one of the game's levels ({1})", name, known.empty() ? "none" : known);
}

// --level NAME: the run plays a game flow of that level (then the start menu) in place of the
// authored default flow, and reports the level's sections once it is ready.
Routine StartLevelWhenReady(std::string name, bool& failed) {
  co_await WaitUntil{[] { return GlobalManagers::isPlaying() && GlobalManagers::levelManager(); }};
  LevelManager* levels = GlobalManagers::levelManager();
  LevelReference* level = levels->GetLevelReferenceByName(name);
  if (!level) {
    Log::Error("{0}", UnknownLevelMessage(name, levels));
    failed = true;
    Application::Quit();
    co_return;
  }
  GameFlowController* flows = levels->gameFlowController();
  if (flows && !flows->currentGameFlow()) {
    // The host starts its default flow at least a frame after it is made: this one takes its place.
    flows->UseLevelAsDefaultGameFlow(*level, levels->startMenuScene().scenePath());
  } else {
    // The flow is already under way: change level once it lets us.
    co_await WaitWhile{
        [levels] { return levels->isLoadingScene() || levels->isUnloadingScene() || levels->isPreparingLevelScene(); }};
    if (!levels->ChangeLevel(level)) {
      failed = true;
      co_return;
    }
  }
  co_await WaitUntil{[levels, level] {
    return levels->currentLevel() == level && !levels->isLoadingScene() && !levels->isPreparingLevelScene();
  }};
  std::string sections;
  for (int i = 0; i < levels->levelSectionReferenceCount(); ++i) {
    LevelSectionReference* s = levels->GetLevelSectionReferenceByIndex(i);
    if (!s) continue;
    const engine::RectInt r = s->cameraRect();
    sections += Format("{0}{1} [{2}, {3}) x [{4}, {5}) {6}", sections.empty() ? "" : ", ", s->gameObject()->Name(),
                       r.xMin(), r.xMax(), r.yMin(), r.yMax(), s->linkedSection() ? "linked" : "not linked");
  }
  LevelSectionReference* active = levels->GetActiveSection();
  Log::Info("Level '{0}' ready with {1} sections: {2}; active section: {3}", level->Name(),
            levels->levelSectionReferenceCount(), sections, active ? active->gameObject()->Name() : "none");
}
}  // namespace

int RunGame(const AppOptions& options) {
  Log::SetLevel(options.logLevel);
  const std::string dataDir = options.dataDir.empty() ? PF_DEFAULT_DATA_DIR : options.dataDir;

  std::string error;
  // What an earlier run in this process cached (sheets, materials, shaders) came from its own data folder.
  RenderAssets::Get().Clear();
  if (!AssetDatabase::Get().Init(dataDir, error)) return Fail(error);
  if (!AssetCatalogue::Get().Init(error)) return Fail(error);
  if (!LoadLayerTable(dataDir, error)) return Fail(error);
  Application::SetDataPath(dataDir);
  Application::SetSystemLanguage(Application::DetectSystemLanguage());
  if (options.platform == "android") {
    Application::SetPlatform(RuntimePlatform::Android);
    // The service's Android SDK is played in process, so the Android bridge runs whole here.
    static EmulatedJavaRuntime s_JavaRuntime;
    EmulatedBridgeSdk::Install(s_JavaRuntime);
    JavaRuntime::SetCurrent(&s_JavaRuntime);
  }

  YamlSceneSource scenes(dataDir);
  if (!scenes.Exists(kStartScene))
    return Fail(Format("Data folder '{0}' has no start scene '{1}.scene'", dataDir, kStartScene));
  // Every level runs through the level manager: one that is there but can't be read leaves
  // nothing to play, so the run stops here, after the reader has said what is wrong with it.
  const std::string levelManagerFile = (std::filesystem::path(dataDir) / kLevelManagerAsset).string();
  std::error_code ec;
  LevelManager* levels = nullptr;
  if (std::filesystem::exists(levelManagerFile, ec)) {
    levels = dynamic_cast<LevelManager*>(AssetDatabase::Get().Load(kLevelManagerAsset));
    if (!levels)
      return Fail(Format("{0}: the level manager can't be loaded, so the game can't start", levelManagerFile));
  }
  // A level asked for by name is checked before the first frame, as a bad option is.
  if (!options.level.empty() && !(levels && levels->GetLevelReferenceByName(options.level))) {
    Log::Error("{0}", UnknownLevelMessage(options.level, levels));
    return 2;
  }

  ScriptedInput script;
  if (!options.inputScript.empty() && !script.LoadFile(options.inputScript, error)) return Fail(error);

  std::unique_ptr<Platform> platform;
  if (options.headless) {
    std::unique_ptr<HeadlessPlatform> headless = CreateHeadlessPlatform();
    if (options.headlessDisplay) {
      DisplayInfo display = headless->Display();
      display.resolution.width = display.usable.x = options.headlessDisplay->x;
      display.resolution.height = display.usable.y = options.headlessDisplay->y;
      display.modes = {display.resolution};
      headless->SetDisplay(display);
    }
    platform = std::move(headless);
  } else {
    platform = CreateSdlPlatform();
  }
  WindowSettings window;
  window.title = "Paper";
  window.width = options.width;
  window.height = options.height;
  if (!platform->Open(window, error)) return Fail(error);

  PlatformDisplay display(*platform);
  Screen::SetDisplay(&display);
  Screen::SetWindowSizeGiven(options.sizeGiven);
  // Sound: SDL2_mixer with a window, the null backend headless (or where no audio device opens).
  std::unique_ptr<EventAudio> audio = EventAudio::Create(dataDir, options.headless);
  AudioMiddleware::SetInstance(audio.get());

  int exitCode = 0;
  {
    // The run's clock starts at zero, so an input script's frames count from the run's own first
    // frame, as they were recorded, even when this is not the first run in the process.
    Time::Reset();
    FrameDriver driver(*platform);
    driver.SetScriptedInput(&script);
    // The folded paper is drawn by its pass in the scene's pipeline.
    PaperRenderFeature paperRender;
    paperRender.Create(SceneRenderer::Get().Pipeline());
    // The mood's colour grade and the render scale: the cameras draw into a scene buffer that is
    // graded and stretched onto the frame (straight into the frame while neither is in use).
    FrameGrading grading(SceneRenderer::Get().Pipeline());
    // The SDK test panel, a development overlay, only when asked for.
    SdkTestPanel sdkPanel;
    std::unique_ptr<ImGuiOverlay> overlay;
    if (options.sdkPanel) {
      overlay = std::make_unique<ImGuiOverlay>([&sdkPanel] { sdkPanel.Build(); });
      SceneRenderer::Get().Pipeline().AddPass(*overlay);
    }
    World::Get().SetSceneSource(&scenes);
    bool levelFailed = false;
    if (!World::Get().LoadScene(kStartScene)) {
      exitCode = 1;  // the scene reader has said what is wrong with the file
    } else {
      // The render-buffer scale follows the GPU's frame times (the device's timer queries), from
      // full scale: nothing an earlier run in this process switched off or lowered carries over.
      DynamicResolution::ResetStatics();
      DynamicResolution::Create(platform->Renderer().FrameTimings());
      // A run at a fixed frame time is a replay: its pictures must not depend on how fast this
      // machine draws, so it keeps the full resolution.
      if (options.fixedDt > 0) DynamicResolution::Disable();
      if (!options.level.empty()) driver.routines().Start(StartLevelWhenReady(options.level, levelFailed));
      RunOptions run;
      run.maxFrames = options.frames;
      run.fixedDt = options.fixedDt;
      run.screenshotPath = options.screenshot;
      exitCode = driver.Run(run);
      if (levelFailed || (levels && levels->menuSceneFailed())) exitCode = 1;
    }
    driver.Shutdown();
    if (overlay) SceneRenderer::Get().Pipeline().RemovePass(*overlay);
    DynamicResolution::SetTimingSource(nullptr);
    World::Get().SetSceneSource(nullptr);
  }
  AudioMiddleware::Reset();
  audio.reset();
  Screen::SetDisplay(nullptr);
  Screen::SetWindowSizeGiven(false);
  platform->Close();
  if (exitCode == 0) Log::Info("Shut down cleanly");
  return exitCode;
}

}  // namespace app
