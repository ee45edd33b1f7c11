// The shipped demo's atmosphere as the game runs it (`--level Demo`, headless): its first 30
// seconds keep the day (what the demo's window tests see), then its timeline brings dusk through
// the level's mood controller, rain starts, and the storm follows; nothing in the scene is refused.
#include <gtest/gtest.h>

#include "app/game_app.h"
#include "engine/base/log.h"

TEST(DemoAtmosphere, DuskFallsAfterTheDayAndTheStormFollows) {
  engine::LogCapture log;
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = 60 * 60;
  options.fixedDt = 1.0f / 60;
  options.level = "Demo";
  options.logLevel = engine::LogLevel::Debug;
  EXPECT_EQ(app::RunGame(options), 0);
  engine::Log::SetLevel(engine::LogLevel::Debug);
  const auto debug = log.Messages(engine::LogLevel::Debug);
  auto at = [&](const char* text) {
    for (size_t i = 0; i < debug.size(); ++i)
      if (debug[i].find(text) != std::string::npos) return int(i);
    return -1;
  };
  const int dusk = at("DominantMood:Dusk"), storm = at("DominantMood:Storm");
  EXPECT_GE(dusk, 0) << ::testing::PrintToString(debug);
  EXPECT_GT(storm, dusk);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
}
