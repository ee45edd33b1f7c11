// The push targets through the shipped game: pressing the demo's boulder (after the fold that
// gives it somewhere to go) shows its targets on the menus' cell highlighter panel.
#include <gtest/gtest.h>

#include <string>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "tests/support/test_data_folder.h"

namespace {

TEST(DemoCellHighlights, PressingTheBoulderShowsItsTargetsOnTheHighlighterPanel) {
  engine::LogCapture log;
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = 420;
  options.fixedDt = 0.016f;
  options.level = "Demo";
  options.logLevel = engine::LogLevel::Debug;
  options.inputScript = FixturePath("app/demo_push_and_drag.input");
  EXPECT_EQ(app::RunGame(options), 0);
  EXPECT_TRUE(log.Contains("Cell highlights: ", engine::LogLevel::Debug))
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
}

}  // namespace
