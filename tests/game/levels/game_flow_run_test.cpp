// The whole game headless on the shipped data, as a new player plays it: the game starts at the
// title, whose New Game (in the first save slot) starts the village; each world level the level
// manager has is played by its recorded solution in turn, the worlds not made yet are skipped with
// one warning each, the end-of-game credits roll after the last, and their end is the title again.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/levels/level_manager.h"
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

template <class Done>
bool StepUntil(world_levels::SolutionPlayer& player, Done done, int limit = bench::kSceneChangeLimit) {
  for (int i = 0; i < limit && !done(); ++i) player.Step();
  return done();
}

TEST(ShippedGameFlow, TheTitlesNewGamePlaysEveryLevelInTurnThenTheCreditsThenTheTitleAgain) {
  const std::vector<std::string> made = world_levels::WorldLevels();
  engine::LogCapture log;
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  engine::ScriptedInput none;
  world_levels::SolutionPlayer idle(game, none);

  // The game starts at the title; its New Game offers the slots, and a new game in the first one
  // starts the village.
  ASSERT_TRUE(StepUntil(idle, bench::StartMenuIsUp)) << game.error();
  auto* title = engine::World::Get().FindObjectOfType<TitleMenuUIScreen>();
  ASSERT_NE(title, nullptr);
  MenuManager* menu = GlobalManagers::menuManager();
  title->m_NewGameButton->onClick.Raise();
  LoadGameUIScreen* slots = menu->loadGameScreen();
  ASSERT_TRUE(StepUntil(idle, [slots] { return slots->isOpen() && !slots->isReading(); }));
  MenuButton* newGame = slots->m_SaveSlotUI[0]->m_NewSaveButton.Get();
  ASSERT_TRUE(newGame->IsInteractable());
  newGame->Press();
  menu->dialogueWindow()->OnAccept();

  LevelManager* levels = GlobalManagers::levelManager();
  for (const std::string& level : made) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(StepUntil(idle, [&level] { return bench::LevelIsUp(level); })) << "the flow never reached " << level;
    engine::ScriptedInput solution;
    std::string error;
    ASSERT_TRUE(world_levels::ReadSolution(level, solution, error)) << error;
    world_levels::SolutionPlayer player(game, solution);
    player.Play(0, solution.LastFrame() + 1);
    ASSERT_TRUE(StepUntil(
        player, [levels, &level] { return levels->currentLevel() != levels->GetLevelReferenceByName(level); },
        world_levels::kFinishLimit))
        << "the solution never left " << level;
  }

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
    if (m.rfind("GameFlow_Village@", 0) == 0) states.push_back(m.substr(0, m.find(',')));
  for (const char* world : kWorlds) {
    const std::string key = std::string("GameFlow_Village@") + world;
    expectedStates.push_back(key);
    if (std::find(made.begin(), made.end(), world) == made.end())
      expectedWarnings.push_back("Game flow state '" + key + "': the level '" + world +
                                 "' is not one of the level manager's levels; it is skipped");
  }
  expectedStates.push_back("GameFlow_Village@Credits");
  EXPECT_EQ(states, expectedStates);
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning), expectedWarnings);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

}  // namespace
