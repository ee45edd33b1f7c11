// The shipped demo level's maps as the game runs them: `--level Demo` with a scripted fold logs
// the walkable cell count before and after the commit, and both faces of both sections carry a map.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_app.h"
#include "engine/base/log.h"

TEST(DemoMap, AScriptedFoldChangesWhereOneCanWalk) {
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("pf_demo_fold_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(script) << "250 key press F\n280 key press F\n";
  engine::LogCapture log;
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = 300;
  options.fixedDt = 0.016f;
  options.level = "Demo";
  options.inputScript = script.string();
  EXPECT_EQ(app::RunGame(options), 0);
  std::filesystem::remove(script);
  // The corner of section A folds away a strip of river and lays the back's corner over it.
  EXPECT_TRUE(log.Contains("Paper 'Paper' folded at point 0 by (-4, -4)", engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("Map rebuilt: 179 cells walkable before, 173 after", engine::LogLevel::Info))
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("Map rebuilt: 173 cells walkable before, 179 after", engine::LogLevel::Info));
  EXPECT_FALSE(log.Contains("There is no grid"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}
