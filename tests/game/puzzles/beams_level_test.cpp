// The shipped light beam level played headless as the game runs it (`--level Beams`): its
// recorded solution folds the corner that lays the receiver into the beam, the receiver opens the door
// and the walk onto the exit completes the level; the same walk without the fold stays shut out.

#include <gtest/gtest.h>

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

TEST(BeamsLevel, TheRecordedSolutionCompletesTheLevelAndTheWalkAloneDoesNot) {
  struct Case {
    const char* name;
    std::string input;
    bool completed;
  };
  const Case cases[] = {
      {"the recorded solution", FixturePath("app/beams_solution.input"), true},
      {"the walk to the exit without the fold", WriteLevelInput("beams_walk.input", kWalkWithoutFold), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_EQ(RunLevel("Beams", c.input), 0);
    ExpectLevelRun(log, "Beams", c.completed);
    EXPECT_EQ(log.Contains("Audio: play 'Gameplay/Doors/LargeStoneDoor'"), c.completed);
  }
}

}  // namespace
