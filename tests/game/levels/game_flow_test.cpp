// The game flow driven through real scene changes: each kind of state, do-not-repeat keys per
// flow, refusals that must not move the flow, the end of a flow, advancing without a flow, flow
// lookups by path, and the game record captured and restored.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/actors/player_manager.h"
#include "game/save/save_manager.h"
#include "tests/game/levels/flow_test_bed.h"
#include "tests/support/test_access.h"

namespace {

using Keys = std::vector<std::string>;

class GameFlowTest : public FlowTestBed {};

TEST_F(GameFlowTest, StatesRunInOrderAndDoNotRepeatStatesRunOncePerFlow) {
  StartFlows();
  GameFlowController& c = flows();
  int changes = 0;
  c.onGameFlowChange.Add([&] { ++changes; });

  c.StartGameFlow("Main");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());
  EXPECT_EQ(levels().currentMainScene().scenePath(), "Scenes/Menu");
  EXPECT_TRUE(log.Contains("Main@Menu, MenuScene, null", engine::LogLevel::Info));
  EXPECT_EQ(changes, 1);

  ASSERT_TRUE(c.NextGameFlowState());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Alpha"));
  EXPECT_TRUE(log.Contains("Main@Alpha, Gameplay, Alpha"));

  ASSERT_TRUE(c.NextGameFlowState());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Intro"));
  EXPECT_TRUE(levels().isInCutsceneLevel());

  // On to the other flow: its menu state has the same path but its own key.
  ASSERT_TRUE(c.NextGameFlowState());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Other");
  EXPECT_EQ(c.currentFlowStateIndex(), 0);
  EXPECT_TRUE(levels().isInMenuScene());
  EXPECT_EQ(c.playedFlowStates(), (Keys{"Main@Menu", "Other@Menu"}));

  // Main again in the same save: its first state was run, so Alpha runs in its place.
  c.StartGameFlow("Main");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.currentFlowStateIndex(), 1);
  EXPECT_EQ(levels().currentLevel(), Level("Alpha"));
}

TEST_F(GameFlowTest, RefusedChangeLeavesTheFlowOnTheStateThatRanLast) {
  StartFlows();
  GameFlowController& c = flows();
  c.ChangeGameFlow(Flow("Main"));
  levels().LoadStartMenuScene();  // busy from here until the menu is up
  EXPECT_FALSE(c.NextGameFlowState());
  EXPECT_EQ(c.currentFlowStateIndex(), 0);
  EXPECT_TRUE(log.Contains("There's a scene being loaded at the moment", engine::LogLevel::Warning));

  ASSERT_TRUE(Settle());
  EXPECT_TRUE(c.NextGameFlowState()) << "the level that never loaded is the next state still";
  EXPECT_EQ(c.currentFlowStateIndex(), 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Alpha"));
}

TEST_F(GameFlowTest, RefusedDoNotRepeatStateRunsWhenTheFlowComesBackToIt) {
  StartFlows();
  GameFlowController& c = flows();
  GameFlow::FlowState beta = Flow("Main_Night")->GetFlowState(0);
  beta.m_DontRepeat = true;
  Flow("Main_Night")->SetStates({beta});

  levels().LoadStartMenuScene();
  c.StartGameFlow("Main_Night");  // refused: the key is not kept
  EXPECT_TRUE(c.playedFlowStates().empty());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());

  c.StartGameFlow("Main_Night");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Beta"));
  EXPECT_EQ(c.playedFlowStates(), (Keys{"Main_Night@Beta"}));
}

TEST_F(GameFlowTest, EndOfFlowAndMissingFlowAreReportedAndChangeNothing) {
  StartFlows();
  GameFlowController& c = flows();
  c.StartGameFlow(Flow("Main_Night"), "Late");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Beta"));
  EXPECT_FALSE(c.NextGameFlowState());
  EXPECT_TRUE(log.Contains("Invalid Game Flow State", engine::LogLevel::Error));
  EXPECT_EQ(c.currentFlowStateIndex(), 0);

  // No flow at all: the error, then the default flow from its start.
  c.Reset();
  EXPECT_FALSE(c.NextGameFlowState());
  EXPECT_TRUE(log.Contains("Current State Flow is null", engine::LogLevel::Error));
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Main");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());

  // Unknown paths start the default flow; no flow starts the save-error flow.
  c.Reset();
  c.StartGameFlow("Nowhere");
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Main");
  c.StartGameFlow(static_cast<GameFlow*>(nullptr));
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Other");

  // A default naming no flow is said before the fallback to the save-error flow.
  c.SetDefaultGameFlowPath("Missing");
  c.StartGameFlow("Nowhere");
  EXPECT_TRUE(log.Contains("The default game flow 'Missing' names no registered game flow", engine::LogLevel::Warning));
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Other");
}

// A scene path that leads nowhere is reported with the file and field that gave it: the flow state
// of a menu, the section list of a level.
TEST_F(GameFlowTest, AMissingSceneIsReportedWithTheFileAndFieldThatNamedIt) {
  WriteFile("Flows/Main_Night.asset",
            "type: Project.GameFlow\nm_Flow:\n  - m_Valid: true\n    m_Path: Gone\n    m_Type: 0\n"
            "    m_SceneReference: Scenes/Gone\n");
  WriteFile("Levels/Beta.asset",
            "type: Project.LevelReference\nm_Level: 1\nm_SceneReference: Scenes/Beta\n"
            "m_SceneDependencies:\n  - m_SceneReference: Scenes/Beta_Lost\n");
  StartFlows();
  flows().StartGameFlow("Main_Night");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(log.Contains("Scene 'Scenes/Gone' couldn't be loaded because it was not found; " +
                               (Data() / "Flows/Main_Night.asset").string() +
                               ": game flow state 'Main_Night@Gone', field 'm_SceneReference' names it",
                           engine::LogLevel::Error));
  ASSERT_TRUE(Enter("Beta"));
  EXPECT_TRUE(log.Contains("Scene 'Scenes/Beta_Lost' couldn't be loaded because it was not found; " +
                               (Data() / "Levels/Beta.asset").string() + ": object 'Beta', field 'm_SceneDependencies",
                           engine::LogLevel::Error))
      << log.Messages(engine::LogLevel::Error).back();
}

// Ten thousand played do-not-repeat states in a row are passed over in a loop: one call per state
// overflowed the stack.
TEST_F(GameFlowTest, ALongRunOfPlayedStatesIsPassedOverToTheNextStateThatRuns) {
  std::ifstream in(std::string(PF_FIXTURES_DIR) + "/bad_data/large/long_flow.asset");
  std::stringstream text;
  text << in.rdbuf();
  WriteFile("Flows/Long.asset", text.str());
  WriteFile("Managers/GameFlowController.asset",
            "type: Project.GameFlowController\nm_GameFlows: [Main, Other, Long]\n"
            "m_DefaultGameFlow: Main\nm_SaveErrorGameFlow: Other\n");
  StartFlows();
  GameFlowController& c = flows();
  ASSERT_EQ(Flow("Long")->stateCount(), 10002);
  c.StartGameFlow("Long");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());

  ASSERT_TRUE(c.NextGameFlowState());
  EXPECT_EQ(c.currentFlowStateIndex(), 10001);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Intro"));

  // Started again, every state up to the end has been played or refuses: the index stays.
  c.StartGameFlow("Long");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.currentFlowStateIndex(), 10001);
  EXPECT_FALSE(c.NextGameFlowState());
  EXPECT_EQ(c.currentFlowStateIndex(), 10001);
}

TEST_F(GameFlowTest, PathsFindTheExactNameFirstThenTheFirstNameContainingThem) {
  StartFlows();
  struct Row {
    const char* path;
    const char* found;  // null: none
  };
  // Registered in the order Main_Night, Main, Other.
  const Row rows[] = {
      {"Main", "Main"},  // exact, although Main_Night comes first and contains it
      {"Main_Night", "Main_Night"},
      {"Night", "Main_Night"},
      {"ai", "Main_Night"},  // the first containing it
      {"", "Main_Night"},  // an empty path is in every name
      {"Oth", "Other"},
      {"main", nullptr},  // ordinal: case counts
      {"Main_Day", nullptr},
  };
  for (const Row& r : rows) {
    GameFlow* f = flows().GetGameFlow(r.path);
    EXPECT_EQ(f ? f->Name() : std::string("none"), r.found ? r.found : "none") << "path '" << r.path << "'";
  }
}

TEST_F(GameFlowTest, GameRecordKeepsLevelFlowAndKeysAndRestoresThem) {
  StartFlows();
  GameFlowController& c = flows();
  c.StartGameFlow("Main");
  ASSERT_TRUE(Settle());
  SaveManager::GameData inMenu;
  c.CaptureSaveData(inMenu);
  EXPECT_EQ(inMenu.lastPlayedLevel, "");
  EXPECT_EQ(inMenu.gameFlowPath, "") << "only the keys are written outside gameplay levels";
  EXPECT_EQ(inMenu.playedGameFlows, (Keys{"Main@Menu"}));

  c.NextGameFlowState();
  ASSERT_TRUE(Settle());
  SaveManager::GameData g;
  c.CaptureSaveData(g);
  EXPECT_EQ(g.lastPlayedLevel, "Alpha");
  EXPECT_EQ(g.gameFlowPath, "Main");
  EXPECT_EQ(g.playedGameFlows, (Keys{"Main@Menu"}));

  // Restoring with a change of flow: the flow becomes current (index kept), the keys replaced.
  c.Reset();
  g.playedGameFlows = {"Other@Menu", "Main@Menu", "Other@Menu"};
  c.RestoreSaveData(g, true);
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Main");
  EXPECT_EQ(c.playedFlowStates(), (Keys{"Other@Menu", "Main@Menu"}));

  // Without a change only an empty controller is given the save-error flow.
  c.Reset();
  c.RestoreSaveData(g, false);
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Other");
  EXPECT_TRUE(c.playedFlowStates().empty());

  // A flow that is not registered is reported and leaves the controller as it was.
  g.gameFlowPath = "Gone";
  c.RestoreSaveData(g, true);
  EXPECT_TRUE(
      log.Contains("The GameFlow 'Gone' could not be loaded because is not registered", engine::LogLevel::Warning));
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Other");
  EXPECT_TRUE(c.playedFlowStates().empty());
}

TEST_F(GameFlowTest, CompletedGameInTheEndgameLevelIsSavedAsTheVillageAtNight) {
  // Beta becomes the endgame level; Alpha is the first village level.
  WriteFile("Levels/Beta.asset",
            "type: Project.LevelReference\nm_Level: 10\nm_SceneReference: Scenes/Beta\n"
            "m_SceneDependencies:\n  - m_SceneReference: Scenes/Beta_S1\n");
  StartFlows();
  flows().StartGameFlow("Main_Night");
  ASSERT_TRUE(Settle());
  SaveManager::GameData g;
  flows().CaptureSaveData(g);
  EXPECT_EQ(g.lastPlayedLevel, "Beta");
  EXPECT_EQ(g.gameFlowPath, "Main_Night");

  TestAccess::mainGameCompleted(*GlobalManagers::playerManager()) = true;
  flows().CaptureSaveData(g);
  EXPECT_EQ(g.lastPlayedLevel, "Alpha");
  EXPECT_EQ(g.gameFlowPath, "GameFlow_Village_Night");
}

// A NextFlow state that leads back to where it started, with no state run on the way, would start
// the same flows over and over. With a do-not-repeat state on the way the second pass runs
// differently (that state is skipped), so it is let through.
TEST_F(GameFlowTest, FlowsThatOnlyLeadToEachOtherAreStoppedWithAnError) {
  StartFlows();
  GameFlowController& c = flows();
  GameFlow* night = Flow("Main_Night");
  GameFlow* other = Flow("Other");
  const GameFlow::FlowState menu = other->GetFlowState(0);
  auto next = [](const char* path, GameFlow* to, bool dontRepeat) {
    GameFlow::FlowState s;
    s.m_Valid = true;
    s.m_Path = path;
    s.m_DontRepeat = dontRepeat;
    s.m_Type = GameFlow::FlowStateType::NextFlow;
    s.m_StateObject = engine::Ref<engine::Asset>(to);
    return s;
  };

  // Other -> Other.
  other->SetStates({next("Self", other, false)});
  c.StartGameFlow("Other");
  EXPECT_TRUE(log.Contains("Game flow 'Other' leads back to itself without running a state", engine::LogLevel::Error));
  EXPECT_FALSE(Busy());

  // Main_Night -> Other -> Main_Night.
  night->SetStates({next("Ring", other, false)});
  other->SetStates({next("Ring", night, false)});
  log.Clear();
  c.StartGameFlow("Main_Night");
  EXPECT_TRUE(
      log.Contains("Game flow 'Main_Night' leads back to itself without running a state", engine::LogLevel::Error));

  // Main_Night -> Other (key Other@Once) -> Main_Night -> Other, whose first state is now skipped
  // and the menu after it runs.
  other->SetStates({next("Once", night, true), menu});
  log.Clear();
  c.StartGameFlow("Main_Night");
  EXPECT_FALSE(log.Contains("leads back to itself"));
  EXPECT_EQ(c.GetCurrentGameFlowPath(), "Other");
  EXPECT_EQ(c.currentFlowStateIndex(), 1);
  EXPECT_EQ(c.playedFlowStates(), (Keys{"Other@Once", "Other@Menu"}));  // its menu runs once too
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());
}

// A level state whose object is no level (a flow named in its place): reported, nothing starts
// and nothing is left busy, so the next flow starts as usual.
TEST_F(GameFlowTest, ALevelStateWhoseObjectIsNoLevelIsReportedAndStartsNothing) {
  WriteFile("Flows/Main_Night.asset",
            "type: Project.GameFlow\nm_Flow:\n  - m_Valid: true\n    m_Path: Gone\n    m_Type: 2\n"
            "    m_StateObject: Other\n");  // a flow, not a level
  StartFlows();
  flows().StartGameFlow("Main_Night");
  EXPECT_TRUE(log.Contains("Game flow state 'Main_Night@Gone' names no level to load", engine::LogLevel::Error));
  EXPECT_FALSE(Busy());
  EXPECT_EQ(levels().currentLevel(), nullptr);
  EXPECT_EQ(flows().currentFlowStateIndex(), 0);

  flows().StartGameFlow("Main");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());
}

// Levels the flow names before they are made: a name that finds no asset, or a level the level
// manager does not list, is skipped with one warning each, and the flow goes on with the state after
// it (the flow asset itself still loads).
TEST_F(GameFlowTest, ALevelNotYetMadeOrNotListedIsSkippedWithAWarningAndTheFlowGoesOn) {
  WriteFile("Levels/Unlisted.asset", "type: Project.LevelReference\nm_Level: 3\nm_SceneReference: Scenes/Beta\n");
  WriteFile("Flows/Main_Night.asset",
            "type: Project.GameFlow\nm_Flow:\n"
            "  - {m_Valid: true, m_Path: Soon, m_Type: 2, m_StateObject: NotMadeYet, m_Checkpoint: Start}\n"
            "  - {m_Valid: true, m_Path: Aside, m_Type: 2, m_StateObject: Unlisted}\n"
            "  - {m_Valid: true, m_Path: Film, m_Type: 1, m_StateObject: NoFilmYet}\n"
            "  - {m_Valid: true, m_Path: Menu, m_Type: 0, m_SceneReference: Scenes/Menu}\n");
  StartFlows();
  ASSERT_NE(Flow("Main_Night"), nullptr) << "the flow loads with the names it can't find yet";
  EXPECT_EQ(Flow("Main_Night")->GetFlowState(0).missingStateObject(), "NotMadeYet");
  log.Clear();
  flows().StartGameFlow("Main_Night");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());
  EXPECT_EQ(flows().currentFlowStateIndex(), 3);
  const std::string skipped = "' is not one of the level manager's levels; it is skipped";
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
            (Keys{"Game flow state 'Main_Night@Soon': the level 'NotMadeYet" + skipped,
                  "Game flow state 'Main_Night@Aside': the level 'Unlisted" + skipped,
                  "Game flow state 'Main_Night@Film': the level 'NoFilmYet" + skipped}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

// A next flow that names no asset is a mistake of the flow asset, not a level still to come: it is
// reported as an error and nothing starts.
TEST_F(GameFlowTest, ANextFlowNamingNoAssetIsAnErrorAndStartsNothing) {
  WriteFile("Flows/Main_Night.asset",
            "type: Project.GameFlow\nm_Flow:\n"
            "  - {m_Valid: true, m_Path: Onward, m_Type: 4, m_StateObject: Nowhere}\n");
  StartFlows();
  flows().StartGameFlow("Main_Night");
  EXPECT_TRUE(
      log.Contains("Game flow state 'Main_Night@Onward' names the flow 'Nowhere', which is not one of the "
                   "game's assets",
                   engine::LogLevel::Error));
  EXPECT_FALSE(Busy());
  EXPECT_EQ(flows().GetCurrentGameFlowPath(), "Main_Night");
  EXPECT_EQ(flows().currentFlowStateIndex(), 0);
}

}  // namespace

namespace {

TEST_F(GameFlowTest, ALevelPlayedInPlaceOfTheDefaultFlowThenTheMenu) {
  StartFlows();
  GameFlowController& c = flows();
  const GameFlow* flow = c.UseLevelAsDefaultGameFlow(*Level("Alpha"), "Scenes/Menu");
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->Name(), "LevelOption_Alpha");
  EXPECT_EQ(c.GetDefaultGameFlowPath(), "LevelOption_Alpha");
  EXPECT_EQ(c.GetGameFlow("LevelOption_Alpha"), flow);

  c.StartGameFlow(c.GetDefaultGameFlowPath());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Alpha"));
  ASSERT_TRUE(c.NextGameFlowState());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());
  EXPECT_EQ(levels().currentMainScene().scenePath(), "Scenes/Menu");
  // Without a menu scene the flow holds the level alone.
  EXPECT_EQ(c.UseLevelAsDefaultGameFlow(*Level("Alpha"), "")->stateCount(), 1);
}

}  // namespace
