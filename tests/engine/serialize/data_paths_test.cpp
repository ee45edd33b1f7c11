// Names in data stay inside the data folder: no absolute paths, no ".." that climbs out, and no
// symbolic link that leads out (what user level packs will stand on). What is read is a regular
// file of a bounded size, never a folder, a device or a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/serialize/data_path.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataPathsTest : public DataFolderTest {};

TEST_F(DataPathsTest, ANameResolvesInsideTheFolderOrIsRefusedWithItsReason) {
  Write("Scenes/A.scene", "objects: []\n");
  fs::create_directories(Outside() / "Elsewhere");
  std::ofstream(Outside() / "Elsewhere" / "Secret.scene") << "objects: []\n";
  fs::create_symlink(Outside() / "Elsewhere", Data() / "Linked");  // a folder link leading out
  fs::create_symlink(Data() / "Scenes", Data() / "Alias");  // one that stays in
  struct Case {
    const char* name;
    const char* says;  // empty: resolves
  };
  const Case cases[] = {
      {"Scenes/A.scene", ""},
      {"Scenes/./Nested/../A.scene", ""},
      {"Alias/A.scene", ""},
      {"Scenes/Missing.scene", ""},  // resolves; opening it is what fails
      {"../Elsewhere/Secret.scene", "is not a path inside the data folder"},
      {"Scenes/../../Elsewhere/Secret.scene", "is not a path inside the data folder"},
      {"/etc/passwd", "is not a path inside the data folder"},
      {"", "is not a path inside the data folder"},
      {"Linked/Secret.scene", "leads outside the data folder through a link"},
  };
  for (const Case& c : cases) {
    std::string file, error;
    const bool resolved = ResolveDataFile(Data().string(), c.name, file, error);
    EXPECT_EQ(resolved, std::string(c.says).empty()) << c.name << ": " << error;
    if (resolved) {
      EXPECT_EQ(file, (Data() / fs::path(c.name).lexically_normal()).string()) << c.name;
    } else {
      EXPECT_EQ(error, Format("'{0}' {1}", c.name, c.says));
    }
  }
}

TEST_F(DataPathsTest, ASceneOrAssetThatIsALinkOutOfTheFolderIsNotRead) {
  fs::create_directories(Outside() / "Elsewhere");
  std::ofstream(Outside() / "Elsewhere" / "Secret.scene") << "objects:\n  - name: Secret\n";
  std::ofstream(Outside() / "Elsewhere" / "Secret.asset") << "type: Engine.ObjectTemplate\n";
  fs::create_directories(Data() / "Scenes");
  fs::create_symlink(Outside() / "Elsewhere" / "Secret.scene", Data() / "Scenes" / "Secret.scene");
  fs::create_symlink(Outside() / "Elsewhere" / "Secret.asset", Data() / "Secret.asset");
  Index();
  LogCapture log;
  EXPECT_EQ(World::Get().LoadScene("Scenes/Secret", LoadSceneMode::Additive), nullptr);
  EXPECT_TRUE(log.Contains(
      "Scene 'Scenes/Secret' couldn't be loaded: 'Scenes/Secret.scene' leads outside the data folder through a link",
      LogLevel::Error));
  EXPECT_EQ(World::Get().Find("Secret"), nullptr);
  EXPECT_EQ(AssetDatabase::Get().Load("Secret.asset"), nullptr);
  EXPECT_TRUE(log.Contains(
      "Asset 'Secret.asset' not loaded: 'Secret.asset' leads outside the data folder through a link", LogLevel::Error));
}

TEST_F(DataPathsTest, OnlyARegularFileOfBoundedSizeIsRead) {
  Write("Small.txt", "four");
  Write("Big.txt", std::string(100, 'x'));
  fs::create_directories(Data() / "Folder");
  const std::string fifo = File("Pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string says;  // empty: read
  };
  const Case cases[] = {
      {File("Small.txt"), ""},
      {File("Folder"), File("Folder") + ": is a folder, not a file"},
      {fifo, fifo + ": not a regular file"},  // would wait for a writer for ever
      {"/dev/zero", "/dev/zero: not a regular file"},  // would never end
      {File("Big.txt"), File("Big.txt") + ": 100 bytes, more than the 64 a file may have"},
      {File("Missing.txt"), File("Missing.txt") + ": can't open the file"},
  };
  for (const Case& c : cases) {
    std::string text, error;
    EXPECT_EQ(ReadRegularFile(c.path, 64, text, error), c.says.empty()) << c.path;
    EXPECT_EQ(error, c.says);
    if (c.says.empty()) {
      EXPECT_EQ(text, "four");
    }
  }
}

}  // namespace
}  // namespace engine
