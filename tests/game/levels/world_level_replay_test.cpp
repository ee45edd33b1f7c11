// Every world level of the shipped level manager has a recorded solution that still solves it:
// played headless by the game executable's own run (`--level <Level> --input <solution>`) from the
// level's start, the level's exit moves the flow on with no warning or error. And the same solution
// with the level saved through the save manager about half way (once nothing moves), the level
// loaded again from that save as a continued game loads it, and the rest played, still completes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_save.h"
#include "game/save/save_manager.h"
#include "tests/game/levels/world_levels.h"
#include "tests/support/level_solution_run.h"

namespace {

using world_levels::SolutionPath;

class WorldLevelReplay : public ::testing::TestWithParam<std::string> {};

TEST(WorldLevels, TheLevelManagerListsTheVillageAndTheCaveAsWorldLevels) {
  const std::vector<std::string> levels = world_levels::WorldLevels();
  for (const char* name : {"Village", "Cave"})
    EXPECT_NE(std::find(levels.begin(), levels.end(), name), levels.end()) << name;
  EXPECT_EQ(std::find(levels.begin(), levels.end(), "Demo"), levels.end()) << "named after no world";
}

// The solution file is there, and the run from the level's start reaches the level's exit.
TEST_P(WorldLevelReplay, ItsSolutionReachesTheExitWithNoWarningOrError) {
  const std::string level = GetParam();
  ASSERT_TRUE(std::filesystem::exists(SolutionPath(level))) << "no recorded solution " << SolutionPath(level);
  engine::ScriptedInput solution;
  std::string error;
  ASSERT_TRUE(world_levels::ReadSolution(level, solution, error)) << error;
  ASSERT_GT(solution.Size(), 0u) << "an empty solution";

  engine::LogCapture log;
  EXPECT_EQ(RunLevel(level, SolutionPath(level).string(), int(solution.LastFrame()) + world_levels::kFinishLimit), 0);
  EXPECT_TRUE(log.Contains("Level '" + level + "' ready with ", engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("LevelOption_" + level + "@StartMenu", engine::LogLevel::Info))
      << "the level's exit never moved the flow on\n"
      << ::testing::PrintToString(MessagesWith(log.Messages(engine::LogLevel::Info), {"Paper '", "Player ", "'"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

// Saved half way through the solution's frames and restored from that save, the level goes on to
// its exit: every fold, actor and collectable the first half changed comes back as it was.
TEST_P(WorldLevelReplay, ItsSolutionStillCompletesAfterASaveAndARestoreHalfWay) {
  const std::string level = GetParam();
  engine::ScriptedInput solution;
  std::string error;
  ASSERT_TRUE(world_levels::ReadSolution(level, solution, error)) << error;
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  ASSERT_TRUE(game.ReachLevel(level)) << game.error();
  SaveManager* save = GlobalManagers::saveManager();
  LevelManager* levels = GlobalManagers::levelManager();
  ASSERT_NE(save, nullptr);
  save->ChangeSlot(0);

  world_levels::SolutionPlayer player(game, solution);
  const uint64_t half = (player.firstFrame() + player.lastFrame()) / 2;
  player.Play(0, half + 1);
  // What the first half did settles before the save: no move under way for a second.
  player.SettleMoves();
  engine::Task<> saving = save->SaveSlotAsync();
  // The slot is written on another thread in real time.
  for (int i = 0; i < 3000 && (!saving.IsDone() || SaveManager::isReadingWriting()); ++i) {
    player.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ASSERT_TRUE(saving.IsDone()) << "the save never ended";
  SaveRecords::SaveSlot slot;
  ASSERT_TRUE(save->GetSaveSlot(0, slot) && slot.valid);
  SaveRecords::LevelReferenceData record;
  ASSERT_TRUE(slot.levelsData.TryGetLevelReference(level, record)) << "the save holds no record of " << level;

  // The restore, as a continued game restores its level: loaded again with no checkpoint named, it
  // takes the state the slot saved last.
  ASSERT_TRUE(levels->ChangeLevel(levels->currentLevel()));
  for (int i = 0; i < bench::kSceneChangeLimit && !bench::LevelIsUp(level); ++i) player.Step();
  ASSERT_TRUE(bench::LevelIsUp(level)) << "the level never came back";

  engine::LogCapture log;
  player.Play(half + 1, player.lastFrame() + 1);
  // The level plays in a flow of its own, as the option plays it: its exit moves it on to the title.
  const std::string exited = "LevelOption_" + level + "@StartMenu,";
  for (int i = 0; i < world_levels::kFinishLimit && !log.Contains(exited); ++i) player.Step();
  EXPECT_TRUE(log.Contains(exited, engine::LogLevel::Info))
      << "the restored level never reached its exit\n"
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
  EXPECT_TRUE(game.error().empty()) << game.error();
}

INSTANTIATE_TEST_SUITE_P(Shipped, WorldLevelReplay, ::testing::ValuesIn(world_levels::WorldLevels()),
                         world_levels::LevelName);

}  // namespace
