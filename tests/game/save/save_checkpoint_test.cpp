// The save manager of the game with the level manager, the player and the local cloud save on the
// levels of tests/fixtures/save/checkpoints: entering a section saves the selected slot (at the
// section's checkpoint) as the defaults say, and a checkpoint actor reached by the character saves
// the slot, is used up, and the level loaded from the cloud copy resumes there.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/runtime/screen.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/levels/level_instance.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/save/save_checkpoint.h"
#include "game/save/save_manager.h"
#include "game/services/sdk/sdk_provider.h"
#include "game/services/sdk/sdk_worker.h"
#include "tests/game/actors/player_test_bed.h"
#include "tests/support/level_test_bed.h"
#include "tests/support/test_access.h"

namespace {

using Slot = SaveManager::SaveSlot;

class SaveLevelTest : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    folder().AddFixture("save/checkpoints");
    ::setenv("PF_PLAYER_ID", "saver", 1);
    m_SavedDataPath = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath((Outside() / "home" / "paperfold").string());
    TestAccess::ResetOstrelSdk();
    SdkProvider::InitializeSdkImpl();
  }
  void TearDown() override {
    LevelTestBed::TearDown();
    TestAccess::ResetOstrelSdk();
    engine::Screen::SetDisplay(nullptr);
    ::unsetenv("PF_PLAYER_ID");
    engine::Application::SetPersistentDataPath(m_SavedDataPath);
  }
  // The shipped player manager, which makes the character from the shipped templates.
  void WithPlayer() {
    engine::Screen::SetDisplay(&display);
    AddShippedPlayer(folder());
  }
  // The host started with slot 0 selected, as the slot screen leaves it; every save counted.
  void StartSaving() {
    Start();
    save = GlobalManagers::saveManager();
    ASSERT_NE(save, nullptr);
    save->ChangeSlot(0);
    save->onEndSavingSlotData.Add([this] { ++saves; });
  }
  // Steps until every save asked for is in the cloud (the cloud answers on its worker).
  bool SavesWritten() {
    for (int i = 0; i < 400; ++i) {
      SdkWorker::Flush();
      Frame();
      if (!save->HasUnsavedChanges(0) && !Busy() && !save->isUsingDisk() && !SaveManager::isReadingWriting())
        return true;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
  Slot Live() const { return TestAccess::saveSlots(*save)[0]; }
  SaveManager::LevelReferenceData LevelRecord(const Slot& slot, const char* level) const {
    SaveManager::LevelReferenceData record;
    EXPECT_TRUE(slot.levelsData.TryGetLevelReference(level, record)) << level;
    return record;
  }

  engine::FakeDisplay display;
  SaveManager* save = nullptr;
  int saves = 0;

 private:
  std::string m_SavedDataPath;
};

TEST_F(SaveLevelTest, EnteringASectionForTheFirstTimeSavesAtItsCheckpointAndOnlyThen) {
  StartSaving();
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(SavesWritten());
  EXPECT_EQ(saves, 1) << "the spawn section is entered for the first time";
  EXPECT_EQ(LevelRecord(Live(), "Alpha").lastCheckpoint, "Start");

  struct Step {
    const char* section;
    int savesAfter;
    const char* checkpoint;
  };
  for (const Step& step : {
           Step{"Alpha_S2", 2, "Far"},  // new: saved, its checkpoint current
           Step{"Alpha_S1", 2, "Far"},  // visited: nothing saved, the checkpoint stays
           Step{"Alpha_S2", 2, "Far"},
       }) {
    SCOPED_TRACE(step.section);
    levels().SetActiveSectionReference(Section(step.section));
    ASSERT_TRUE(SavesWritten());
    EXPECT_EQ(saves, step.savesAfter);
    EXPECT_EQ(levels().levelInstance()->GetCurrentCheckpoint(), step.checkpoint);
  }
  const SaveManager::LevelReferenceData record = LevelRecord(Live(), "Alpha");
  SaveManager::LevelStateData snapshot;
  EXPECT_TRUE(record.TryGetCheckpoint("Far", snapshot)) << "a snapshot is kept at the checkpoint reached";

  // With the timer allowed and run out, a change of section saves too; a cutscene saves nothing.
  TestAccess::autoSaveOnlyNewLevelSection(*save) = false;
  Frame();
  TestAccess::autosaveTimer(*save) = -1;
  levels().SetActiveSectionReference(Section("Alpha_S1"));
  ASSERT_TRUE(SavesWritten());
  EXPECT_EQ(saves, 3);
  EXPECT_GT(save->autosaveTimer(), 0) << "reset by the save";

  ASSERT_TRUE(levels().ChangeLevel(Level("Intro")));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(SavesWritten());
  EXPECT_EQ(saves, 3) << "entering a cutscene's section saves nothing";
}

TEST_F(SaveLevelTest, ACheckpointReachedSavesTheSlotIsUsedUpAndTheLevelResumesThereFromTheCloud) {
  WithPlayer();
  StartSaving();
  ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(SavesWritten());
  ASSERT_EQ(saves, 1);
  SaveCheckpoint* checkpoint = engine::World::Get().FindObjectOfType<SaveCheckpoint>(true);
  ASSERT_NE(checkpoint, nullptr);
  PlayerActor* player = GlobalManagers::playerManager()->playerActor();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(checkpoint->used());

  // The character lands on the checkpoint's second cell.
  player->TeleportToPosition(engine::Vector2Int{3, 0}, 0);
  ASSERT_TRUE(SavesWritten());
  EXPECT_TRUE(checkpoint->used());
  EXPECT_FALSE(checkpoint->enabled());
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(levels().levelInstance()->GetCurrentCheckpoint(), "Midway");

  // Walking off and back does not save again.
  player->TeleportToPosition(engine::Vector2Int{-3, -3}, 0);
  ASSERT_TRUE(SavesWritten());
  player->TeleportToPosition(engine::Vector2Int{2, 0}, 0);
  ASSERT_TRUE(SavesWritten());
  EXPECT_EQ(saves, 2);

  // Everything in memory forgotten: the slot comes back from the cloud, and the level loaded at
  // its last checkpoint has the character where it reached it, the checkpoint used.
  player->TeleportToPosition(engine::Vector2Int{-3, -3}, 0);
  ASSERT_TRUE(SavesWritten());
  TestAccess::saveSlots(*save) = {};
  auto retrieving = save->RetrieveAllSaveSlots();
  for (int i = 0; i < 400 && !retrieving.IsDone(); ++i) ASSERT_TRUE(SavesWritten());
  ASSERT_TRUE(retrieving.IsDone());
  const SaveManager::LevelReferenceData record = LevelRecord(Live(), "Beta");
  ASSERT_EQ(record.lastCheckpoint, "Midway");
  ASSERT_TRUE(levels().ChangeLevel(Level("Beta"), record.lastCheckpoint));
  ASSERT_TRUE(Settle());
  SdkWorker::Flush();
  Frame(3);
  checkpoint = engine::World::Get().FindObjectOfType<SaveCheckpoint>(true);
  player = GlobalManagers::playerManager()->playerActor();
  ASSERT_TRUE(checkpoint && player);
  EXPECT_EQ(player->mapTransform()->mapPosition().nodePosition, engine::Vector2Int(3, 0));
  EXPECT_TRUE(checkpoint->used());
  EXPECT_FALSE(checkpoint->enabled());
  EXPECT_EQ(levels().levelInstance()->GetCurrentCheckpoint(), "Midway");
}

// Which cells the scan sees: a front cell under a flap ends the scan, a back cell counts only
// where a fold turns it up, and a cell off every sheet is passed over.
TEST_F(SaveLevelTest, TheCheckpointSeesTheCharacterOnlyOnCellsThePaperShows) {
  WithPlayer();
  StartSaving();
  ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(SavesWritten());
  PaperSheet* sheet = Section("Beta_S1")->paperSheet();
  ASSERT_NE(sheet, nullptr);
  struct Case {
    const char* what;
    engine::Vector2Int checkpointNode;
    WorldSide side;
    engine::RectInt rect;
    engine::Vector2Int fold;  // offset of the top-right corner (point 0)
    engine::Vector2Int playerNode;
    bool reached;
  };
  for (const Case& c : {
           Case{"front, unfolded", {2, 0}, WorldSide::Front, {0, 0, 1, 1}, {0, 0}, {2, 0}, true},
           Case{"front, under the flap", {2, 2}, WorldSide::Front, {0, 0, 1, 1}, {-4, -4}, {2, 2}, false},
           Case{"back, turned up by the fold", {3, 3}, WorldSide::Back, {0, 0, 1, 1}, {-4, -4}, {2, 2}, true},
           Case{"back, not turned up", {3, 3}, WorldSide::Back, {0, 0, 1, 1}, {0, 0}, {3, 3}, false},
           Case{"first cell off the sheet", {-6, 0}, WorldSide::Front, {0, 0, 2, 1}, {0, 0}, {-5, 0}, true},
       }) {
    SCOPED_TRACE(c.what);
    sheet->GetPointAt(0)->SetGameplayPositionOffset(c.fold);
    GlobalManagers::mapManager()->SetMapDirty(sheet->boundsRect(), false);
    sheet->UpdateGameplayColliders();
    GlobalManagers::playerManager()->playerActor()->TeleportToPosition(c.playerNode, 0);
    ASSERT_TRUE(SavesWritten());
    engine::GameObject* o = engine::GameObject::Create("Case Checkpoint");
    o->SetActive(false);
    o->AddComponent<MapTransform>()->SetMapPosition({c.checkpointNode, c.side});
    SaveCheckpoint* checkpoint = o->AddComponent<SaveCheckpoint>();
    checkpoint->SetGUIDString(c.what);
    checkpoint->SetCollisionRect(c.rect);
    checkpoint->SetCheckpointName("Midway");
    o->SetActive(true);
    GlobalManagers::mapManager()->SetAllMapDirty();
    ASSERT_TRUE(SavesWritten());
    EXPECT_EQ(checkpoint->used(), c.reached);
    engine::Destroy(o);
    Frame();
  }
}

}  // namespace
