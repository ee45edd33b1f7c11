/*
 * Gives each test its own data folder, points the world's scenes at it and resets the shared
 * engine state before and after. A test writes files there, indexes them if it loads assets by
 * name, and steps the loading by hand. The refusal checks load a malformed file and expect null
 * and a logged error that names the file.
 */
#include "tests/support/data_folder_test.h"

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "tests/support/global_state.h"

namespace engine {

void DataFolderTest::SetUp() {
  ResetGlobalState();
  m_Folder.emplace();
  ReadScenesFrom(Data().string());
}

void DataFolderTest::TearDown() {
  ResetGlobalState();
  // The world holds a raw pointer to the source, so the reset runs while the source and its folder
  // still exist.
  m_Source.reset();
  m_Folder.reset();
}

void DataFolderTest::Index() const {
  std::string error;
  ASSERT_TRUE(AssetDatabase::Get().Init(Data().string(), error)) << error;
}

void DataFolderTest::LoadFrame() const {
  World::Get().RunSceneLoads();
  AssetCatalogue::Get().Update();
  World::Get().RunPendingStarts();
  World::Get().RunDeferredDestroys();
}

void DataFolderTest::ReadScenesFrom(const std::string& dataFolder) {
  auto source = std::make_unique<YamlSceneSource>(dataFolder);
  World::Get().SetSceneSource(source.get());
  // The world already has the new source when this assignment frees the old one, so it is not left
  // pointing at a destroyed object.
  m_Source = std::move(source);
}

std::string DataFolderTest::Expected(const std::string& message, const std::string& rel) const {
  std::string s = message;
  // Only the first {file}, six characters long, is replaced; a message without it is returned
  // unchanged.
  if (auto at = s.find("{file}"); at != std::string::npos) s.replace(at, 6, File(rel));
  return s;
}

void DataFolderTest::ExpectSceneRefused(const BadFile& c) {
  SCOPED_TRACE(c.name);
  const std::string rel = std::string(c.name) + ".scene";
  Write(rel, c.text);
  LogCapture log;
  size_t before = World::Get().sceneCount();
  EXPECT_EQ(World::Get().LoadScene(c.name, LoadSceneMode::Additive), nullptr);
  EXPECT_EQ(World::Get().sceneCount(), before);
  EXPECT_TRUE(log.Contains(Expected(c.error, rel), LogLevel::Error))
      << (log.Messages().empty() ? "" : log.Messages().back());
}

void DataFolderTest::ExpectAssetRefused(const BadFile& c) {
  SCOPED_TRACE(c.name);
  LogCapture log;
  EXPECT_EQ(AssetDatabase::Get().Load(c.name), nullptr);
  EXPECT_TRUE(log.Contains(Expected(c.error, c.name), LogLevel::Error))
      << (log.Messages().empty() ? "" : log.Messages().back());
}

}  // namespace engine
