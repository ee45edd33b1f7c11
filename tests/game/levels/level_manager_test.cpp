// Scene changes driven frame by frame on the headless backends: the full order of the level
// events and transition callbacks for menu-to-gameplay, gameplay-to-gameplay, gameplay-to-menu
// and cutscene changes, the refusals while busy, the waits on moves and the dirty map, a level
// without sections, and the level reference lookups.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "game/actors/player_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_manager.h"
#include "tests/support/level_test_bed.h"
#include "tests/support/test_access.h"
#include "tests/support/test_map_actor.h"

namespace {

// A move that never advances (a Diagonal one) of an actor that outlives scene changes: it holds
// every wait on live moves until TestAccess::DropMoves.
void HoldMove(MapManager& map) {
  TestMapActor* actor = TestMapActor::Create("Held Mover", {{0, 0}, WorldSide::Paper});
  engine::DontDestroyOnLoad(actor->gameObject());
  MoveInfo info;
  info.moveType = MoveType::Diagonal;
  map.mapTransactions()->IssueActorChange(actor, info);
}

using Trace = std::vector<std::string>;

class LevelManagerTest : public LevelTestBed {};

TEST_F(LevelManagerTest, EveryKindOfChangeRaisesItsEventsInOrder) {
  Start();
  LevelManager& l = levels();

  // Menu from the start scene: no level was current and a menu raises no level event. The open
  // flag starts false (the start-up overlay covers the screen then), so this first unload does
  // not wait for the covering; the menu load covers again, which starts the covering over.
  l.LoadStartMenuScene();
  EXPECT_TRUE(l.isUnloadingScene());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace(), (Trace{"cover start", "cover start", "cover end", "uncover start", "uncover end"}));
  EXPECT_TRUE(l.isInMenuScene());
  EXPECT_EQ(l.currentMainScene().scenePath(), "Scenes/Menu");
  EXPECT_NE(engine::World::Get().GetSceneByName("Scenes/Menu"), nullptr);

  // Menu to gameplay: the menu goes without unload events, the level comes with its load events.
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace(), (Trace{"cover start", "cover end", "onBeforeLoadGameplayLevel", "onBeforeLoadLevel",
                                "onActiveSectionChange", "onAfterLoadGameplayLevel", "uncover start", "uncover end"}));
  EXPECT_FALSE(l.isInMenuScene());
  EXPECT_EQ(engine::World::Get().GetSceneByName("Scenes/Menu"), nullptr);
  EXPECT_TRUE(l.isInGameplayLevel());
  EXPECT_EQ(l.currentLevel(), Level("Alpha"));
  EXPECT_EQ(l.lastLoadedLevel(), Level("Alpha"));
  EXPECT_EQ(l.currentMainScene().scenePath(), "Scenes/Alpha");

  // Gameplay to gameplay: the old level announces its unload before the screen starts to cover.
  ASSERT_TRUE(l.ChangeLevel(Level("Beta")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace(), (Trace{"onBeforeUnloadLevel", "cover start", "cover end", "onAfterUnloadGameplayLevel",
                                "onBeforeLoadGameplayLevel", "onBeforeLoadLevel", "onActiveSectionChange",
                                "onAfterLoadGameplayLevel", "uncover start", "uncover end"}));
  EXPECT_EQ(engine::World::Get().GetSceneByName("Scenes/Alpha"), nullptr);
  EXPECT_EQ(l.currentLevel(), Level("Beta"));

  // Gameplay to menu: after the unload the menu load covers the screen once more (the covering
  // starts over and is cut short by the uncovering once the menu is in).
  l.LoadStartMenuScene();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace(), (Trace{"onBeforeUnloadLevel", "cover start", "cover end", "onAfterUnloadGameplayLevel",
                                "cover start", "uncover start", "uncover end"}));
  EXPECT_FALSE(l.isInGameplayLevel());
  EXPECT_EQ(l.currentLevel(), nullptr);
  EXPECT_TRUE(l.isInMenuScene());
  EXPECT_TRUE(l.transitionController()->isScreenOpen());
}

TEST_F(LevelManagerTest, CutsceneLevelsRaiseTheirOwnEventsAndAreRecordedOnce) {
  Start();
  LevelManager& l = levels();
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  TakeTrace();
  int resets = 0;  // a reset rebuilds at once: one pass, seen by its first event
  MapManager& map = *GlobalManagers::mapManager();
  const engine::EventToken passes = map.onUpdateMapChanged.Add([&] { ++resets; });

  EXPECT_FALSE(l.IsCutscenePlayedBefore(Level("Intro")));
  ASSERT_TRUE(l.ChangeLevel(Level("Intro")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace(), (Trace{"onBeforeUnloadLevel", "cover start", "cover end", "onAfterUnloadGameplayLevel",
                                "onBeforeLoadCutsceneLevel", "onBeforeLoadLevel", "onAfterLoadCutsceneLevel",
                                "uncover start", "uncover end"}));
  EXPECT_TRUE(l.isInCutsceneLevel());
  EXPECT_FALSE(l.isInGameplayLevel());
  EXPECT_TRUE(l.IsCutscenePlayedBefore(Level("Intro")));
  EXPECT_EQ(l.GetActiveSection(), nullptr);  // the load sequence picks no section in a cutscene

  // A cutscene timeline may point at a section: the sets follow, the map is not reset.
  l.SetActiveSectionReference(Section("Intro_S1"));
  EXPECT_EQ(TakeTrace(), Trace{"onActiveSectionChange"});
  EXPECT_EQ(resets, 0);
  map.onUpdateMapChanged.Remove(passes);

  ASSERT_TRUE(l.ChangeLevel(Level("Intro")));  // played again: still one record
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace().at(3), "onAfterUnloadCutsceneLevel");
  EXPECT_EQ(l.cutscenesPlayed().size(), 1u);
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace().at(3), "onAfterUnloadCutsceneLevel");
}

TEST_F(LevelManagerTest, ChangesAreRefusedWhileAnotherRuns) {
  Start();
  LevelManager& l = levels();
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  TakeTrace();

  // Moves that never end hold the level in preparation, so every phase can be tried.
  ASSERT_TRUE(l.ChangeLevel(Level("Beta")));
  struct Phase {
    const char* name;
    std::function<bool()> reached;
    const char* scene;  // the main scene the warning names: the old one until the new one loads
  };
  MapManager& map = *GlobalManagers::mapManager();
  const engine::EventToken hold = l.onBeforeLoadLevel.Add([&map] { HoldMove(map); });
  const Phase phases[] = {
      {"same frame", [&] { return l.isUnloadingScene(); }, "Scenes/Alpha"},
      {"unloading", [&] { return l.isUnloadingScene() && !l.transitionController()->isScreenOpen(); }, "Scenes/Alpha"},
      {"loading", [&] { return l.isLoadingScene(); }, "Scenes/Beta"},
      {"preparing", [&] { return l.isPreparingLevelScene(); }, "Scenes/Beta"},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    for (int i = 0; i < 100 && !p.reached(); ++i) Frame();
    ASSERT_TRUE(p.reached());
    log.Clear();
    EXPECT_FALSE(l.ChangeLevel(Level("Alpha")));
    l.LoadStartMenuScene();
    bool called = false;
    l.UnloadAll([&] { called = true; });
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
              Trace(3, engine::Format("There's a scene being loaded at the moment {0}, ignoring...", p.scene)));
    Frame();
    EXPECT_FALSE(called);
  }
  l.onBeforeLoadLevel.Remove(hold);
  TestAccess::DropMoves(map);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace(), (Trace{"onBeforeUnloadLevel", "cover start", "cover end", "onAfterUnloadGameplayLevel",
                                "onBeforeLoadGameplayLevel", "onBeforeLoadLevel", "onActiveSectionChange",
                                "onAfterLoadGameplayLevel", "uncover start", "uncover end"}));
  EXPECT_EQ(l.currentLevel(), Level("Beta"));

  // The section cannot change while a level loads.
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  for (int i = 0; i < 100 && !l.isLoadingScene(); ++i) Frame();
  log.Clear();
  l.SetActiveSectionReference(static_cast<LevelSectionReference*>(nullptr));
  EXPECT_TRUE(log.Contains("Trying to change level section while scene is changing", engine::LogLevel::Warning));
  ASSERT_TRUE(Settle());
}

TEST_F(LevelManagerTest, LoadWaitsForMovesAndForADirtyMapWithAMovePending) {
  Start();
  LevelManager& l = levels();
  MapManager& map = *GlobalManagers::mapManager();
  // Rows: what stands when the gameplay level's after-load event has run; whether the screen
  // waits covered. Only a dirty map with a move pending holds it.
  struct Row {
    bool dirty;
    int moves;
    bool waits;
  };
  const Row rows[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}, {false, 0, false}};
  const char* levelsByRow[] = {"Alpha", "Beta", "Alpha", "Beta"};
  int row = 0;
  engine::EventToken token;
  // The late step rebuilds a dirty map: a map that stays dirty is one that re-dirties itself.
  bool keepDirty = false;
  const engine::EventToken redirty = map.onLateMapChanged.Add([&map, &keepDirty] {
    if (keepDirty) map.SetAllMapDirty();
  });
  for (const Row& r : rows) {
    SCOPED_TRACE(row);
    token = l.onAfterLoadGameplayLevel.Add([&map, &keepDirty, r] {
      TestAccess::mapDirty(map) = r.dirty;
      keepDirty = r.dirty;
      if (r.moves > 0) HoldMove(map);
    });
    ASSERT_TRUE(l.ChangeLevel(Level(levelsByRow[row++])));
    for (int i = 0; i < 100 && (trace.empty() || trace.back() != "onAfterLoadGameplayLevel"); ++i) Frame();
    Frame(20);
    EXPECT_EQ(l.isPreparingLevelScene(), r.waits);
    EXPECT_EQ(trace.back() == "onAfterLoadGameplayLevel", r.waits);  // no uncovering yet
    keepDirty = false;
    TestAccess::mapDirty(map) = false;
    TestAccess::DropMoves(map);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(trace.back(), "uncover end");
    l.onAfterLoadGameplayLevel.Remove(token);
    TakeTrace();
  }

  // A move live before the player is placed holds the choice of the section.
  token = l.onBeforeLoadLevel.Add([&map] { HoldMove(map); });
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  Frame(60);
  EXPECT_EQ(TakeTrace(), (Trace{"onBeforeUnloadLevel", "cover start", "cover end", "onAfterUnloadGameplayLevel",
                                "onBeforeLoadGameplayLevel", "onBeforeLoadLevel"}));
  EXPECT_TRUE(l.isPreparingLevelScene());
  TestAccess::DropMoves(map);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace(), (Trace{"onActiveSectionChange", "onAfterLoadGameplayLevel", "uncover start", "uncover end"}));
  map.onLateMapChanged.Remove(redirty);
}

TEST_F(LevelManagerTest, ALevelWithoutSectionsIsReportedAndDoesNotLockTheGame) {
  Start();
  LevelManager& l = levels();
  ASSERT_TRUE(l.ChangeLevel(Level("Empty")));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(log.Contains("Level Sections on Empty are empty", engine::LogLevel::Error));
  // The first change of the run does not wait for the covering to unload; the load does.
  EXPECT_EQ(TakeTrace(), (Trace{"cover start", "onBeforeLoadGameplayLevel", "onBeforeLoadLevel", "cover end",
                                "uncover start", "uncover end"}));
  EXPECT_FALSE(l.isLoadingScene());
  EXPECT_FALSE(l.isPreparingLevelScene());
  EXPECT_TRUE(l.transitionController()->isScreenOpen());
  // The game goes on: the next change is accepted and unloads the broken level.
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeTrace().at(3), "onAfterUnloadGameplayLevel");
  EXPECT_EQ(engine::World::Get().GetSceneByName("Scenes/Empty"), nullptr);
  EXPECT_EQ(l.currentLevel(), Level("Alpha"));
}

// Broken level references in the data: each is reported, leaves nothing busy and no scene
// behind, and the game goes on to the next level.
TEST_F(LevelManagerTest, BrokenLevelReferencesAreReportedAndTheNextChangeGoesOn) {
  struct Row {
    const char* what;
    const char* asset;  // the Empty level's asset
    const char* error;
  };
  const Row rows[] = {
      {"no scenes at all", "type: Project.LevelReference\n", "Level Sections on Empty are empty"},
      {"a main scene file that does not exist", "type: Project.LevelReference\nm_SceneReference: Scenes/Gone\n",
       "Level Sections on Empty are empty"},
      {"a missing dependency beside a real main scene",
       "type: Project.LevelReference\nm_SceneReference: Scenes/Empty\n"
       "m_SceneDependencies:\n  - m_SceneReference: Scenes/Gone_S1\n",
       "Level Sections on Empty are empty"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TearDown();
    SetUp();
    WriteFile("Levels/Empty.asset", r.asset);
    Start();
    LevelManager& l = levels();
    ASSERT_TRUE(l.ChangeLevel(Level("Empty")));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log.Contains(r.error, engine::LogLevel::Error));
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(l.transitionController()->isScreenOpen());

    ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(l.currentLevel(), Level("Alpha"));
    EXPECT_EQ(l.GetActiveSection(), Section("Alpha_S1"));
    EXPECT_NE(engine::World::Get().GetSceneByName("Scenes/Start"), nullptr) << "the start scene stays";
    ASSERT_TRUE(l.ChangeLevel(Level("Empty")));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(engine::World::Get().GetSceneByName("Scenes/Alpha"), nullptr);
  }
}

TEST_F(LevelManagerTest, AFailingSubscriberDoesNotStopTheChange) {
  Start();
  LevelManager& l = levels();
  l.onBeforeLoadLevel.Add([] { throw std::runtime_error("broken subscriber"); });
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(log.Contains("Unhandled error in LevelManager.onBeforeLoadLevel handler: broken subscriber",
                           engine::LogLevel::Error));
  EXPECT_EQ(TakeTrace().back(), "uncover end");
  EXPECT_EQ(l.GetActiveSection(), Section("Alpha_S1"));
  EXPECT_TRUE(l.ChangeLevel(Level("Beta")));  // nothing was left busy
}

TEST_F(LevelManagerTest, UnloadAllAndWaitForLevelReady) {
  Start();
  LevelManager& l = levels();
  ASSERT_TRUE(l.ChangeLevel(Level("Alpha")));
  engine::Task<> ready = l.WaitForLevelReady();
  bool readyBeforeLoaded = false;
  for (int i = 0; i < 200 && !ready.IsDone(); ++i) {
    Frame();
    if (ready.IsDone() && (l.isLoadingScene() || l.isPreparingLevelScene())) readyBeforeLoaded = true;
  }
  EXPECT_TRUE(ready.IsDone());
  EXPECT_FALSE(readyBeforeLoaded);
  EXPECT_EQ(l.GetActiveSection(), Section("Alpha_S1"));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(l.WaitForLevelReady().IsDone());  // at once when nothing loads

  int calls = 0;
  TakeTrace();
  l.UnloadAll([&] {
    ++calls;
    trace.push_back("callback");
  });
  ASSERT_TRUE(Settle());
  EXPECT_EQ(calls, 1);
  // Nothing is loaded afterwards, and the screen stays covered until something is.
  EXPECT_EQ(TakeTrace(),
            (Trace{"onBeforeUnloadLevel", "cover start", "cover end", "onAfterUnloadGameplayLevel", "callback"}));
  EXPECT_EQ(l.currentLevel(), nullptr);
  EXPECT_FALSE(l.transitionController()->isScreenOpen());
}

TEST_F(LevelManagerTest, LevelReferenceLookups) {
  Start();
  LevelManager& l = levels();
  EXPECT_EQ(l.levelReferencesCount(), 4);
  EXPECT_EQ(l.GetLevelReferenceByIndex(0), Level("Alpha"));
  EXPECT_EQ(l.GetLevelReferenceByIndex(4), nullptr);
  EXPECT_EQ(l.GetLevelReferenceByScenePath("Scenes/Beta_S1"), Level("Beta"));
  EXPECT_EQ(l.GetLevelReferenceByScenePath("Scenes/Nowhere"), nullptr);
  EXPECT_EQ(l.GetLevelReferenceByLevel(LevelEnum::Village), Level("Alpha"));  // the first of that world
  EXPECT_EQ(l.GetLevelReferenceByLevel(LevelEnum::Cave), nullptr);
  EXPECT_EQ(l.GetLevelReferenceByName("Nope"), nullptr);
  struct Row {
    const char* name;
    const char* level;
  };
  // Main scene paths are "Scenes/<name>": the file name must be the whole name.
  const Row rows[] = {
      {"Alpha", "Alpha"}, {"lpha", nullptr}, {"Scenes/Alpha", "Alpha"}, {"Alpha_S1", nullptr}, {"", nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(l.GetLevelReferenceByMainSceneName(r.name), r.level ? Level(r.level) : nullptr);
  }

  log.Clear();
  EXPECT_FALSE(l.ChangeLevel(LevelEnum::Cave));
  EXPECT_FALSE(l.TryChangeLevelCutscene(LevelEnum::Cave, CutsceneLevelReference::CutsceneType::Start));
  EXPECT_TRUE(log.Contains("Trying to use deprecated method: ChangeLevel(LevelEnum)", engine::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("Trying to use deprecated method: TryChangeLevelCutscene", engine::LogLevel::Warning));
  EXPECT_FALSE(l.isUnloadingScene());
}

}  // namespace
