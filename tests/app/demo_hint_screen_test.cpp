// The hint screen through the shipped game: the hint key opens the demo's offered hint on the
// menus' hint screen, which shows the hint's steps, and the key again closes both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "tests/support/level_solution_run.h"
#include "tests/support/test_data_folder.h"

namespace {

TEST(DemoHintScreen, TheHintKeyOpensTheHintScreenOnTheHintsStepsAndClosesIt) {
  engine::LogCapture log;
  const std::string input = WriteLevelInput("hint_screen.input", "200 key press H\n260 key press H\n");
  EXPECT_EQ(RunLevel("Demo", input, 300), 0);
  const std::vector<std::string> lines =
      MessagesWith(log.Messages(engine::LogLevel::Info), {"Hint opened", "Hint screen shows", "Hint closed"});
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Hint opened: 'Hints'", "Hint screen shows 'Hints': 2 steps", "Hint closed"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

}  // namespace
