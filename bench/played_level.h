#pragma once
// A benchmark's level played for real on the headless platform: the data folder a benchmark wrote
// (see level_folder.h) indexed, the start scene, the manager host, then the level loaded through
// the level manager until it plays with an active section; shut down and the folder removed when
// it goes.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"

namespace bench {

struct PlayedLevel {
  std::filesystem::path root;
  std::unique_ptr<engine::HeadlessPlatform> platform;
  std::unique_ptr<engine::FrameDriver> driver;
  std::unique_ptr<engine::YamlSceneSource> scenes;

  // False when the folder, the platform, the start scene or the level does not come up.
  bool Play(const std::string& level) {
    std::string error;
    if (!engine::AssetDatabase::Get().Init(root.string(), error) || !engine::AssetCatalogue::Get().Init(error))
      return false;
    platform = engine::CreateHeadlessPlatform();
    if (!platform->Open(engine::WindowSettings{}, error)) return false;
    driver = std::make_unique<engine::FrameDriver>(*platform);
    scenes = std::make_unique<engine::YamlSceneSource>(root.string());
    engine::World::Get().SetSceneSource(scenes.get());
    if (!engine::World::Get().LoadScene("Scenes/Start")) return false;
    GlobalManagers::CreateInstance();
    LevelManager* levels = GlobalManagers::levelManager();
    if (!levels || !levels->ChangeLevel(levels->GetLevelReferenceByName(level))) return false;
    for (int i = 0; i < 400; ++i) {
      driver->Step(0.05f);
      if (levels->isInGameplayLevel() && !levels->isLoadingScene() && !levels->isPreparingLevelScene() &&
          levels->GetActiveSection())
        return true;
    }
    return false;
  }

  ~PlayedLevel() {
    if (driver) driver->Shutdown();
    engine::World::Get().SetSceneSource(nullptr);
    if (platform) platform->Close();
    engine::AssetCatalogue::Get().Clear();
    engine::AssetDatabase::Get().Clear();
    if (!root.empty()) std::filesystem::remove_all(root);
  }
};

}  // namespace bench
