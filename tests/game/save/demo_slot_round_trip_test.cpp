// The shipped game with its own managers: the demo level after a scripted fold and walk, with a
// key collected, saved into the selected slot; the slot's text read back is the same slot, and
// restoring it after the paper was unfolded brings the fold back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/scripted_input.h"
#include "engine/runtime/application.h"
#include "engine/runtime/platform_display.h"
#include "engine/runtime/screen.h"
#include "engine/scene/world.h"
#include "game/actors/player_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_sheet.h"
#include "game/save/save_manager.h"
#include "game/save/save_serializer.h"
#include "game/services/sdk/sdk_worker.h"
#include "tests/support/game_test.h"
#include "tests/support/test_access.h"
#include "tests/support/test_data_folder.h"

namespace {

class DemoSlotRoundTripTest : public GameTest {
 protected:
  void TearDown() override {
    engine::Screen::SetDisplay(nullptr);
    GameTest::TearDown();
    engine::Application::SetDataPath(m_OldDataPath);
  }
  std::string m_OldDataPath;
};

TEST_F(DemoSlotRoundTripTest, ASlotSavedAfterFoldingWalkingAndCollectingReadsBackTheSame) {
  m_OldDataPath = engine::Application::dataPath();
  engine::Application::SetDataPath(PF_TEST_DATA_DIR);
  StartDriver(PF_TEST_DATA_DIR);
  engine::PlatformDisplay display(*platform);
  engine::Screen::SetDisplay(&display);
  engine::ScriptedInput script;
  std::string error;
  ASSERT_TRUE(script.LoadFile(FixturePath("app/demo_fold_and_walk.input"), error)) << error;
  driver->SetScriptedInput(&script);
  ASSERT_TRUE(engine::World::Get().LoadScene("Scenes/Start"));
  dt = 0.016f;
  // As `--level Demo` starts it: the demo's flow in place of the default one.
  bool started = false;
  for (int frame = 0; frame < 700; ++frame) {
    LevelManager* levels = GlobalManagers::isPlaying() ? GlobalManagers::levelManager() : nullptr;
    if (!started && levels && levels->gameFlowController() && !levels->gameFlowController()->currentGameFlow()) {
      levels->gameFlowController()->UseLevelAsDefaultGameFlow(*levels->GetLevelReferenceByName("Demo"),
                                                              levels->startMenuScene().scenePath());
      started = true;
    }
    Frame();
  }
  LevelManager* levels = GlobalManagers::levelManager();
  ASSERT_TRUE(started);
  ASSERT_NE(levels->levelInstance(), nullptr);
  ASSERT_EQ(levels->currentLevel()->Name(), "Demo");
  ASSERT_TRUE(log.Contains("Paper 'Demo_SectionA' folded at point 1 by (3, -3)", engine::LogLevel::Info));
  levels->levelInstance()->levelCollectables().AddKey("Demo/Key");
  // The player has been in both sections (the save manager marks a section visited on entering it).
  levels->GetLevelSectionReferenceByName("Demo_SectionA")->SetVisited();
  levels->GetLevelSectionReferenceByName("Demo_SectionB")->SetVisited();

  SaveManager* save = GlobalManagers::saveManager();
  TestAccess::saveSlotIndex(*save) = 0;
  auto saving = save->SaveSlotAsync();
  for (int i = 0; i < 2000 && !saving.IsDone(); ++i) {
    SdkWorker::Flush();  // the slot goes to the cloud save, which answers on its worker
    Frame();
  }
  ASSERT_TRUE(saving.IsDone());
  const SaveManager::SaveSlot slot = TestAccess::saveSlots(*save)[0];
  ASSERT_TRUE(slot.valid);

  std::vector<std::string> warnings;
  const std::string text = SaveSerializer::Write(slot, warnings);
  EXPECT_EQ(warnings, std::vector<std::string>());
  SaveManager::SaveSlot read;
  ASSERT_TRUE(SaveSerializer::Read(text, "save0", read, error, warnings)) << error << "\n" << text;
  EXPECT_EQ(read, slot) << text;
  SaveManager::LevelReferenceData demo;
  ASSERT_TRUE(read.levelsData.TryGetLevelReference("Demo", demo)) << text;
  const SaveManager::LevelStateData& state = demo.levelStateData;
  // The walk onto the flap picks the key up there.
  EXPECT_EQ(state.actorsData.gameActorsData.Count(), 6u)
      << "the box, the crate, the boulder, the floating crate, the origami and the key";
  ASSERT_TRUE(state.paperData.has_value());
  bool folded = false;
  for (const auto& paper : *state.paperData)
    for (const auto& p : paper.paperPoints) folded |= paper.name == "Demo_SectionA" && p.index == 1 && p.xOffset == 3;
  EXPECT_TRUE(folded) << text;
  EXPECT_EQ(state.levelCollectablesData.collectedKeys.size(), 1u);
  const SaveManager::PlayerData walkedTo = state.playerData;

  // Unfold by hand, forget the key, then restore the read slot: the fold, the key and the player's
  // node come back, and a second capture is the first one again.
  PaperSheet* sheet = levels->GetLevelSectionReferenceByName("Demo_SectionA")->paperSheet();
  ASSERT_NE(sheet, nullptr);
  sheet->GetPointAt(1)->SetGameplayPositionOffset({0, 0});
  levels->levelInstance()->levelCollectables().Restore({});
  levels->RestoreSaveState(read.levelsData, "");
  Frame(5);
  EXPECT_EQ(sheet->GetPointAt(1)->gameplayPositionOffset(), engine::Vector2Int(3, -3));
  EXPECT_EQ(levels->levelInstance()->levelCollectables().keyCount(), 1);
  SaveManager::LevelsData again;
  levels->CaptureSaveState(again);
  SaveManager::LevelReferenceData recaptured;
  ASSERT_TRUE(again.TryGetLevelReference("Demo", recaptured));
  EXPECT_EQ(recaptured.levelStateData.paperData, state.paperData);
  EXPECT_EQ(recaptured.levelStateData.playerData, walkedTo);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  driver->Shutdown();
}

}  // namespace
