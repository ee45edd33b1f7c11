// The components designers place in level and section scenes, in a loaded level: the scene-bound
// exit (once, with the save before the flow moves on, or into a forced flow), the level- and
// game-completed events, the section-activation events, side-bound objects, the level's start
// position and the delayed scene event.
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/actors/player_manager.h"
#include "game/levels/level_portal_event.h"
#include "game/levels/on_active_section_self.h"
#include "game/save/save_manager.h"
#include "tests/game/levels/flow_test_bed.h"
#include "tests/support/test_access.h"

namespace {

// The object must be in the loaded scene and carry a T, because the result is dereferenced. Call
// it once the level is ready.
template <class T>
T& Find(const char* object) {
  engine::GameObject* o = engine::World::Get().Find(object);
  EXPECT_NE(o, nullptr) << object;
  return *o->GetComponent<T>();
}

// Exit tests come in through Main instead of through Enter, because taking an exit advances the
// current flow. Main holds the menu at index 0, Alpha at 1 and Intro at 2, so a taken exit shows
// up as index 2.
class LevelComponentsTest : public FlowTestBed {
 protected:
  // Main's flow at its Alpha state, the level ready.
  void StartInAlphaThroughTheFlow(const std::string& alphaExtra = "") {
    // The extra text is a list of scene objects for Alpha, so it has to be handed over before the
    // level is first loaded.
    StartFlows(alphaExtra);
    flows().StartGameFlow("Main");
    // The menu has to be up before the flow advances: a change asked for while a scene is loading
    // is refused and the index would stay at 0.
    ASSERT_TRUE(Settle());
    flows().NextGameFlowState();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(levels().currentLevel(), Level("Alpha"));
  }
};

TEST_F(LevelComponentsTest, ExitSavesCompletesAndMovesTheFlowOnOnceWhateverFiresIt) {
  StartInAlphaThroughTheFlow();
  SaveManager& save = *GlobalManagers::saveManager();
  // Picks the slot the exit will write to; the checks below read slot 0 back.
  TestAccess::saveSlotIndex(save) = 0;
  int writes = 0;
  save.onEndSavingSlotData.Add([&] { ++writes; });

  // The same exit twice and another exit, all in one frame.
  LevelPortalEvent& exit = Find<LevelPortalEvent>("Exit");
  // The three calls run with no frame between them, so the guards must take hold inside the first
  // call and not on a later update.
  exit.TriggerPortal();
  exit.TriggerPortal();
  Find<LevelPortalEvent>("Forced Exit").TriggerPortal();
  EXPECT_TRUE(exit.triggered());
  EXPECT_EQ(Counted("Exit taken"), 1);
  EXPECT_EQ(writes, 1);
  // Checked before any frame runs: the flow index moves from 1 to 2 within the call, while Intro
  // is still to be loaded.
  EXPECT_EQ(flows().currentFlowStateIndex(), 2);
  EXPECT_EQ(flows().GetCurrentGameFlowPath(), "Main") << "the forced exit came while the level was changing";
  int completes = 0;
  // The comparison adds 1 for a match and 0 otherwise, so other analytics events don't disturb the
  // count.
  for (const auto& e : analytics().gameEvents()) completes += e.eventName() == "levelComplete";
  EXPECT_EQ(completes, 1);

  // The slot was written before the flow moved on: the level completed, still Alpha's flow state.
  SaveManager::SaveSlot slot;
  ASSERT_TRUE(save.GetSaveSlot(0, slot));
  EXPECT_TRUE(slot.valid);
  EXPECT_EQ(slot.gameData.lastPlayedLevel, "Alpha");
  EXPECT_EQ(slot.gameData.gameFlowPath, "Main");
  EXPECT_EQ(slot.gameData.playedGameFlows, (std::vector<std::string>{"Main@Menu"}));
  SaveManager::LevelReferenceData alpha;
  ASSERT_TRUE(slot.levelsData.TryGetLevelReference("Alpha", alpha));
  EXPECT_TRUE(alpha.completed);
  EXPECT_EQ(save.GetLastSaveSlotIndex(), 0);

  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Intro"));
  EXPECT_FALSE(levels().skippingLevelSave()) << "the restore of the next level used the reset request up";
}

TEST_F(LevelComponentsTest, ForcedExitStartsItsFlowWithoutCompletingTheLevel) {
  StartInAlphaThroughTheFlow();
  Find<LevelPortalEvent>("Forced Exit").TriggerPortal();
  // Read before Settle, while Alpha is still the level the instance belongs to.
  EXPECT_FALSE(instance().completed());
  EXPECT_EQ(flows().GetCurrentGameFlowPath(), "Other");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene());

  // While a level is being prepared, save-and-advance does nothing.
  TestAccess::isPreparingLevelScene(levels()) = true;
  levels().SaveAndNextGameFlow();
  TestAccess::isPreparingLevelScene(levels()) = false;
  // The flag is down again by now, so a request that had been kept for later instead of dropped
  // would move the index off 0 in these frames.
  Frame(3);
  EXPECT_EQ(flows().currentFlowStateIndex(), 0);
  EXPECT_TRUE(levels().isInMenuScene());
}

TEST_F(LevelComponentsTest, AnExitReachedWhileTheLevelChangesIsNotUsedUp) {
  StartInAlphaThroughTheFlow();
  LevelPortalEvent& exit = Find<LevelPortalEvent>("Exit");
  TestAccess::isPreparingLevelScene(levels()) = true;
  exit.TriggerPortal();
  EXPECT_TRUE(
      log.Contains("The exit 'Exit' was reached while the level is changing: ignored", engine::LogLevel::Warning));
  // A refused exit must leave no trace. If it were marked as triggered, the second call below
  // would do nothing and the level could not be left through it.
  EXPECT_FALSE(exit.triggered());
  EXPECT_FALSE(instance().completed());
  EXPECT_FALSE(levels().skippingLevelSave());
  EXPECT_EQ(Counted("Exit taken"), 0);
  TestAccess::isPreparingLevelScene(levels()) = false;

  // Once the level is ready the same exit is taken as usual.
  exit.TriggerPortal();
  EXPECT_TRUE(exit.triggered());
  EXPECT_TRUE(instance().completed());
  EXPECT_EQ(Counted("Exit taken"), 1);
  EXPECT_EQ(flows().currentFlowStateIndex(), 2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().currentLevel(), Level("Intro"));
}

TEST_F(LevelComponentsTest, CompletedEventsFollowTheNewestSaveAndTheMainGame) {
  // The four targets, 401 to 404, each reach a counter of their own, so a wake event and an
  // after-load event raised in each other's place would be told apart.
  const std::string objects =
      "  - name: Checks\n    components:\n"
      "      - type: Project.LevelCompletedEvent\n"
      "        onLevelCompletedAtWake: [{target: 401, method: Count}]\n"
      "        OnLevelCompleted: [{target: 402, method: Count}]\n"
      "      - type: Project.GameCompletedEvent\n"
      "        onMainGameCompletedAtWake: [{target: 403, method: Count}]\n"
      "        OnMainGameCompleted: [{target: 404, method: Count}]\n"
      "  - name: level at wake\n    components:\n      - type: Test.SceneCounter\n        id: 401\n"
      "  - name: level after load\n    components:\n      - type: Test.SceneCounter\n        id: 402\n"
      "  - name: game at wake\n    components:\n      - type: Test.SceneCounter\n        id: 403\n"
      "  - name: game after load\n    components:\n      - type: Test.SceneCounter\n        id: 404\n";
  StartFlows(objects);
  SaveManager& save = *GlobalManagers::saveManager();
  struct Row {
    const char* what;
    bool olderSlotCompleted, newestSlotCompleted, mainGame;
    int level, game;  // each event of the kind raised this many times per load
  };
  // Both slots are valid in each row, so the first row covers saves that hold no completion.
  const Row rows[] = {
      {"nothing saved", false, false, false, 0, 0},
      {"completed in the newest save", false, true, false, 1, 0},
      {"completed only in an older save", true, false, false, 0, 0},
      {"main game completed", false, false, true, 0, 1},
  };
  for (const Row& r : rows) {
    auto slot = [&](int index, bool completed, double time) {
      SaveManager::SaveSlot& s = TestAccess::saveSlots(save)[size_t(index)];
      // Clears what the row before left in the slot, so that a completed flag can't carry over.
      s = {};
      s.valid = true;
      s.lastSave = int64_t(time);
      SaveManager::LevelReferenceData alpha;
      alpha.valid = true;
      alpha.completed = completed;
      s.levelsData.SetLevelReference("Alpha", alpha);
    };
    // The save times make slot 2 the newest (2 against 1). In the third row slot 0 says completed
    // and slot 2 does not, so 0 level events are expected.
    slot(0, r.olderSlotCompleted, 1.0);
    slot(2, r.newestSlotCompleted, 2.0);
    TestAccess::mainGameCompleted(*GlobalManagers::playerManager()) = r.mainGame;
    // The counts outlive a level load; without the clearing, each row would add to the last one's
    // numbers.
    SceneCounter::counts().clear();
    ASSERT_TRUE(Enter("Alpha"));
    EXPECT_EQ(Counted("level at wake"), r.level) << r.what;
    EXPECT_EQ(Counted("level after load"), r.level) << r.what;
    EXPECT_EQ(Counted("game at wake"), r.game) << r.what;
    EXPECT_EQ(Counted("game after load"), r.game) << r.what;
    // Leaves Alpha so that the next row loads it afresh and its components wake again.
    ASSERT_TRUE(Enter("Beta"));
  }
}

TEST_F(LevelComponentsTest, ACompletedEventHearsLoadsOnlyWhileEnabledAndOnceAfterReenabling) {
  StartFlows(
      "  - name: Checks\n    components:\n"
      "      - type: Project.GameCompletedEvent\n"
      "        OnMainGameCompleted: [{target: 404, method: Count}]\n"
      "  - name: game after load\n    components:\n      - type: Test.SceneCounter\n        id: 404\n");
  TestAccess::mainGameCompleted(*GlobalManagers::playerManager()) = true;
  ASSERT_TRUE(Enter("Alpha"));
  ASSERT_EQ(Counted("game after load"), 1);
  engine::GameObject* checks = engine::World::Get().Find("Checks");
  ASSERT_NE(checks, nullptr);

  checks->SetActive(false);
  // Raised by hand instead of loading a level, so the same component stays in place and only its
  // listening is tested.
  levels().onAfterLoadGameplayLevel.Raise();
  EXPECT_EQ(Counted("game after load"), 1) << "disabled, it hears nothing";
  checks->SetActive(true);
  checks->SetActive(false);
  checks->SetActive(true);
  levels().onAfterLoadGameplayLevel.Raise();
  // Starting from 1, one raise gives 2. A listener left over from the extra round of enabling
  // would make it 3.
  EXPECT_EQ(Counted("game after load"), 2) << "enabled again twice, it hears a load once";
}

TEST_F(LevelComponentsTest, SectionEventsEnterAfterTheirDelayAndLeaveOnTheNextChange) {
  StartFlows();
  ASSERT_TRUE(Enter("Alpha"));
  EXPECT_EQ(levels().GetActiveSection(), Section("Alpha_S1")) << "the start position (3, 2) is in the first section";
  OnActiveSectionSelf& once = Find<OnActiveSectionSelf>("Once");

  levels().SetActiveSectionReference(Section("Alpha_S2"));
  // The section counts as active at once; only the enter event waits for the delay.
  EXPECT_TRUE(once.active());
  Frame(5);  // 0.25 s of the 0.5 s delay
  EXPECT_EQ(Counted("S2 enter"), 0);
  // Eleven frames of 0.05 s make 0.55 s, just past the delay of 0.5 s.
  Frame(6);
  EXPECT_EQ(Counted("S2 enter"), 1);

  levels().SetActiveSectionReference(Section("Alpha_S1"));
  EXPECT_EQ(Counted("S2 leave"), 1);
  // Its one activation is spent: entering again raises nothing, and so does leaving.
  levels().SetActiveSectionReference(Section("Alpha_S2"));
  // One second, twice the delay, so a missing enter event can't be put down to too short a wait.
  Frame(20);
  levels().SetActiveSectionReference(Section("Alpha_S1"));
  EXPECT_EQ(Counted("S2 enter"), 1);
  EXPECT_EQ(Counted("S2 leave"), 1);
  EXPECT_EQ(once.CaptureState().activationsRemaining, 0);

  // A restored count opens it again.
  once.RestoreState({2});
  levels().SetActiveSectionReference(Section("Alpha_S2"));
  Frame(11);
  EXPECT_EQ(Counted("S2 enter"), 2);
  // Two activations were restored and one has been used.
  EXPECT_EQ(once.activationsRemaining, 1);
}

TEST_F(LevelComponentsTest, SideBoundObjectFollowsItsSide) {
  StartFlows();
  ASSERT_TRUE(Enter("Alpha"));
  engine::GameObject* decor = engine::World::Get().Find("Decor");
  ASSERT_NE(decor, nullptr);
  EXPECT_TRUE(decor->activeSelf()) << "the second section neighbours the active first one";
  // The cast gives the null its pointer type. With no active section there is none for Decor's
  // side to neighbour, so it is switched off.
  levels().SetActiveSectionReference(static_cast<LevelSectionReference*>(nullptr));
  EXPECT_FALSE(decor->activeSelf());
  levels().SetActiveSectionReference(Section("Alpha_S2"));
  // The pointer found earlier still serves, as Decor is switched off and on and not destroyed.
  EXPECT_TRUE(decor->activeSelf());
}

TEST_F(LevelComponentsTest, StartPositionGivesWayToAHigherPrioritySpawn) {
  StartFlows();
  ASSERT_TRUE(Enter("Alpha"));
  EXPECT_EQ(GlobalManagers::playerManager()->spawnPosition(), engine::Vector2Int(3, 2));
  ASSERT_TRUE(Enter("Beta"));
  // Set while still in Beta, so it is in place before Alpha's own start position is applied. Its
  // priority of 100 wins, and (3, 2) is not used.
  GlobalManagers::playerManager()->SetSpawnPosition({6, 1}, 0, 100);  // as a portal sets it
  ASSERT_TRUE(Enter("Alpha"));
  EXPECT_EQ(GlobalManagers::playerManager()->spawnPosition(), engine::Vector2Int(6, 1));
  // The active section follows the spawn actually used: (6, 1) lies in the second section, where
  // (3, 2) would have given the first.
  EXPECT_EQ(levels().GetActiveSection(), Section("Alpha_S2"));
}

TEST_F(LevelComponentsTest, DelayedSceneEventCountsItsDelayOnceTheLevelIsReady) {
  StartFlows(
      "  - name: Timer\n    components:\n      - type: Project.DelayedSceneEvent\n        m_Delay: 0.25\n"
      "        onDelayElapsed: [{target: 501, method: Count}]\n"
      "  - name: timer\n    components:\n      - type: Test.SceneCounter\n        id: 501\n");
  // ChangeLevel only asks for the change, so the frames below cover the loading as well as the
  // delay.
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  Frame(40);  // 2 s, much of it spent loading and preparing
  // The delay is only 5 frames of the 40, so a timer that started over after elapsing would have
  // had time to count more than once.
  EXPECT_EQ(Counted("timer"), 1);
  ASSERT_TRUE(Enter("Beta"));
  // Leaving the level must not raise the event again.
  EXPECT_EQ(Counted("timer"), 1);
}

}  // namespace
