#pragma once
// The base of every test that reads data files: a fresh data folder of the test's own (see
// TestDataFolder) with the world's scene source on it, and the global state reset before and after
// (see ResetGlobalState). Malformed files are checked with a BadFile table.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/serialize/scene_io.h"
#include "tests/support/test_data_folder.h"

namespace engine {

// A malformed file and the message it must give, {file} standing for the file's path.
struct BadFile {
  const char* name;
  const char* text;
  const char* error;
};

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const TestDataFolder& folder() const { return *m_Folder; }
  std::filesystem::path Data() const { return m_Folder->path(); }
  std::filesystem::path Outside() const { return m_Folder->outside(); }
  void Write(const std::string& rel, const std::string& text) const { m_Folder->Write(rel, text); }
  std::string File(const std::string& rel) const { return m_Folder->File(rel); }
  // Indexes the asset files as they are now: assets are found by name only once indexed.
  void Index() const;
  // One frame's share of loading without a frame driver: scene loads, catalogue answers, pending
  // starts and deferred destroys.
  void LoadFrame() const;
  // Points the world's scenes at another data folder (the shipped one, say).
  void ReadScenesFrom(const std::string& dataFolder);

  // The message with {file} replaced by the path of `rel`.
  std::string Expected(const std::string& message, const std::string& rel) const;
  // Writes "<name>.scene" and loads it: the load gives null, leaves the scene count as it was
  // and logs the case's message.
  void ExpectSceneRefused(const BadFile& c);
  // Loads the asset file `c.name` (written and indexed beforehand): the load gives null and logs
  // the case's message.
  void ExpectAssetRefused(const BadFile& c);

 private:
  std::optional<TestDataFolder> m_Folder;
  std::unique_ptr<YamlSceneSource> m_Source;
};

}  // namespace engine
