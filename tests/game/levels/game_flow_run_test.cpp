// The whole game headless on the shipped data, as a new player plays it: the game starts at the
// title, whose New Game (in the first save slot) starts the village's flow; each world level the
// level manager has is played by its recorded solution in turn (each world's flow going on to the
// next's), the worlds not made yet are skipped with one warning each, the end-of-game credits roll
// after the last, and their end is the title again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/levels/level_manager.h"
#include "game/save/save_manager.h"
#include "game/ui/credits_ui_screen.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/title_menu_ui_screen.h"
#include "tests/game/levels/world_levels.h"

namespace {

constexpr const char* kWorlds[] = {"Village", "Cave",      "Swamp", "Treetops", "Autumn",
                                   "Ruins",   "Cathedral", "Ocean", "City",     "Endgame"};

// Frames until `done`, at most `limit` of them; the save slots are read and written on other
// threads in real time, so a frame that is not done lets them run a moment.
template <class Done>
bool StepUntil(world_levels::SolutionPlayer& player, Done done, int limit = bench::kSceneChangeLimit) {
  for (int i = 0; i < limit && !done(); ++i) {
    player.Step();
    if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return done();
}

// The game starts at the title; its New Game offers the slots, and a new game in the first one
// starts the village's flow.
bool NewGameInTheFirstSlot(world_levels::SolutionPlayer& idle) {
  if (!StepUntil(idle, bench::StartMenuIsUp)) return false;
  auto* title = engine::World::Get().FindObjectOfType<TitleMenuUIScreen>();
  MenuManager* menu = GlobalManagers::menuManager();
  if (!title || !menu) return false;
  title->m_NewGameButton->onClick.Raise();
  LoadGameUIScreen* slots = menu->loadGameScreen();
  if (!StepUntil(idle, [slots] { return slots->isOpen() && !slots->isReading(); })) return false;
  MenuButton* newGame = slots->m_SaveSlotUI[0]->m_NewSaveButton.Get();
  if (!newGame->IsInteractable()) return false;
  newGame->Press();
  menu->dialogueWindow()->OnAccept();
  return true;
}

// Plays the level's recorded solution once the level is up; false when the level never came or the
// solution never left it.
bool PlayLevel(bench::ShippedGame& game, world_levels::SolutionPlayer& idle, const std::string& level) {
  if (!StepUntil(idle, [&level] { return bench::LevelIsUp(level); })) return false;
  engine::ScriptedInput solution;
  std::string error;
  if (!world_levels::ReadSolution(level, solution, error)) return false;
  world_levels::SolutionPlayer player(game, solution);
  player.Play(0, solution.LastFrame() + 1);
  LevelManager* levels = GlobalManagers::levelManager();
  return StepUntil(
      player, [levels, &level] { return levels->currentLevel() != levels->GetLevelReferenceByName(level); },
      world_levels::kFinishLimit);
}

TEST(ShippedGameFlow, TheTitlesNewGamePlaysEveryLevelInTurnThenTheCreditsThenTheTitleAgain) {
  const std::vector<std::string> made = world_levels::WorldLevels();
  engine::LogCapture log;
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  engine::ScriptedInput none;
  world_levels::SolutionPlayer idle(game, none);

  ASSERT_TRUE(NewGameInTheFirstSlot(idle));
  MenuManager* menu = GlobalManagers::menuManager();

  for (const std::string& level : made) ASSERT_TRUE(PlayLevel(game, idle, level)) << level;

  // The credits roll at the end of the game, the game slowing behind them, and their end loads the
  // title; the skip is what a player tired of them would press.
  CreditsUIScreen* credits = menu->creditsScreen();
  ASSERT_NE(credits, nullptr);
  ASSERT_TRUE(StepUntil(idle, [credits] { return credits->isOpen(); })) << "the credits never rolled";
  EXPECT_TRUE(credits->endGame());
  for (int i = 0; i < 120; ++i) idle.Step();
  EXPECT_TRUE(credits->isOpen()) << "they roll on by themselves";
  credits->Back();
  ASSERT_TRUE(StepUntil(idle, [credits] { return !credits->isOpen() && bench::StartMenuIsUp(); }))
      << "the credits' end never led to the title";

  // The flow's order, each world's level once, and one warning for each world not made yet.
  std::vector<std::string> states, expectedStates, warnings, expectedWarnings;
  for (const std::string& m : log.Messages(engine::LogLevel::Info))
    if (m.rfind("GameFlow_", 0) == 0 && m.find(", NextFlow,") == std::string::npos)
      states.push_back(m.substr(0, m.find(',')));
  // Each world's flow plays its level and goes on to the next world's.
  for (const char* world : kWorlds) {
    const std::string key = std::string("GameFlow_") + world + "@" + world;
    expectedStates.push_back(key);
    if (std::find(made.begin(), made.end(), world) == made.end())
      expectedWarnings.push_back("Game flow state '" + key + "': the level '" + world +
                                 "' is not one of the level manager's levels; it is skipped");
  }
  expectedStates.push_back("GameFlow_Endgame@Credits");
  EXPECT_EQ(states, expectedStates);
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning), expectedWarnings);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

// Progress is saved and continued: a player who finished the village, left the cave for the title
// and pressed Continue is back in the cave, and the village stays finished in the slot.
TEST(ShippedGameFlow, ContinueAfterTheFirstLevelGoesOnInTheSecond) {
  const std::vector<std::string> made = world_levels::WorldLevels();
  ASSERT_GE(made.size(), 2u);
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  engine::ScriptedInput none;
  world_levels::SolutionPlayer idle(game, none);
  ASSERT_TRUE(NewGameInTheFirstSlot(idle));
  ASSERT_TRUE(PlayLevel(game, idle, made[0]));
  ASSERT_TRUE(StepUntil(idle, [&made] { return bench::LevelIsUp(made[1]); }));
  for (int i = 0; i < 120; ++i) idle.Step();

  GlobalManagers::menuManager()->QuitGame();
  ASSERT_TRUE(StepUntil(idle, bench::StartMenuIsUp)) << "Quit to Title never reached the title";
  ASSERT_TRUE(TitleMenuUIScreen::HasGameToContinue());
  engine::LogCapture log;
  engine::World::Get().FindObjectOfType<TitleMenuUIScreen>()->Continue();
  ASSERT_TRUE(StepUntil(idle, [&made] { return bench::LevelIsUp(made[1]) || bench::LevelIsUp(made[0]); }));
  EXPECT_TRUE(bench::LevelIsUp(made[1])) << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  SaveRecords::SaveSlot slot;
  ASSERT_TRUE(GlobalManagers::saveManager()->GetSaveSlot(0, slot));
  SaveRecords::LevelReferenceData first;
  ASSERT_TRUE(slot.levelsData.TryGetLevelReference(made[0], first));
  EXPECT_TRUE(first.completed);
  EXPECT_EQ(slot.gameData.gameFlowPath, "GameFlow_" + made[1]);
}

}  // namespace
