#pragma once
// The base of the tests that run the game's frames: a data folder of the test's own with the
// global state reset before and after (see DataFolderTest), the managers' assets from
// tests/fixtures/managers/ (any of them swapped for another text or left out), the headless
// platform and a frame driver stepped by hand with a fixed dt. A test that needs only a registry,
// a sheet or one loaded scene builds just that instead.

#include <map>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "tests/support/data_folder_test.h"

class GameTest : public engine::DataFolderTest {
 protected:
  void TearDown() override;

  // Writes a file under the test's data folder.
  void WriteFile(const std::string& relativePath, const std::string& text) const { Write(relativePath, text); }
  // One asset per manager in "Managers/", and the game-flow controller the level manager names:
  // the fixture's text unless `assets` gives another for that name ("GameManager"), an empty text
  // leaving the asset out; and the shipped input map.
  void WriteManagers(const std::map<std::string, std::string>& assets = {}) const;
  // Indexes the data folder (the test's own unless another is named), reads its catalogue and
  // scenes, and starts the frame driver on the headless platform.
  void StartDriver(const std::string& dataFolder = "");
  void Frame(int count = 1);

  float dt = 0.25f;
  engine::LogCapture log;
  std::unique_ptr<engine::HeadlessPlatform> platform;
  std::unique_ptr<engine::FrameDriver> driver;
};
