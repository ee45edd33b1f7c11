// Every world level of the shipped level manager has a recorded solution that still solves it:
// played headless by the game executable's own run (`--level <Level> --input <solution>`) from the
// level's start, the level's exit moves the flow on with no warning or error. And the same solution
// with the level saved through the save manager about half way (once nothing moves), the level
// loaded again from that save as a continued game loads it, and the rest played, still completes.
// And the cathedral, whose folds must be six cells long, solved with its drags made slowly.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/scripted_input.h"
#include "engine/math/vector2.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_save.h"
#include "game/save/save_manager.h"
#include "tests/game/levels/world_levels.h"
#include "tests/support/level_solution_run.h"

namespace {

using world_levels::SolutionPath;

// The solution with every move made while the left button is down spread over moves of at most
// `pixels` each, one a frame (in whole pixels, as a mouse reports them), and what comes after later
// by as much: the same pointer path, dragged slowly.
engine::ScriptedInput SlowedDrags(const engine::ScriptedInput& solution, float pixels) {
  engine::ScriptedInput slowed;
  uint64_t later = 0;
  bool down = false;
  engine::Vector2 at;
  for (engine::InputEvent e : solution.Events()) {
    e.frame += later;
    if (e.type == engine::InputEventType::MouseMove && down) {
      const engine::Vector2 to = e.position;
      const int moves = std::max(1, int(std::ceil(engine::Vector2::Distance(at, to) / pixels)));
      for (int i = 1; i <= moves; ++i) {
        const engine::Vector2 p = at + (to - at) * (float(i) / float(moves));
        e.position = i == moves ? to : engine::Vector2(std::round(p.x), std::round(p.y));
        slowed.Add(e);
        ++e.frame;
      }
      later += uint64_t(moves - 1);
    } else {
      slowed.Add(e);
    }
    if (e.type == engine::InputEventType::MouseMove) at = e.position;
    if (e.type == engine::InputEventType::MouseButton && e.mouseButton == engine::MouseButton::Left) down = e.down;
  }
  return slowed;
}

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

// The cathedral's two corner folds must be six cells long. Its solution with each drag made two
// pixels a frame (some 235 frames a fold, the drag threshold crossed in a few of them) folds both
// corners the same six cells and reaches the exit.
TEST(WorldLevelSlowReplay, TheCathedralSolvedWithItsDragsTwoPixelsAFrameStillCompletes) {
  engine::ScriptedInput solution;
  std::string error;
  ASSERT_TRUE(world_levels::ReadSolution("Cathedral", solution, error)) << error;
  const engine::ScriptedInput slowed = SlowedDrags(solution, 2);
  ASSERT_GT(slowed.LastFrame(), solution.LastFrame() + 400) << "the drags were not slowed";
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  ASSERT_TRUE(game.ReachLevel("Cathedral")) << game.error();

  engine::LogCapture log;
  world_levels::SolutionPlayer player(game, slowed);
  player.Play(0, player.lastFrame() + 1);
  const std::string exited = "LevelOption_Cathedral@StartMenu,";
  for (int i = 0; i < world_levels::kFinishLimit && !log.Contains(exited); ++i) player.Step();
  EXPECT_EQ(MessagesWith(log.Messages(engine::LogLevel::Info), {" folded at "}),
            (std::vector<std::string>{"Paper 'Cathedral_Section1' folded at point 1 by (6, -6)",
                                      "Paper 'Cathedral_Section2' folded at point 3 by (-6, 6)"}));
  EXPECT_TRUE(log.Contains(exited, engine::LogLevel::Info))
      << "the slowly solved level never reached its exit\n"
      << ::testing::PrintToString(MessagesWith(log.Messages(engine::LogLevel::Info), {"Paper '", "Player ", "'"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
  EXPECT_TRUE(game.error().empty()) << game.error();
}

INSTANTIATE_TEST_SUITE_P(Shipped, WorldLevelReplay, ::testing::ValuesIn(world_levels::WorldLevels()),
                         world_levels::LevelName);

}  // namespace
