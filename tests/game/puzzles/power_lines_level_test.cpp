// The shipped power lines level played headless as the game runs it (`--level PowerLines`): its
// recorded solution folds the corner that joins the lines, the power opens the door and raises the
// platform behind it, and the walk onto the exit completes the level; the same walk without the
// fold stays shut out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/level_solution_run.h"
#include "tests/support/test_data_folder.h"

namespace {

// The solution's last lines: the click on the exit cell, alone.
const char* const kWalkWithoutFold =
    "420 mouse move 889 554\n"
    "422 mouse down\n"
    "424 mouse up\n";

TEST(PowerLinesLevel, TheRecordedSolutionCompletesTheLevelAndTheWalkAloneDoesNot) {
  struct Case {
    const char* name;
    std::string input;
    bool completed;
  };
  const Case cases[] = {
      {"the recorded solution", FixturePath("app/powerlines_solution.input"), true},
      {"the walk to the exit without the fold", WriteLevelInput("powerlines_walk.input", kWalkWithoutFold), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_EQ(RunLevel("PowerLines", c.input), 0);
    ExpectLevelRun(log, "PowerLines", c.completed);
    // The door and the platform each sound once as the power reaches them.
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count_if(
                  messages.begin(), messages.end(),
                  [](const std::string& m) { return m.starts_with("Audio: play 'Gameplay/Doors/LargeStoneDoor'"); }),
              c.completed ? 2 : 0);
  }
}

}  // namespace
