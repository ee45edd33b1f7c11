#pragma once
// A small game for the level tests: a data folder of its own (one asset per manager, the shipped
// transition screen, a start scene, a menu, two gameplay levels with sections, a cutscene level
// and a level without sections), the headless platform, a frame driver stepped by hand and the
// manager host. Every level event and transition callback is traced in order.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/serialize/scene_io.h"
#include "game/levels/level_manager.h"

class LevelTestBed : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Data, driver, start scene and host; `levelManagerExtra` is appended to the level manager's asset.
  void Start(const std::string& levelManagerExtra = "");
  void WriteFile(const std::string& relativePath, const std::string& text);
  void Frame(int count = 1);
  // Steps until no change is in progress and the transition rests (at most `limit` frames);
  // false when it never settled.
  bool Settle(int limit = 200);
  bool Busy() const;

  LevelManager& levels() const { return *GlobalManagers::levelManager(); }
  LevelReference* Level(const char* name) const { return levels().GetLevelReferenceByName(name); }
  LevelSectionReference* Section(const char* name) const { return levels().GetLevelSectionReferenceByName(name); }
  std::vector<std::string> TakeTrace();

  float dt = 0.05f;
  std::filesystem::path root;
  engine::LogCapture log;
  std::unique_ptr<engine::HeadlessPlatform> platform;
  std::unique_ptr<engine::FrameDriver> driver;
  std::unique_ptr<engine::YamlSceneSource> scenes;
  std::vector<std::string> trace;
};
