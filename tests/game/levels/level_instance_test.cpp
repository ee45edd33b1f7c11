// The level instance in a loaded level: checkpoint changes with their analytics pushes and play
// figures (paused frames included), and the level's record captured into and restored from the
// level manager's save record, with per-checkpoint snapshots, resets and the game-wide lists.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/time.h"
#include "game/actors/player_manager.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_manager.h"
#include "game/save/save_manager.h"
#include "tests/game/levels/flow_test_bed.h"
#include "tests/game/services/analytics_test_support.h"
#include "tests/support/test_access.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

class LevelInstanceTest : public FlowTestBed {
 protected:
  void StartInAlpha() {
    StartFlows();
    TestAccess::StopAutosave(*GlobalManagers::saveManager());
    ASSERT_TRUE(Enter("Alpha"));
    m_Seen = analytics().gameEvents().size();
  }
  std::vector<PushedEvent> TakePushes() {
    std::vector<PushedEvent> out = PushedEvents(analytics(), m_Seen);
    m_Seen = analytics().gameEvents().size();
    return out;
  }
  size_t m_Seen = 0;
  SaveManager::LevelReferenceData Record(const SaveManager::LevelsData& d) {
    SaveManager::LevelReferenceData r;
    EXPECT_TRUE(d.TryGetLevelReference("Alpha", r));
    return r;
  }
};

TEST_F(LevelInstanceTest, CheckpointChangesPushTheirAnalyticsWithThePlayFigures) {
  StartInAlpha();
  LevelInstance& level = instance();
  TestAccess::timeOnGameplayLevel(*GlobalManagers::playerManager()) = 12.7f;

  // First checkpoint of the visit: load-level, and with saving reached-checkpoint; never section-completed.
  level.ChangeCheckpoint("A", true);
  auto pushes = TakePushes();
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_EQ(pushes[0].name, "loadLevel");
  EXPECT_EQ(pushes[0].parameters, (Params{{"levelName", "Village"}, {"checkpointName", "A"}, {"firstTime", "true"}}));
  EXPECT_EQ(pushes[1].name, "reachedCheckpoint");
  EXPECT_EQ(pushes[1].parameters, (Params{{"levelName", "Village"}, {"checkpointName", "A"}, {"playTime", "12"}}));

  // 10 frames of 0.125 s: 1.25 s (1 whole second), each adding a rate of 8; two folds and a hint.
  dt = 0.125f;
  Frame(10);
  GlobalManagers::paperManager()->onPaperHandleBeginDrag.Raise(nullptr, nullptr);
  GlobalManagers::paperManager()->onPaperHandleBeginDrag.Raise(nullptr, nullptr);
  level.CountHint();
  // Paused frames have no length: they add neither time, frames nor an infinite rate.
  engine::Time::SetTimeScale(0);
  Frame(3);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(level.checkpointFrameCount(), 10);

  level.ChangeCheckpoint("B", true);
  pushes = TakePushes();
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_EQ(pushes[0].name, "sectionCompleted");
  EXPECT_EQ(pushes[0].parameters, (Params{{"levelName", "Village"},
                                          {"checkpointName", "A"},
                                          {"foldCount", "2"},
                                          {"reverseCount", "0"},
                                          {"hintUsed", "1"},
                                          {"timeInCheckpoint", "1"},
                                          {"averageFrameRate", "8"}}));
  EXPECT_EQ(pushes[1].name, "reachedCheckpoint");
  EXPECT_EQ(pushes[1].parameters[1].second, "B");
  EXPECT_EQ(level.foldPerCheckpoint(), 0);
  EXPECT_EQ(level.timeInCheckpoint(), 0.0f);

  // The current name again: nothing at all.
  Frame(2);
  level.ChangeCheckpoint("B", true);
  EXPECT_TRUE(TakePushes().empty());
  EXPECT_EQ(level.checkpointFrameCount(), 2);

  // Leaving with no frame counted reports a frame rate of 0, not a division by zero.
  engine::Time::SetTimeScale(0);
  Frame(2);
  engine::Time::SetTimeScale(1);
  level.ChangeCheckpoint("Hidden", false);
  level.ChangeCheckpoint("B", false);
  pushes = TakePushes();
  ASSERT_EQ(pushes.size(), 4u);
  EXPECT_EQ(pushes[0].parameters[6].second, "8") << "2 frames of 0.125 s; the paused ones added nothing";
  EXPECT_EQ(pushes[2].parameters[6], (std::pair<std::string, std::string>{"averageFrameRate", "0"}));

  // An undeclared name is the empty checkpoint, and the first declared one is current after it.
  level.ChangeCheckpoint("Nowhere", false);
  EXPECT_EQ(level.GetCurrentCheckpoint(), "A");
}

TEST_F(LevelInstanceTest, CheckpointOfASectionIsTheFirstDeclaredThatContainsIt) {
  StartInAlpha();
  std::string name = "stale";
  EXPECT_TRUE(instance().IsLevelSectionCheckpoint(Section("Alpha_S2"), name));
  EXPECT_EQ(name, "B");
  EXPECT_FALSE(instance().IsLevelSectionCheckpoint(nullptr, name));
  EXPECT_EQ(name, "");
  EXPECT_EQ(levels().GetCurrentLevelCheckpoint(), "A") << "none was current: the first one";
}

TEST_F(LevelInstanceTest, CaptureKeepsOneSnapshotPerCheckpointReached) {
  StartInAlpha();
  LevelInstance& level = instance();
  level.ChangeCheckpoint("A", true);
  level.levelCollectables().AddKey("k1");
  SaveManager::LevelsData d;
  levels().CaptureSaveState(d);
  SaveManager::LevelReferenceData r = Record(d);
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.levelName, "Alpha");
  EXPECT_EQ(r.lastCheckpoint, "A");
  EXPECT_EQ(r.checkpoints, (Names{"A", "B", "Hidden"}));
  EXPECT_TRUE(r.levelStateData.valid);
  EXPECT_EQ(r.levelStateData.name, "A");
  ASSERT_EQ(r.levelCheckpointsData.size(), 1u);
  EXPECT_EQ(r.levelCheckpointsData[0].levelCollectablesData.collectedKeys.size(), 1u);

  // The write never reported its end (it failed): a later capture still leaves the snapshot alone.
  level.levelCollectables().AddKey("k2");
  levels().CaptureSaveState(d);
  r = Record(d);
  EXPECT_EQ(r.levelStateData.levelCollectablesData.collectedKeys.size(), 2u);
  ASSERT_EQ(r.levelCheckpointsData.size(), 1u);
  EXPECT_EQ(r.levelCheckpointsData[0].levelCollectablesData.collectedKeys.size(), 1u);

  // After the end of a slot write captures no longer touch the snapshots.
  level.ChangeCheckpoint("B", true);
  EXPECT_TRUE(level.isCapturingCheckpoint());
  GlobalManagers::saveManager()->onEndSavingSlotData.Raise();
  EXPECT_FALSE(level.isCapturingCheckpoint());
  levels().CaptureSaveState(d);
  EXPECT_EQ(Record(d).levelCheckpointsData.size(), 1u);
  EXPECT_EQ(Record(d).levelStateData.name, "B");
}

TEST_F(LevelInstanceTest, RestoreTakesTheCheckpointSnapshotOrTheLatestStateAndResetsCompletedLevels) {
  StartInAlpha();
  instance().ChangeCheckpoint("A", true);
  instance().levelCollectables().AddKey("k1");
  GlobalManagers::playerManager()->SetSpawnPosition({6, 1}, 0, 5);
  SaveManager::LevelsData d;
  levels().CaptureSaveState(d);  // latest = snapshot A: k1, player at (6, 1)
  instance().ChangeCheckpoint("B", false);
  instance().levelCollectables().AddKey("k2");
  levels().CaptureSaveState(d);  // latest: B with k1, k2

  struct Row {
    const char* what;
    bool completed;
    bool resetFlag;
    const char* checkpoint;
    const char* expectedCheckpoint;
    int keys;
    bool levelCompleted;
  };
  const Row rows[] = {
      {"latest state", false, false, "", "B", 2, false},
      {"checkpoint snapshot", false, false, "A", "A", 1, false},
      {"completed record: reset, nothing restored", true, false, "", "A", 0, false},
      {"completed record still has its snapshots", true, false, "A", "A", 1, false},
      {"next level asked to start fresh", false, true, "", "A", 0, false},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(Enter("Beta"));
    ASSERT_TRUE(Enter("Alpha"));
    SaveManager::LevelsData copy = d;
    copy.levelsData["Alpha"].completed = row.completed;
    if (row.resetFlag) levels().LoadNextGameplayLevelWithoutSave();
    TestAccess::changeAllMap(*GlobalManagers::mapManager()) = false;
    levels().RestoreSaveState(copy, row.checkpoint);
    EXPECT_EQ(instance().GetCurrentCheckpoint(), row.expectedCheckpoint) << row.what;
    EXPECT_EQ(instance().levelCollectables().keyCount(), row.keys) << row.what;
    EXPECT_EQ(instance().completed(), row.levelCompleted) << row.what;
    EXPECT_FALSE(levels().skippingLevelSave()) << row.what;
    if (row.keys > 0) {
      EXPECT_TRUE(TestAccess::changeAllMap(*GlobalManagers::mapManager())) << row.what;  // the whole map is rebuilt
      EXPECT_EQ(GlobalManagers::playerManager()->spawnPosition(), engine::Vector2Int(6, 1)) << row.what;
    }
  }

  // A level whose checkpoint list changed since the save restores only the checkpoint.
  SaveManager::LevelsData changed = d;
  changed.levelsData["Alpha"].checkpoints.pop_back();
  ASSERT_TRUE(Enter("Alpha"));
  levels().RestoreSaveState(changed, "A");
  EXPECT_EQ(instance().GetCurrentCheckpoint(), "A");
  EXPECT_EQ(instance().levelCollectables().keyCount(), 0);
}

TEST_F(LevelInstanceTest, GameWideListsRoundTripAndUnknownCutscenesAreDropped) {
  StartInAlpha();
  SaveManager::LevelsData d;
  d.collectables = {"o1", "o2", "o1"};
  d.cutscenesPlayed = {"Intro", "Alpha", "Ghost", "Intro"};  // Alpha is no cutscene, Ghost no level
  levels().RestoreSaveState(d, "");
  EXPECT_TRUE(levels().ContainsPersistentCollectable("o2"));
  EXPECT_TRUE(levels().IsCutscenePlayedBefore(Level("Intro")));
  EXPECT_FALSE(levels().IsCutscenePlayedBefore(Level("Alpha")));

  levels().AddPersistentCollectable("o3");
  SaveManager::LevelsData out;
  levels().CaptureSaveState(out);
  EXPECT_EQ(out.collectables, (Names{"o1", "o2", "o3"}));
  EXPECT_EQ(out.cutscenesPlayed, (Names{"Intro"}));

  // Without a level instance (a menu) the level records are left alone.
  levels().LoadStartMenuScene();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(levels().levelInstance(), nullptr);
  EXPECT_EQ(levels().GetCurrentLevelCollectables(), nullptr);
  SaveManager::LevelsData menu;
  levels().CaptureSaveState(menu);
  EXPECT_TRUE(menu.levelsData.empty());
}

TEST_F(LevelInstanceTest, SetCompleteMarksTheLevelAndReportsItOnce) {
  StartInAlpha();
  TestAccess::timeOnGameplayLevel(*GlobalManagers::playerManager()) = 99.9f;
  instance().SetComplete();
  instance().SetComplete();
  auto pushes = TakePushes();
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].name, "levelComplete");
  EXPECT_EQ(pushes[0].parameters, (Params{{"levelName", "Village"}, {"playTime", "99"}}));
  EXPECT_TRUE(instance().completed());
}

}  // namespace
