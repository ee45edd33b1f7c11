// The game run in-process through app::RunGame with `--level Demo` on the headless backends: the
// shipped demo level starts once start-up is done and reports its two sections; an unknown name is
// a clear failure.
#include <gtest/gtest.h>

#include "app/game_app.h"
#include "engine/base/log.h"

namespace {

int RunWithLevel(const char* level, int frames) {
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = uint64_t(frames);
  options.fixedDt = 0.016f;
  options.level = level;
  options.logLevel = engine::LogLevel::Debug;
  return app::RunGame(options);
}

TEST(RunGame, LevelOptionStartsTheDemoAndReportsItsSections) {
  engine::LogCapture log;
  EXPECT_EQ(RunWithLevel("Demo", 400), 0);
  EXPECT_TRUE(log.Contains("Level 'Demo' ready with 2 sections: Demo_SectionA [-5, 5) x [-5, 5) linked, "
                           "Demo_SectionB [5, 15) x [-5, 5) linked; active section: Demo_SectionA",
                           engine::LogLevel::Info))
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("Shut down cleanly", engine::LogLevel::Info));
}

TEST(RunGame, UnknownLevelIsReportedAndEndsTheRun) {
  engine::LogCapture log;
  EXPECT_EQ(RunWithLevel("Nowhere", 2000), 1);
  EXPECT_TRUE(log.Contains("Level 'Nowhere' is not one of the game's levels (Demo)", engine::LogLevel::Error));
}

}  // namespace
