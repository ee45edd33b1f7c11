/*
 * Prepares, starts and ends a headless run of the game. Manager assets must be written before
 * StartDriver, which loads the folder into the engine's global databases; Frame needs the driver
 * that StartDriver creates last.
 */
#include "tests/support/game_test.h"

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/serialize/layer_table.h"

void GameTest::TearDown() {
  if (driver) driver->Shutdown();  // end-of-play hooks run while the data is still there
  // The driver was built on a reference to the platform, so it goes first.
  driver.reset();
  platform.reset();
  DataFolderTest::TearDown();
}

void GameTest::WriteManagers(const std::map<std::string, std::string>& assets) const {
  folder().AddFixture("managers");
  folder().AddShipped("Input/InputBinder.yaml");  // the map the fixture's input manager names
  // Runs after the fixture copy in order to override it: {"GameManager", ""} deletes the
  // Managers/GameManager.asset just copied.
  for (const auto& [name, text] : assets) {
    const std::string file = "Managers/" + name + ".asset";
    if (text.empty())
      folder().Remove(file);
    else
      folder().Write(file, text);
  }
}

void GameTest::StartDriver(const std::string& dataFolder) {
  const std::string data = dataFolder.empty() ? Data().string() : dataFolder;
  std::string error;
  ASSERT_TRUE(engine::AssetDatabase::Get().Init(data, error)) << error;
  ASSERT_TRUE(engine::AssetCatalogue::Get().Init(error)) << error;
  ASSERT_TRUE(engine::LoadLayerTable(data, error)) << error;
  if (!dataFolder.empty()) ReadScenesFrom(dataFolder);
  platform = engine::CreateHeadlessPlatform();
  ASSERT_TRUE(platform->Open(engine::WindowSettings{}, error)) << error;
  driver = std::make_unique<engine::FrameDriver>(*platform);
}

void GameTest::Frame(int count) {
  for (int i = 0; i < count; ++i) driver->Step(dt);
}
