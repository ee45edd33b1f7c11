// The shipped platforms level played headless as the game runs it (`--level Platforms`): its
// recorded solution rides the raft over the middle wall and takes the portals into the exit's
// corner; the same clicks without the ride stay on the starting side.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "tests/support/level_solution_run.h"
#include "tests/support/test_data_folder.h"

namespace {

// The solution without the tap on the raft.
const char* const kWithoutTheRide =
    "300 mouse move 612 554\n"
    "302 mouse down\n"
    "304 mouse up\n"
    "500 mouse move 834 443\n"
    "502 mouse down\n"
    "504 mouse up\n"
    "680 mouse move 889 111\n"
    "682 mouse down\n"
    "684 mouse up\n";

TEST(PlatformsLevel, TheRecordedSolutionCompletesTheLevelAndTheWalkWithoutTheRideDoesNot) {
  struct Case {
    const char* name;
    std::string input;
    bool completed;
  };
  const Case cases[] = {
      {"the recorded solution", FixturePath("app/platforms_solution.input"), true},
      {"the clicks without the ride", WriteLevelInput("platforms_no_ride.input", kWithoutTheRide), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_EQ(RunLevel("Platforms", c.input, 900), 0);
    EXPECT_TRUE(log.Contains("Level 'Platforms' ready with 1 sections", engine::LogLevel::Info));
    // The level's exit moves the flow on to the start menu.
    EXPECT_EQ(log.Contains("LevelOption_Platforms@StartMenu", engine::LogLevel::Info), c.completed)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  }
}

}  // namespace
