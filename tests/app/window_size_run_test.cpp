// The window size the settings hold, through app::RunGame on the headless backends as the game
// starts: a saved window larger than the display opens on it (and is saved so), and a `--size`
// run keeps its own size over the saved one and leaves that one in the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/base/subscriptions.h"
#include "engine/runtime/screen.h"
#include "game/host/global_managers.h"
#include "game/save/save_manager.h"

namespace engine {
// A size prints as "1280 x 720" in a failure.
inline void PrintTo(Vector2Int v, std::ostream* os) { *os << v.x << " x " << v.y; }
}  // namespace engine

namespace {

// What the window was while the game played (once the managers run), and where the settings live.
struct WindowWatch {
  WindowWatch() {
    subscriptions.Add(GlobalManagers::onLateUpdate, [this] {
      const engine::Vector2Int size{engine::Screen::width(), engine::Screen::height()};
      last = size;
      widest = std::max(widest, size.x);
      if (SaveManager* save = GlobalManagers::saveManager()) settingsPath = save->GetSettingsFilePath();
    });
  }
  engine::Vector2Int last;
  int widest = 0;
  std::string settingsPath;
  engine::Subscriptions subscriptions;
};

app::AppOptions HeadlessOn(engine::Vector2Int display) {
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = 300;
  options.fixedDt = 0.016f;
  options.headlessDisplay = display;
  return options;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The saved window's size, as the settings file holds it.
engine::Vector2Int SavedSize(const std::string& text) {
  std::smatch w, h;
  const bool found = std::regex_search(text, w, std::regex("resolutionWidth: (-?[0-9]+)")) &&
                     std::regex_search(text, h, std::regex("resolutionHeight: (-?[0-9]+)"));
  return found ? engine::Vector2Int{std::stoi(w[1]), std::stoi(h[1])} : engine::Vector2Int{-1, -1};
}

void SaveSize(const std::string& path, engine::Vector2Int size) {
  std::string text = ReadText(path);
  text =
      std::regex_replace(text, std::regex("resolutionWidth: -?[0-9]+"), "resolutionWidth: " + std::to_string(size.x));
  text =
      std::regex_replace(text, std::regex("resolutionHeight: -?[0-9]+"), "resolutionHeight: " + std::to_string(size.y));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  ASSERT_EQ(SavedSize(ReadText(path)), size) << text;
}

TEST(WindowSizeRun, ASavedWindowTooBigForTheDisplayOpensOnItAndASizeGivenIsNotSaved) {
  const engine::Vector2Int laptop{1280, 720};
  std::string path;
  {
    WindowWatch watch;  // a first start writes the settings file
    ASSERT_EQ(app::RunGame(HeadlessOn(laptop)), 0);
    path = watch.settingsPath;
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
  }

  // A window saved larger than this display, as a run on a bigger screen leaves it.
  SaveSize(path, {3840, 2160});
  {
    WindowWatch watch;
    engine::LogCapture log;
    ASSERT_EQ(app::RunGame(HeadlessOn(laptop)), 0);
    EXPECT_EQ(watch.last, laptop) << "the window fits the display";
    EXPECT_EQ(watch.widest, 1280) << "and never left it";
    EXPECT_EQ(SavedSize(ReadText(path)), laptop) << "the size it opened at is saved";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  }

  // A size on the command line is the window's, over a saved one, and the saved one stays.
  struct Case {
    const char* what;
    engine::Vector2Int saved;
  };
  const Case cases[] = {{"a saved window that fits", {1200, 650}}, {"a saved window too big", {3840, 2160}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveSize(path, c.saved);
    WindowWatch watch;
    app::AppOptions options = HeadlessOn(laptop);
    options.width = 1000;
    options.height = 500;
    options.sizeGiven = true;
    ASSERT_EQ(app::RunGame(options), 0);
    EXPECT_EQ(watch.last, engine::Vector2Int(1000, 500));
    EXPECT_EQ(watch.widest, 1000);
    EXPECT_EQ(SavedSize(ReadText(path)), c.saved) << "the settings keep the player's window";
  }
  EXPECT_FALSE(engine::Screen::windowSizeGiven()) << "the next run in the process starts without it";
}

}  // namespace
