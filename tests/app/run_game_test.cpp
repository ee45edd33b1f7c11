// The game run in-process through app::RunGame on the headless backends: with `--level Demo` the
// shipped demo level starts once start-up is done and reports its two sections; an unknown name is
// a clear failure before the first frame; the demo stays until Escape leads to the start menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "tests/support/test_data_folder.h"

namespace {

// A headless run of the shipped data for `frames` frames of `dt` seconds.
app::AppOptions Headless(uint64_t frames, float dt) {
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = frames;
  options.fixedDt = dt;
  return options;
}

int RunWithLevel(const char* level, int frames) {
  app::AppOptions options = Headless(uint64_t(frames), 0.016f);
  options.level = level;
  options.logLevel = engine::LogLevel::Debug;
  return app::RunGame(options);
}

TEST(RunGame, LevelOptionStartsTheDemoAndReportsItsSections) {
  engine::LogCapture log;
  EXPECT_EQ(RunWithLevel("Demo", 400), 0);
  EXPECT_TRUE(
      log.Contains("Level 'Demo' ready with 2 sections: Demo_SectionA [-5, 5) x [-5, 5) linked, "
                   "Demo_SectionB [5, 15) x [-5, 5) linked; active section: Demo_SectionA",
                   engine::LogLevel::Info))
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("Shut down cleanly", engine::LogLevel::Info));
}

// The headless run plays on the null audio backend, whose log shows the fold's sound.
TEST(RunGame, AFoldInTheDemoPlaysThePaperSoundOnTheNullBackend) {
  engine::LogCapture log;
  app::AppOptions options = Headless(400, 0.016f);
  options.level = "Demo";
  options.logLevel = engine::LogLevel::Debug;
  options.inputScript = FixturePath("app/demo_fold.input");
  EXPECT_EQ(app::RunGame(options), 0);
  const std::vector<std::string> messages = log.Messages();
  auto at = [&](const char* text) {
    for (size_t i = 0; i < messages.size(); ++i)
      if (messages[i].find(text) != std::string::npos) return i;
    return messages.size();
  };
  const size_t fold = at("Audio: play 'Paper/Fold'");
  const size_t folded = at("Paper 'Demo_SectionA' folded at point 1 by (3, -3)");
  const size_t placed = at("Audio: play 'Paper/PlacePaper'");
  ASSERT_LT(fold, messages.size()) << ::testing::PrintToString(messages);
  EXPECT_LT(fold, folded);
  EXPECT_LT(placed, messages.size());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

// A run's input script counts frames from the run's own start: a second run in the same process
// (a test program run whole, rather than one test per process) folds the paper as the first did.
TEST(RunGame, ASecondRunInTheSameProcessPlaysItsScriptAtTheSameFrames) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    engine::LogCapture log;
    app::AppOptions options = Headless(400, 0.016f);
    options.level = "Demo";
    options.inputScript = FixturePath("app/demo_fold.input");
    EXPECT_EQ(app::RunGame(options), 0);
    EXPECT_TRUE(log.Contains("Paper 'Demo_SectionA' folded at point 1 by (3, -3)", engine::LogLevel::Info))
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  }
}

// The demo's recorded solution, played from the level's start: the fold shows the key, the key
// opens the locked door at the top of the ladder, the lever opens the exit's door, the origami is
// counted in the level and the exit completes the level, so the game flow goes on to the start
// menu. Any step the level no longer allows breaks the chain.
TEST(RunGame, TheRecordedSolutionSolvesTheDemo) {
  engine::LogCapture log;
  app::AppOptions options = Headless(700, 0.05f);
  options.level = "Demo";
  options.inputScript = FixturePath("app/demo_solution.input");
  EXPECT_EQ(app::RunGame(options), 0);
  const std::vector<std::string> messages = log.Messages(engine::LogLevel::Info);
  const char* steps[] = {
      "Paper 'Demo_SectionA' folded at point 1 by (3, -3)",
      "Key 'Key' collected",
      "Door 'Key Door' opened",
      "Lever 'Lever' switched on",
      "Door 'Exit Door' opened",
      "Door 'Bridge Gate' opened",
      "Origami 'Origami' collected: 1 in the level",
      "Trigger 'Level Exit' fired",
      "LevelOption_Demo@StartMenu,",
  };
  size_t at = 0;
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    while (at < messages.size() && messages[at].find(step) == std::string::npos) ++at;
    ASSERT_LT(at, messages.size()) << "missing, or out of order\n" << ::testing::PrintToString(messages);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

TEST(RunGame, UnknownLevelIsReportedBeforeAnyFrameRuns) {
  engine::LogCapture log;
  EXPECT_EQ(RunWithLevel("Nowhere", 2000), 2);
  EXPECT_TRUE(
      log.Contains("Level 'Nowhere' is not one of the game's levels (Demo, PowerLines, Platforms, Beams, Village, "
                   "Cave, Swamp, Treetops, Autumn, Ruins, Cathedral, Ocean, City, Endgame)",
                   engine::LogLevel::Error));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  EXPECT_FALSE(log.Contains("Shut down cleanly", engine::LogLevel::Info)) << "no frame ran, so nothing shut down";
}

// The demo (`--level Demo`) stays until the player leaves it (Escape, the pause menu's Quit to
// Title, answered in its window), and the start menu answers its two keys: its new game starts the
// game's first level, the village, which the same way out leaves again.
TEST(RunGame, EscapeEndsTheDemoToTheStartMenuWhoseEnterReturnsToItAndWhoseEscapeQuits) {
  engine::LogCapture log;
  app::AppOptions options = Headless(4000, 0.1f);
  options.level = "Demo";
  options.inputScript = FixturePath("app/demo_escape_to_menu_and_back.input");
  EXPECT_EQ(app::RunGame(options), 0);
  const uint64_t frames = engine::Time::frameCount();  // a run's clock starts at zero
  std::vector<std::string> states;
  for (const std::string& m : log.Messages(engine::LogLevel::Info))
    for (const char* state : {"LevelOption_Demo@Demo,", "GameFlow_Village@Village,", "Pause menu: back to the title"})
      if (m.rfind(state, 0) == 0) states.push_back(state);
  // The title is the menus' way out of a level now, not a step of the game flow after the level.
  EXPECT_EQ(states, (std::vector<std::string>{"LevelOption_Demo@Demo,", "Pause menu: back to the title",
                                              "GameFlow_Village@Village,", "Pause menu: back to the title"}));
  // The last Escape quit the run, well before its frames were up.
  EXPECT_GT(frames, 2100u);
  EXPECT_LT(frames, 2400u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

}  // namespace
