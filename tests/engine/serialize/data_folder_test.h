#pragma once
// A fresh data folder for each test, <temp>/pf_data_<pid>_<test>/Data (its parent stands for what
// lies outside the data), with the world's scene source on it; the world, the catalogue and the
// asset database are cleared and the folder removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"

namespace engine {

// A malformed file and the message it must give, {file} standing for the file's path.
struct BadFile {
  const char* name;
  const char* text;
  const char* error;
};

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_Root = std::filesystem::temp_directory_path() /
             ("pf_data_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(m_Root);
    std::filesystem::create_directories(Data());
    m_Source = std::make_unique<YamlSceneSource>(Data().string());
    World::Get().SetSceneSource(m_Source.get());
  }
  void TearDown() override {
    World::Get().Shutdown();
    World::Get().SetSceneSource(nullptr);
    AssetCatalogue::Get().Clear();
    AssetDatabase::Get().Clear();
    std::filesystem::remove_all(m_Root);
  }
  std::filesystem::path Data() const { return m_Root / "Data"; }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((Data() / rel).parent_path());
    std::ofstream(Data() / rel) << text;
  }
  std::string File(const std::string& rel) const { return (Data() / rel).string(); }
  // Indexes the asset files as they are now: assets are found by name only once indexed.
  void Index() {
    std::string error;
    ASSERT_TRUE(AssetDatabase::Get().Init(Data().string(), error)) << error;
  }

  // The message with {file} replaced by the path of `rel`.
  std::string Expected(const std::string& message, const std::string& rel) const {
    std::string s = message;
    if (auto at = s.find("{file}"); at != std::string::npos) s.replace(at, 6, File(rel));
    return s;
  }
  // Writes "<name>.scene" and loads it: the load gives null, leaves the scene count as it was
  // and logs the case's message.
  void ExpectSceneRefused(const BadFile& c) {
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

  // Loads the asset file `c.name` (written and indexed beforehand): the load gives null and logs
  // the case's message.
  void ExpectAssetRefused(const BadFile& c) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(AssetDatabase::Get().Load(c.name), nullptr);
    EXPECT_TRUE(log.Contains(Expected(c.error, c.name), LogLevel::Error))
        << (log.Messages().empty() ? "" : log.Messages().back());
  }

  std::filesystem::path m_Root;
  std::unique_ptr<YamlSceneSource> m_Source;
};

}  // namespace engine
