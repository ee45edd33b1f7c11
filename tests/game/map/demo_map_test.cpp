// The shipped demo level's maps as the game runs them: `--level Demo` with a scripted drag that
// folds a corner of section A and unfolds it logs the walkable cell count before and after each
// commit, and both faces of both sections carry a map.
#include <gtest/gtest.h>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "tests/support/test_data_folder.h"

TEST(DemoMap, AScriptedFoldChangesWhereOneCanWalk) {
  engine::LogCapture log;
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = 400;
  options.fixedDt = 0.016f;
  options.level = "Demo";
  options.inputScript = FixturePath("app/demo_fold_and_unfold.input");
  EXPECT_EQ(app::RunGame(options), 0);
  EXPECT_TRUE(log.Contains("Paper 'Demo_SectionA' folded at point 1 by (3, -3)", engine::LogLevel::Info));
  // 177: the section's 179 walkable cells less the two that the demo's box and crate take.
  EXPECT_TRUE(log.Contains("Map rebuilt: 177 cells walkable before, 171 after", engine::LogLevel::Info))
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("Map rebuilt: 171 cells walkable before, 177 after", engine::LogLevel::Info));
  EXPECT_FALSE(log.Contains("There is no grid"));
  EXPECT_FALSE(log.Contains("There are no renderer"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}
