// Continue on the shipped game: the village played by its recorded solution into its second
// section (the "Far Side" checkpoint, grouped with the first section, so visited with it from the
// start), left through the pause menu, and continued from the title resumes there, in the same run
// and in a run started afresh: the player in that section, both folds, the crane taken and the
// checkpoint, and the rest of the way still leads to the exit. A slot saved at the level's start
// continues at the start; a slot whose game flow is gone is refused with one message, and the
// title stays usable.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_sheet.h"
#include "game/save/save_manager.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/press_esc_to_quit.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/title_menu_ui_screen.h"
#include "tests/game/levels/world_levels.h"
#include "tests/support/test_access.h"

namespace {

using bench::ShippedGame;

// Where the village stands: the section the player is in, the player's node, the offset of each
// sheet's folded corner (the first sheet's top-left point, the second's top-right), the crane and
// the checkpoint.
struct VillageState {
  std::string section;
  engine::Vector2Int player;
  engine::Vector2Int firstFold, secondFold;
  bool craneTaken = false;
  std::string checkpoint;

  bool operator==(const VillageState&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const VillageState& s) {
    return out << "{section " << s.section << ", player (" << s.player.x << ", " << s.player.y << "), folds ("
               << s.firstFold.x << ", " << s.firstFold.y << ") (" << s.secondFold.x << ", " << s.secondFold.y
               << "), crane " << (s.craneTaken ? "taken" : "there") << ", checkpoint '" << s.checkpoint << "'}";
  }
};

VillageState Village() {
  VillageState s;
  LevelManager* levels = GlobalManagers::levelManager();
  const PlayerActor* player = GlobalManagers::playerManager()->playerActor();
  if (player) s.player = player->mapTransform()->mapPosition().nodePosition;
  if (const LevelSectionReference* in = levels->GetLevelSectionReferenceByNodePosition(s.player))
    s.section = in->gameObject()->Name();
  if (LevelSectionReference* first = levels->GetLevelSectionReferenceByName("Village_Section1"))
    s.firstFold = first->paperSheet()->GetPointAt(1)->gameplayPositionOffset();
  if (LevelSectionReference* second = levels->GetLevelSectionReferenceByName("Village_Section2"))
    s.secondFold = second->paperSheet()->GetPointAt(0)->gameplayPositionOffset();
  s.craneTaken = levels->ContainsPersistentCollectable("Village/Origami");
  s.checkpoint = levels->GetCurrentLevelCheckpoint();
  return s;
}

// The village's right sheet's north bank, (8, 3), on the 1280 x 720 screen the solution was
// recorded on: a walk there from the first bridge crosses the seam without reaching the exit.
constexpr engine::Vector2 kFarSideBank{834, 166};

class ContinueTest : public ::testing::Test {
 protected:
  // Steps until `done`, letting the cloud save's worker answer in real time; false if it never came.
  static bool StepUntil(ShippedGame& game, const std::function<bool()>& done, int limit = bench::kSceneChangeLimit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      game.Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // Every save asked for is captured and written.
  static bool SavesWritten(ShippedGame& game) {
    const SaveManager* save = GlobalManagers::saveManager();
    return StepUntil(game, [save] {
      return !save->isUsingDisk() && !SaveManager::isReadingWriting() && !save->HasUnsavedChanges(save->slotIndex());
    });
  }
  static TitleMenuUIScreen* Title() { return engine::World::Get().FindObjectOfType<TitleMenuUIScreen>(); }

  // From the start menu: New Game, in the first slot; the village comes up.
  static bool NewGameInFirstSlot(ShippedGame& game) {
    TitleMenuUIScreen* title = Title();
    MenuManager* menu = GlobalManagers::menuManager();
    if (!title || !menu) return false;
    title->m_NewGameButton->onClick.Raise();
    LoadGameUIScreen* slots = menu->loadGameScreen();
    if (!slots || !StepUntil(game, [slots] { return slots->isOpen() && !slots->isReading(); })) return false;
    slots->m_SaveSlotUI[0]->m_NewSaveButton->Press();
    menu->dialogueWindow()->OnAccept();
    return StepUntil(game, [] { return bench::LevelIsUp("Village"); }) && SavesWritten(game);
  }
  // The solution's two folds and its walk onto the first bridge (and past the crane), then a walk
  // over the seam to the right sheet's north bank; every save that asked for is written.
  static bool PlayIntoTheFarSide(ShippedGame& game, const engine::ScriptedInput& solution) {
    world_levels::SolutionPlayer folds(game, solution);
    folds.Play(0, 501);
    folds.SettleMoves();
    engine::ScriptedInput walk;
    walk.Click(0, kFarSideBank);
    world_levels::SolutionPlayer walker(game, walk);
    walker.Play(0, 2);
    walker.SettleMoves();
    return SavesWritten(game);
  }
  // Escape's menu, one of its ways out, accepted.
  static bool LeaveByThePauseMenu(ShippedGame& game, void (PauseMenuUIScreen::*way)()) {
    MenuManager* menu = GlobalManagers::menuManager();
    if (!menu->OpenPauseMenu()) return false;
    game.Frame();
    (menu->pauseMenuScreen()->*way)();
    menu->dialogueWindow()->OnAccept();
    return true;
  }
  // Quit to Title; the start menu comes up.
  static bool QuitToTitle(ShippedGame& game) {
    return LeaveByThePauseMenu(game, &PauseMenuUIScreen::OpenStartScreen) && StepUntil(game, bench::StartMenuIsUp);
  }
  // Quit Game; the run ends as the executable ends it.
  static bool QuitTheGame(ShippedGame& game) {
    if (!LeaveByThePauseMenu(game, &PauseMenuUIScreen::QuitGame) ||
        !StepUntil(game, engine::Application::quitRequested))
      return false;
    game.driver().Shutdown();
    return true;
  }
  // The title's Continue; the village comes up and settles.
  static bool Continue(ShippedGame& game) {
    TitleMenuUIScreen* title = Title();
    // A run's first title reads the slots before it offers Continue.
    if (!title || !StepUntil(game, [title] { return title->m_ContinueButton->gameObject()->activeSelf(); }))
      return false;
    title->m_ContinueButton->onClick.Raise();
    if (!StepUntil(game, [] { return bench::LevelIsUp("Village"); })) return false;
    for (int i = 0; i < 120; ++i) game.Frame();
    return bench::LevelIsUp("Village");
  }
  // The solution's last click, on the exit: the level is left for the next world's.
  static bool WalkToTheExit(ShippedGame& game, const engine::ScriptedInput& solution) {
    world_levels::SolutionPlayer player(game, solution);
    player.Play(player.lastClickFrame() - 2, player.lastFrame() + 1);
    return StepUntil(
        game, [] { return bench::LevelIsUp("Cave"); }, world_levels::kFinishLimit);
  }
};

TEST_F(ContinueTest, ResumesAtTheCheckpointReachedAfterQuittingToTheTitleOrEndingTheRun) {
  engine::ScriptedInput solution;
  std::string error;
  ASSERT_TRUE(world_levels::ReadSolution("Village", solution, error)) << error;
  for (const bool endTheRun : {false, true}) {
    SCOPED_TRACE(endTheRun ? "the run ended and a new one started" : "back on the title");
    auto game = std::make_unique<ShippedGame>(false);
    ASSERT_TRUE(game->unavailable().empty()) << game->unavailable();
    ASSERT_TRUE(game->ReachStartMenu()) << game->error();
    ASSERT_TRUE(NewGameInFirstSlot(*game)) << game->error();
    const VillageState start = Village();
    EXPECT_EQ(start, (VillageState{"Village_Section1", {-3, -2}, {0, 0}, {0, 0}, false, "Start"}));

    ASSERT_TRUE(PlayIntoTheFarSide(*game, solution));
    const VillageState played = Village();
    ASSERT_EQ(played, (VillageState{"Village_Section2", {8, 3}, {3, -3}, {-3, -3}, true, "Far Side"}));
    // What the slot holds of it: the checkpoint, its snapshot, and the player where it was reached,
    // the first cell over the seam.
    SaveRecords::SaveSlot slot;
    ASSERT_TRUE(GlobalManagers::saveManager()->GetSaveSlot(0, slot));
    SaveRecords::LevelReferenceData record;
    ASSERT_TRUE(slot.levelsData.TryGetLevelReference("Village", record));
    EXPECT_EQ(record.lastCheckpoint, "Far Side");
    EXPECT_TRUE(record.HasCheckpoint("Far Side"));
    const engine::Vector2Int reached{record.levelStateData.playerData.xNodePosition,
                                     record.levelStateData.playerData.yNodePosition};
    EXPECT_EQ(reached, engine::Vector2Int(5, 3));

    if (endTheRun) {
      ASSERT_TRUE(QuitTheGame(*game));
      game.reset();
      game = std::make_unique<ShippedGame>(false);
      ASSERT_TRUE(game->ReachStartMenu()) << game->error();
    } else {
      ASSERT_TRUE(QuitToTitle(*game)) << game->error();
    }
    engine::LogCapture log;
    ASSERT_TRUE(Continue(*game)) << game->error();
    EXPECT_EQ(Village(), (VillageState{"Village_Section2", reached, {3, -3}, {-3, -3}, true, "Far Side"}));
    EXPECT_EQ(GlobalManagers::levelManager()->GetActiveSection(),
              GlobalManagers::levelManager()->GetLevelSectionReferenceByName("Village_Section2"));
    EXPECT_EQ(log.Messages(engine::LogLevel::Warning), std::vector<std::string>());
    // From there the rest of the way is open: the second bridge lies folded, the exit is reached.
    EXPECT_TRUE(WalkToTheExit(*game, solution)) << ::testing::PrintToString(Village());
    EXPECT_TRUE(game->error().empty()) << game->error();
  }
}

TEST_F(ContinueTest, ASlotSavedAtTheLevelsStartContinuesAtTheStart) {
  ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  ASSERT_TRUE(game.ReachStartMenu()) << game.error();
  ASSERT_TRUE(NewGameInFirstSlot(game)) << game.error();
  ASSERT_TRUE(QuitToTitle(game)) << game.error();
  ASSERT_TRUE(Continue(game)) << game.error();
  EXPECT_EQ(Village(), (VillageState{"Village_Section1", {-3, -2}, {0, 0}, {0, 0}, false, "Start"}));
  EXPECT_TRUE(game.error().empty()) << game.error();
}

TEST_F(ContinueTest, ASlotWhoseGameFlowIsGoneIsRefusedWithOneMessageAndTheTitleStaysUsable) {
  ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  ASSERT_TRUE(game.ReachStartMenu()) << game.error();
  const SaveManager* save = GlobalManagers::saveManager();
  ASSERT_TRUE(StepUntil(game, [save] { return !save->SlotsWantReading(); })) << "the title reads the slots";
  // A game saved in a world this build no longer has.
  SaveRecords::SaveSlot& slot = TestAccess::saveSlots(*GlobalManagers::saveManager())[1];
  slot.valid = true;
  slot.version = SaveRecords::kSlotVersion;
  slot.lastSave = 7;
  slot.gameData.gameFlowPath = "GameFlow_Lighthouse";
  slot.gameData.lastPlayedLevel = "Lighthouse";
  engine::Ref<TitleMenuUIScreen> title = Title();
  ASSERT_NE(title.Get(), nullptr);
  title->OnOpenScreen();
  ASSERT_TRUE(title->m_ContinueButton->gameObject()->activeSelf());

  engine::LogCapture log;
  title->m_ContinueButton->onClick.Raise();
  for (int i = 0; i < 300; ++i) game.Frame();
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
            std::vector<std::string>{"Save slot 'save1' can't be continued: its game flow 'GameFlow_Lighthouse' is "
                                     "not one of the game's flows"});
  EXPECT_TRUE(bench::StartMenuIsUp());
  ASSERT_NE(title.Get(), nullptr) << "the title was left";
  EXPECT_TRUE(title->isOpen());
  // The title still answers: New Game plays the village.
  ASSERT_TRUE(NewGameInFirstSlot(game)) << game.error();
}

}  // namespace
