#include "app/game_app.h"

#include <filesystem>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/application.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/platform_display.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/platform.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"

namespace app {

using namespace engine;

namespace {
// The one line a user sees when the game cannot start.
int Fail(const std::string& message) {
  Log::Error("{0}", message);
  return 1;
}
}  // namespace

int RunGame(const AppOptions& options) {
  Log::SetLevel(options.logLevel);
  const std::string dataDir = options.dataDir.empty() ? PF_DEFAULT_DATA_DIR : options.dataDir;

  std::string error;
  if (!AssetDatabase::Get().Init(dataDir, error)) return Fail(error);
  if (!AssetCatalogue::Get().Init(error)) return Fail(error);
  Application::SetDataPath(dataDir);
  Application::SetSystemLanguage(Application::DetectSystemLanguage());
  if (options.platform == "android") Application::SetPlatform(RuntimePlatform::Android);

  YamlSceneSource scenes(dataDir);
  if (!scenes.Exists(kStartScene)) return Fail(Format("Data folder '{0}' has no start scene '{1}.scene'", dataDir, kStartScene));

  ScriptedInput script;
  if (!options.inputScript.empty() && !script.LoadFile(options.inputScript, error)) return Fail(error);

  std::unique_ptr<Platform> platform;
  if (options.headless)
    platform = CreateHeadlessPlatform();
  else
    platform = CreateSdlPlatform();
  WindowSettings window;
  window.title = "Paper";
  window.width = options.width;
  window.height = options.height;
  if (!platform->Open(window, error)) return Fail(error);

  PlatformDisplay display(*platform);
  Screen::SetDisplay(&display);

  int exitCode = 0;
  {
    FrameDriver driver(*platform);
    driver.SetScriptedInput(&script);
    World::Get().SetSceneSource(&scenes);
    if (!World::Get().LoadScene(kStartScene)) {
      exitCode = 1;  // the scene reader has said what is wrong with the file
    } else {
      RunOptions run;
      run.maxFrames = options.frames;
      run.fixedDt = options.fixedDt;
      run.screenshotPath = options.screenshot;
      exitCode = driver.Run(run);
    }
    driver.Shutdown();
    World::Get().SetSceneSource(nullptr);
  }
  Screen::SetDisplay(nullptr);
  platform->Close();
  if (exitCode == 0) Log::Info("Shut down cleanly");
  return exitCode;
}

}  // namespace app
