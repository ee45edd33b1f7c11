// The shipped light beam level played headless as the game runs it (`--level Beams`): its
// recorded solution folds the corner that lays the receiver into the beam, the receiver opens the door
// and the walk onto the exit completes the level; the same walk without the fold stays shut out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "tests/support/test_data_folder.h"

namespace {

// The solution's last lines: the click on the exit cell, alone.
const char* const kWalkWithoutFold =
    "420 mouse move 889 554\n"
    "422 mouse down\n"
    "424 mouse up\n";

std::string WriteInput(const std::string& name, const char* text) {
  const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
  std::ofstream(path) << text;
  return path;
}

TEST(BeamsLevel, TheRecordedSolutionCompletesTheLevelAndTheWalkAloneDoesNot) {
  struct Case {
    const char* name;
    std::string input;
    bool completed;
  };
  const Case cases[] = {
      {"the recorded solution", FixturePath("app/beams_solution.input"), true},
      {"the walk to the exit without the fold", WriteInput("beams_walk.input", kWalkWithoutFold), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    app::AppOptions options;
    options.dataDir = PF_TEST_DATA_DIR;
    options.headless = true;
    options.frames = 800;
    options.fixedDt = 0.0166667f;
    options.level = "Beams";
    options.logLevel = engine::LogLevel::Debug;
    options.inputScript = c.input;
    EXPECT_EQ(app::RunGame(options), 0);
    EXPECT_TRUE(log.Contains("Level 'Beams' ready with 1 sections", engine::LogLevel::Info));
    EXPECT_EQ(log.Contains("Paper 'Beams_Section' folded at point 0 by (-6, -6)", engine::LogLevel::Info), c.completed);
    // The level's exit moves the flow on to the start menu.
    EXPECT_EQ(log.Contains("LevelOption_Beams@StartMenu", engine::LogLevel::Info), c.completed)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
    EXPECT_EQ(log.Contains("Audio: play 'Gameplay/Doors/LargeStoneDoor'"), c.completed);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  }
}

}  // namespace
