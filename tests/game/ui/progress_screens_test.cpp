// The screens of the player's progress on the game's managers in a small game: the slot texts as a
// table; the save slots through reading, new game (and a refused one), load, delete, cancel and
// the conflict window's panels; a slot that could not be read; the origami table's counts and the
// collection's grid and world switcher; the popup's slide in game time; the world select's unlock
// rules and its load and restart; the scrapbook's drag range and play button.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/time.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/host/game_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_reference.h"
#include "game/save/save_manager.h"
#include "game/services/sdk/local_cloud_store.h"
#include "game/services/sdk/ostrel_cloud_save.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/global_ui_elements_controller.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/origami_ui_screens.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/scrapbook_ui_screen.h"
#include "game/ui/world_select_ui_screen.h"
#include "tests/game/ui/menu_test_bed.h"
#include "tests/support/test_access.h"

namespace {

// The two clocks treat the same seconds differently. The panel rounds to whole minutes, half to
// the even one, and always ends in 00. The conflict window drops the fraction of a second and
// keeps the seconds. So 89.5 s is 1.49 minutes and shows 0:01:00 on the panel, but 000:01:29 in
// the conflict window.
TEST(SaveSlotText, PlayTimesDatesAndLevelTermsFormatAsTheSlotsShowThem) {
  struct Case {
    float seconds;
    const char* panel;
    const char* conflict;
  };
  // The panel splits off days, the conflict window never does: 99360 s is 27 h 36 min, so
  // 1:3:36:00 on one and 027:36:00 on the other. The three-digit hour is a minimum width, not a
  // limit, as 1000:01:01 shows. Negative time reads as zero in both.
  const Case cases[] = {
      {0, "0:00:00", "000:00:00"},
      {29, "0:00:00", "000:00:29"},  // under a minute
      {89.5f, "0:01:00", "000:01:29"},  // 1.49 minutes
      {90, "0:02:00", "000:01:30"},  // 1.5 minutes: to the even one
      {150, "0:02:00", "000:02:30"},  // 2.5 minutes: to the even one
      {3900, "1:05:00", "001:05:00"},  // hours
      {5400.5f, "1:30:00", "001:30:00"},
      {-5, "0:00:00", "000:00:00"},
      {99360, "1:3:36:00", "027:36:00"},  // a day and more
      {3600000 + 61, "41:16:01:00", "1000:01:01"},  // more hours than three digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(SaveSlotText::PlayTime(c.seconds), c.panel);
    EXPECT_EQ(SaveSlotText::ConflictPlayTime(c.seconds), c.conflict);
  }
  struct Date {
    int64_t ticks;
    const char* english;
    const char* french;
  };
  // Ticks are 100 ns steps counted from midnight of 1 January of year 1, so 0 is that very date.
  // The third row needs the leap day of 2000: without it the same count would land on 2 March.
  // English uses a 12-hour clock without leading zeros in the date, French a 24-hour clock with
  // them, and neither pads the year.
  const Date dates[] = {
      {639340599000000000, "12/28/2026 1:05 PM", "28/12/2026 13:05"},
      {638447620200000000, "2/29/2024 12:07 AM", "29/02/2024 00:07"},  // a leap day, just past midnight
      {630875519400000000, "3/1/2000 11:59 PM", "01/03/2000 23:59"},
      {0, "1/1/1 12:00 AM", "01/01/1 00:00"},
  };
  for (const Date& d : dates) {
    SCOPED_TRACE(d.english);
    EXPECT_EQ(SaveSlotText::SaveDate(d.ticks, "en"), d.english);
    EXPECT_EQ(SaveSlotText::SaveDate(d.ticks, "fr"), d.french);
  }
  // The term shown drops the LevelReference ending; a name without that ending passes through
  // unchanged.
  EXPECT_EQ(SaveSlotText::LevelTerm("VillageLevelReference"), "Village");
  EXPECT_EQ(SaveSlotText::LevelTerm("Demo"), "Demo");
  // The slot keeps the full level name and its records are keyed by it. The shortened term is for
  // display only: a lookup under "Village" would miss the record stored here.
  SaveRecords::SaveSlot slot;
  slot.gameData.lastPlayedLevel = "VillageLevelReference";
  SaveRecords::LevelReferenceData record;
  record.valid = true;
  record.lastCheckpoint = "Bridge";
  slot.levelsData.SetLevelReference("VillageLevelReference", record);
  EXPECT_EQ(SaveSlotText::LastCheckpoint(slot), "Bridge") << "looked up under the full name";
  // The origami of the catalogue the slot found, of all it holds; other collectables do not count.
  OrigamiTable table;
  for (const char* guid : {"Alpha/Crane", "00112233-4455-6677-8899-aabbccddeeff", "Cave/Bat"})
    table.m_Table.push_back({guid, {}});
  // Alpha/Key is collected but is not in the table, so it adds nothing to the first number: Crane
  // and Bat give 2 of the table's 3.
  slot.levelsData.collectables = {"Alpha/Crane", "Alpha/Key", "Cave/Bat"};
  EXPECT_EQ(SaveSlotText::Collectables(slot, table), "2/3");
  slot.levelsData.collectables.clear();
  EXPECT_EQ(SaveSlotText::Collectables(slot, table), "0/3");
}

// Village and City are the ends of the range. A step beyond either gives Other, which the caller
// has to read as "no such world" and stay where it is; there is no wrapping round.
TEST(LevelSelectionUIController, TheSwitcherStepsWithinVillageToCity) {
  EXPECT_EQ(LevelSelectionUIController::Step(LevelEnum::Village, -1), LevelEnum::Other);
  EXPECT_EQ(LevelSelectionUIController::Step(LevelEnum::Village, 1), LevelEnum::Cave);
  EXPECT_EQ(LevelSelectionUIController::Step(LevelEnum::City, 1), LevelEnum::Other);
  EXPECT_EQ(LevelSelectionUIController::Step(LevelEnum::City, -1), LevelEnum::Ocean);
}

class ProgressScreensTest : public MenuTestBed {
 protected:
  // The files are written before Start so that the managers find them when they come up. The base
  // SetUp comes first, because it prepares the test bed they are written into.
  void SetUp() override {
    MenuTestBed::SetUp();
    // Both flows lead to the same level, Alpha. Reaching Alpha therefore does not tell which flow
    // ran, and the tests that care also check the current flow's path.
    WriteFile("GameFlows/TestFlow.asset", Flow("Alpha", ""));
    WriteFile("GameFlows/GameFlow_Village.asset", Flow("Alpha", ""));
    WriteFile("Managers/GameFlowController.asset",
              "type: Project.GameFlowController\n"
              "m_GameFlows: [TestFlow, GameFlow_Village]\n"
              "m_DefaultGameFlow: TestFlow\nm_NewSaveGameFlow: TestFlow\nm_SaveErrorGameFlow: TestFlow\n");
    // The table all counts in these tests come from: two origami in the village (level 1) and one
    // in the cave (level 2), three in total. A GUID outside the table falls back to the default
    // info's term. Adding a row changes expectations such as "0/3" and "1/2" further down.
    WriteFile("Managers/MenuManager.asset",
              "type: Project.MenuManager\n"
              "m_OrigamiInfo:\n"
              "  m_DefaultInfo: {level: 0, nameLocTerm: Origami/Unknown}\n"
              "  m_Table:\n"
              "    - {m_GUID: Alpha/Crane, info: {level: 1, nameLocTerm: Origami/Crane, bigSprite: Crane}}\n"
              "    - {m_GUID: 00112233-4455-6677-8899-aabbccddeeff, info: {level: 1, nameLocTerm: Origami/Frog}}\n"
              "    - {m_GUID: Cave/Bat, info: {level: 2, nameLocTerm: Origami/Bat}}\n");
    Start("m_GameFlowController: GameFlowController\n");
    ASSERT_TRUE(Settle());
    menu = GlobalManagers::menuManager();
    save = GlobalManagers::saveManager();
    game = GlobalManagers::gameManager();
    // A fatal failure in SetUp keeps the test body from running, so the tests use these three
    // pointers without checking them again.
    ASSERT_TRUE(menu && save && game);
  }
  // The level name fills three places of the asset, the checkpoint one. The quotes round the
  // checkpoint keep an empty one an empty string, where bare YAML would read a null.
  static std::string Flow(const char* level, const char* checkpoint) {
    return engine::Format(
        "type: Project.GameFlow\nm_Flow:\n  - m_Valid: true\n    m_Path: {0}\n    m_Type: 2\n"
        "    m_StateObject: {0}\n    m_Checkpoint: '{1}'\n",
        level, checkpoint);
  }
  // Reading the slots takes several frames, so the helper waits for it to end and then runs one
  // more frame before a test looks at the panels. Looking straight after opening could catch them
  // before their state is known.
  LoadGameUIScreen* OpenSlots() {
    LoadGameUIScreen* slots = menu->loadGameScreen();
    menu->OpenSaveSlotScreen(nullptr);
    EXPECT_TRUE(slots->isOpen());
    Until([&] { return !slots->isReading(); });
    Frame();
    return slots;
  }
  // The index counts from 0 while the titles count from 1: Panel(1) is the one titled "Slot 2".
  SaveSlotUI* Panel(int i) { return menu->loadGameScreen()->m_SaveSlotUI[size_t(i)].Get(); }
  // A button that is not set counts as not interactable, so the helper can be asked about any
  // panel without a crash.
  static bool Interactable(const engine::Ref<MenuButton>& b) { return b.Get() && b.Get()->IsInteractable(); }
  static std::string Text(const engine::Ref<engine::UIText>& t) { return t.Get() ? t.Get()->text() : "<none>"; }
  DialogueUIScreen* Window() { return menu->dialogueWindow(); }

  MenuManager* menu = nullptr;
  SaveManager* save = nullptr;
  GameManager* game = nullptr;
};

// Follows one slot through its whole life: empty, refused, started, being played, back in the
// menu, deletion refused, deleted. Each part starts from the state the part before it left, so the
// order cannot be changed.
TEST_F(ProgressScreensTest, ANewGameInASlotSelectsItSavesItAndTheSlotThenOffersLoadAndDelete) {
  EXPECT_EQ(save->slotIndex(), -1) << "nothing is saved until a slot is chosen";
  LoadGameUIScreen* slots = OpenSlots();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Panel(i)->display(), SaveSlotUI::Display::Empty);
    EXPECT_EQ(Text(Panel(i)->m_EmptyText), "Empty");
    EXPECT_FALSE(Interactable(Panel(i)->m_LoadButton));
    EXPECT_FALSE(Interactable(Panel(i)->m_DeleteButton));
    EXPECT_TRUE(Interactable(Panel(i)->m_NewSaveButton));
  }
  EXPECT_EQ(Text(Panel(1)->m_SlotTitle), "Slot 2");

  // New game, cancelled: the slots again, nothing chosen.
  Panel(1)->m_NewSaveButton.Get()->Press();
  EXPECT_FALSE(slots->isOpen());
  ASSERT_TRUE(Window()->isOpen());
  EXPECT_EQ(Text(Window()->m_DescriptionText), "A new game starts in this slot and anything saved in it is replaced.");
  Window()->OnCancel();
  EXPECT_TRUE(slots->isOpen());
  EXPECT_EQ(save->slotIndex(), -1);

  // Accepted: the slot is written, chosen, and its flow runs.
  Panel(1)->m_NewSaveButton.Get()->Press();
  Window()->OnAccept();
  // Accepting only starts the work. The wait needs all three conditions: the slot chosen, the
  // level entered and nothing still loading. Any one of them can hold before the others do.
  Until([&] { return save->slotIndex() == 1 && levels().isInGameplayLevel() && !Busy(); });
  ASSERT_TRUE(Settle());
  EXPECT_EQ(save->slotIndex(), 1);
  EXPECT_EQ(save->GetSlotState(1), SaveManager::SlotState::Loaded);
  EXPECT_EQ(levels().currentLevel(), Level("Alpha"));
  // Entering the level starts a save that runs on by itself. It has to finish before the slot is
  // read back, or the checks below could see the slot from before it.
  FinishSaves();
  SaveRecords::SaveSlot slot;
  ASSERT_TRUE(save->GetSaveSlot(1, slot));
  EXPECT_TRUE(slot.valid);
  EXPECT_EQ(slot.gameData.lastPlayedLevel, "Alpha") << "entering the level saved into the chosen slot";

  // In the level, the slot being played offers neither load nor delete; the others stay empty.
  slots = OpenSlots();
  EXPECT_EQ(Panel(1)->display(), SaveSlotUI::Display::Filled);
  EXPECT_EQ(Text(Panel(1)->m_SaveLevelName), "Village") << "the level's world: the level has no name of its own";
  // The slot's own collectables are still none; the 3 is the size of the table written in SetUp.
  EXPECT_EQ(Text(Panel(1)->m_SaveCollectables), "0/3");
  EXPECT_FALSE(Interactable(Panel(1)->m_LoadButton));
  EXPECT_FALSE(Interactable(Panel(1)->m_DeleteButton));
  EXPECT_TRUE(Interactable(Panel(1)->m_NewSaveButton));
  slots->CloseScreen();

  // Back in the menu scene it can be loaded and deleted: delete asks, and its cancel changes nothing.
  levels().LoadStartMenuScene();
  ASSERT_TRUE(Settle());
  // The slots are opened afresh because what the buttons offer depends on where the player is: the
  // same slot 1 refused load and delete while its level was running.
  slots = OpenSlots();
  EXPECT_TRUE(Interactable(Panel(1)->m_LoadButton));
  ASSERT_TRUE(Interactable(Panel(1)->m_DeleteButton));
  Panel(1)->m_DeleteButton.Get()->Press();
  EXPECT_EQ(Text(Window()->m_DescriptionText), "This save is deleted for good.");
  Window()->OnCancel();
  EXPECT_TRUE(slots->isOpen());
  EXPECT_EQ(save->GetSlotState(1), SaveManager::SlotState::Loaded);
  Panel(1)->m_DeleteButton.Get()->Press();
  Window()->OnAccept();
  // Deleting is not done when the window is accepted. The slots screen opens again only once the
  // slot is gone, so its opening is what the test waits for before it checks the state.
  Until([&] { return slots->isOpen(); });
  EXPECT_TRUE(slots->isOpen()) << "the slots again once it is deleted";
  EXPECT_EQ(save->GetSlotState(1), SaveManager::SlotState::Empty);
  EXPECT_EQ(Panel(1)->display(), SaveSlotUI::Display::Empty);
  EXPECT_FALSE(Interactable(Panel(1)->m_DeleteButton));
}

TEST_F(ProgressScreensTest, LoadingASlotRestoresItsGameAndARefusedNewGameComesBackToTheSlots) {
  LoadGameUIScreen* slots = OpenSlots();
  Panel(0)->m_NewSaveButton.Get()->Press();
  Window()->OnAccept();
  Until([&] { return levels().isInGameplayLevel() && !Busy(); });
  ASSERT_TRUE(Settle());
  levels().AddPersistentCollectable("Alpha/Crane");
  // The crane is collected after the save made on entering the level, so it needs a save of its
  // own. Without this one the slot would come back without it, and the check after loading would
  // fail.
  engine::Task<> saved = save->SaveSlotAsync();
  Until([&] { return saved.IsDone(); });
  FinishSaves();
  levels().LoadStartMenuScene();
  ASSERT_TRUE(Settle());
  // Puts the choice back to none. The slot would otherwise still be 0 from the new game, and the
  // later check that loading chooses it would pass whatever loading did.
  TestAccess::saveSlotIndex(*save) = -1;

  slots = OpenSlots();
  ASSERT_TRUE(Interactable(Panel(0)->m_LoadButton));
  Panel(0)->m_LoadButton.Get()->Press();
  EXPECT_EQ(Text(Window()->m_DescriptionText), "The game goes on from this save's last checkpoint.");
  Window()->OnAccept();
  // The start menu was loaded before, so being in a gameplay level can only come from this load
  // and not from the earlier game.
  Until([&] { return levels().isInGameplayLevel() && !Busy(); });
  EXPECT_EQ(save->slotIndex(), 0) << "loading chooses the slot";
  EXPECT_TRUE(levels().ContainsPersistentCollectable("Alpha/Crane")) << "the slot's game came back";
  FinishSaves();

  // A slot that cannot be read now (a storage error) refuses a new game: the slots come back and
  // the game being played is not replaced by the old slot's.
  levels().LoadStartMenuScene();
  ASSERT_TRUE(Settle());
  // All three states go back to Unknown so that opening the screen reads the store again instead
  // of showing what was known. The failure is set right before the opening so that it meets this
  // read and not an earlier one.
  TestAccess::slotStates(*save) = {SaveManager::SlotState::Unknown, SaveManager::SlotState::Unknown,
                                   SaveManager::SlotState::Unknown};
  LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Read, OstrelCloudSave::CloudSaveStatus::ErrorNetwork);
  slots = OpenSlots();
  EXPECT_EQ(Panel(2)->display(), SaveSlotUI::Display::NotRead);
  EXPECT_EQ(Text(Panel(2)->m_EmptyText), "This save could not be read just now.");
  EXPECT_FALSE(Interactable(Panel(2)->m_DeleteButton));
  // A slot not read still lets New game be pressed; the refusal comes after the window is
  // accepted, when the slot is still not known.
  Panel(2)->m_NewSaveButton.Get()->Press();
  Window()->OnAccept();
  Until([&] { return slots->isOpen(); });
  EXPECT_TRUE(slots->isOpen());
  // Still the slot loaded above, not 2: a refused new game leaves the choice alone. The log counts
  // slots from 1, so index 2 is "Save slot 3" there.
  EXPECT_EQ(save->slotIndex(), 0);
  EXPECT_TRUE(log.Contains("Save slot 3: no new game was started in it", engine::LogLevel::Warning));
}

TEST_F(ProgressScreensTest, ASlotThatCouldNotBeReadShowsSoAndIsNeverOfferedForDeletion) {
  // Writes straight into the store, past the save manager, which would only write a well-formed
  // save. "save1" is the key of slot index 1, and the bytes "v: [" open a list that never closes,
  // so the text cannot be parsed. Unlike the storage error in the test before, reading works here
  // and the content is at fault.
  engine::Task<OstrelCloudSave::SaveSlotResult> put =
      OstrelCloudSave::SaveSlot("save1", OstrelCloudSave::SlotInfo(std::vector<uint8_t>{'v', ':', ' ', '['}));
  Until([&] { return put.IsDone(); });
  OpenSlots();
  FinishSaves();
  EXPECT_EQ(save->GetSlotState(1), SaveManager::SlotState::Unreadable);
  EXPECT_EQ(Panel(1)->display(), SaveSlotUI::Display::Unreadable);
  EXPECT_EQ(Text(Panel(1)->m_EmptyText), "This save could not be read. It is kept aside; a new game may replace it.");
  EXPECT_FALSE(Interactable(Panel(1)->m_DeleteButton));
  EXPECT_FALSE(Interactable(Panel(1)->m_LoadButton));
  EXPECT_EQ(Panel(0)->display(), SaveSlotUI::Display::Empty);
  // The HUD's sign says what happened: nothing failed to save, nothing is tried again.
  Frame();
  GlobalUIElementsController* hud = menu->hud();
  ASSERT_TRUE(hud->saveFailedShown());
  EXPECT_EQ(hud->m_SaveFailedLabel.Get()->textMesh.Get()->text(), "This save can't be read");
  engine::LocalizationService::SetCurrentLanguageCode("fr");
  // No frame runs between the change of language and this check: the label already on screen
  // follows the language at once.
  EXPECT_EQ(hud->m_SaveFailedLabel.Get()->textMesh.Get()->text(), "Cette sauvegarde est illisible");
}

TEST_F(ProgressScreensTest, TheConflictWindowShowsEachCopysSummaryAndKeepsTheChosenOne) {
  // The second copy stays as constructed, so it is not valid and its side of the window has to
  // show as empty. The first reuses values from the formatting tables above: 5400.5 s is 001:30:00
  // here, and of three collectables two are in the table.
  SaveRecords::SaveSlot local, cloud;
  local.valid = true;
  local.gameData.lastPlayedLevel = "Demo";
  local.gameData.timeSpent = 5400.5f;
  local.levelsData.collectables = {"Alpha/Crane", "Alpha/Key", "Cave/Bat"};
  local.lastSave = 639340599000000000;
  std::vector<int> chosen;
  // The call goes through the SaveConflictWindow base, not through the manager's own type. The
  // answer is collected in a list and not a single number, so a callback run twice would show as
  // two entries. The list is captured by reference and has to outlive the press below.
  static_cast<SaveConflictWindow*>(menu)->DisplayDialogueSlotWindow(local, cloud, "Keep Local", "Keep Cloud",
                                                                    [&](int i) { chosen.push_back(i); });
  DialogueSlotConflictUIScreen* window = menu->dialogueSaveConflictWindow();
  SaveSlotConflictUI* a = window->m_SlotA.Get();
  SaveSlotConflictUI* b = window->m_SlotB.Get();
  EXPECT_EQ(Text(a->m_SaveLevelName), "Demo");
  EXPECT_EQ(Text(a->m_SaveTime), "001:30:00");
  EXPECT_EQ(Text(a->m_SaveDate), "28 December 2026 13:05");
  EXPECT_EQ(Text(a->m_SaveCollectables), "2/3");
  EXPECT_TRUE(a->m_SlotInfo.Get()->activeSelf());
  EXPECT_FALSE(b->m_SlotInfo.Get()->activeSelf()) << "an empty copy hides its summary";
  EXPECT_EQ(Text(b->m_EmptyText), "Empty");
  engine::LocalizationService::SetCurrentLanguageCode("fr");
  EXPECT_EQ(Text(a->m_SaveDate), "28 décembre 2026 13:05");
  b->m_SelectButton.Get()->Press();
  EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST_F(ProgressScreensTest, TheOrigamiTableCountsFoundOrigamiPerWorldAndTheCollectionShowsThem) {
  const OrigamiTable& table = menu->origamiTable();
  EXPECT_TRUE(table.isOrigami("Alpha/Crane"));
  EXPECT_TRUE(table.isOrigami("00112233-4455-6677-8899-AABBCCDDEEFF")) << "the same identity in capitals";
  EXPECT_FALSE(table.isOrigami("Alpha/Key"));
  EXPECT_EQ(table.GetNameLocTerm("Alpha/Key"), "Origami/Unknown");
  // The description term is the name term with ":desc" added; the table holds no separate field
  // for it.
  EXPECT_EQ(table.GetDescriptionLocTerm("Cave/Bat"), "Origami/Bat:desc");
  EXPECT_EQ(table.GetTotalOrigamiCount(), 3);
  EXPECT_EQ(table.GetOrigamiCount(LevelEnum::Village), 2);
  EXPECT_EQ(table.GetOrigamiCount(LevelEnum::Swamp), 0);
  // The collected counts come from the running game's collectables and not from a save slot: no
  // slot is chosen here, and the count still rises.
  levels().AddPersistentCollectable("Cave/Bat");
  EXPECT_EQ(table.GetTotalOrigamiCollectedCount(), 1);
  EXPECT_EQ(table.GetOrigamiCollectedCount(LevelEnum::Village), 0);
  EXPECT_EQ(table.GetOrigamiCollectedCount(LevelEnum::Cave), 1);
  // The notice answers with the same table's numbers, for one world and for all: the bat is 1 of 1
  // in the cave and 1 of 3 overall.
  const CollectableNotice::OrigamiCounts counts = CollectableNotice::Bound()->CountOrigami("Cave/Bat", LevelEnum::Cave);
  EXPECT_TRUE(counts.isOrigami);
  EXPECT_EQ(counts.levelCollected, 1);
  EXPECT_EQ(counts.levelTotal, 1);
  EXPECT_EQ(counts.collected, 1);
  EXPECT_EQ(counts.total, 3);

  // With no slot the collection would start on City; the small game has none, so on the village.
  OrigamiUIScreen* collection = menu->origamiScreen();
  menu->OpenOrigamiScreen(nullptr);
  ASSERT_TRUE(collection->isOpen());
  LevelSelectionUIController* worlds = collection->m_LevelSelectionUI.Get();
  EXPECT_EQ(worlds->shownLevel(), Level("Alpha"));
  EXPECT_EQ(collection->origamiList().size(), 2u);
  collection->CloseScreen();
  levels().AddPersistentCollectable("Alpha/Crane");
  // Fills slot 0 in memory without saving. Both the index and the valid mark are set so that the
  // collection finds a last played level. Beta, like Alpha, belongs to the village, so the world
  // is the same but the level shown tells which source was used.
  TestAccess::saveSlotIndex(*save) = 0;
  TestAccess::saveSlots(*save)[0].valid = true;
  TestAccess::saveSlots(*save)[0].gameData.lastPlayedLevel = "Beta";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);  // opened twice: rebuilt, no card left over
    collection->OpenScreen();
    ASSERT_EQ(worlds->shownLevel(), Level("Beta")) << "the world of the last save";
    ASSERT_EQ(collection->origamiList().size(), 2u);
    Frame();
    // The cards follow the table's order within the world, crane then frog. Only the crane was
    // collected, so the first card is filled and the second is a blank with no GUID. The bat
    // belongs to the cave and counts in neither number of "1/2".
    auto* found = collection->origamiList()[0].Get()->GetComponent<OrigamiUICard>();
    auto* missing = collection->origamiList()[1].Get()->GetComponent<OrigamiUICard>();
    EXPECT_EQ(found->m_Guid, "Alpha/Crane");
    EXPECT_TRUE(found->IsInteractable());
    EXPECT_EQ(missing->m_Guid, "") << "a missing origami is a blank";
    EXPECT_EQ(Text(missing->m_HeaderText), "?");
    EXPECT_EQ(Text(worlds->m_LevelNameText), "Village");
    EXPECT_EQ(Text(worlds->m_CollectableText), "1/2");
    collection->OnSelectCard("Alpha/Crane");
    EXPECT_EQ(collection->nameTerm(), "Origami/Crane");
    EXPECT_EQ(collection->descriptionTerm(), "Origami/Crane:desc");
    // A blank card passes its empty GUID here, which clears the name instead of leaving the
    // previous origami's text.
    collection->OnSelectCard("");
    EXPECT_EQ(collection->nameTerm(), "");
    collection->CloseScreen();
    Frame();
  }
  // Stepping before the village changes nothing.
  collection->OpenScreen();
  // The village is the first world, so the step gives Other and the screen keeps the level it had.
  worlds->OnPrevLevelCommand();
  EXPECT_EQ(worlds->shownLevel(), Level("Beta"));
}

TEST_F(ProgressScreensTest, ThePopupSlidesInRestsInGameTimeAndItsClickOpensTheCollection) {
  OrigamiUIPopup* popup = menu->origamiPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  CollectableNotice::Bound()->NotifyCollectable("Alpha/Key");
  EXPECT_FALSE(popup->gameObject()->activeSelf()) << "only an origami of the table is announced";
  CollectableNotice::Bound()->NotifyCollectable("Alpha/Crane");
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_TRUE(popup->appearing());
  auto* rect = popup->gameObject()->GetComponent<engine::RectTransform>();
  EXPECT_GT(rect->anchoredPosition.y, 100) << "starts above the top edge";
  EXPECT_LE(rect->anchoredPosition.y, 130);
  // With 0.1 s a frame the counts below are times: 6 frames are 0.6 s, enough for the slide in to
  // end at its resting height of 0.
  dt = 0.1f;
  Frame(6);
  EXPECT_GE(popup->stateValue(), 1.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0);
  // Paused, the rest does not run out.
  game->PauseGame();
  // 60 frames would be 6 s, well over the 2.5 s rest, so a timer that ran while paused would have
  // sent the popup away by now.
  Frame(60);
  EXPECT_TRUE(popup->appearing());
  game->ResumeGame();
  // 26 frames are 2.6 s of play, just past the 2.5 s rest. The popup stays active while it slides
  // out, so the 8 frames after this are needed before the object is switched off.
  Frame(26);
  EXPECT_FALSE(popup->appearing()) << "2.5 s of play later it slides out";
  Frame(8);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  // A click opens the collection and sends the popup away.
  CollectableNotice::Bound()->NotifyCollectable("Alpha/Crane");
  Frame(2);
  popup->m_Button.Get()->Press();
  EXPECT_TRUE(menu->origamiScreen()->isOpen());
  EXPECT_FALSE(popup->appearing());
}

TEST_F(ProgressScreensTest, TheFoundScreenShowsTheOrigamiAndLeadsToTheCollection) {
  menu->OpenOrigamiFoundScreen("Alpha/Key");
  OrigamiFoundUIScreen* found = menu->origamiFoundScreen();
  EXPECT_FALSE(found->isOpen()) << "no notice for what is no origami";
  menu->OpenOrigamiFoundScreen("Alpha/Crane");
  ASSERT_TRUE(found->isOpen());
  EXPECT_EQ(Text(found->m_NameText), "Origami/Crane") << "a term without a text shows as it is";
  found->m_SeeCollectionButton.Get()->Press();
  EXPECT_FALSE(found->isOpen());
  EXPECT_TRUE(menu->origamiScreen()->isOpen());
}

TEST_F(ProgressScreensTest, AWorldCardUnlocksWithACheckpointInTheSlotAndLoadsOrRestartsThere) {
  WorldSelectUIScreen* worlds = menu->worldSelectScreen();
  struct Case {
    const char* what;
    bool slot;
    std::vector<std::string> checkpoints;
    WorldSelectUICard::CardState village;
  };
  using S = WorldSelectUICard::CardState;
  // Declared outside the loop because the load and restart part below uses what the last case left
  // in it. That case has to stay last, or at least the last one has to hold both checkpoints.
  SaveRecords::SaveSlot slot;
  const Case cases[] = {
      {"no slot", false, {}, S::Locked},
      {"a record without a checkpoint", true, {}, S::Locked},
      {"a checkpoint reached", true, {"Alpha_S1", "Alpha_S2"}, S::Unlocked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slot = {};
    slot.valid = true;
    slot.version = SaveManager::k_Version;
    SaveRecords::LevelReferenceData record;
    record.valid = true;
    record.levelName = "Alpha";
    record.checkpoints = c.checkpoints;
    record.lastCheckpoint = c.checkpoints.empty() ? "" : c.checkpoints.back();
    slot.levelsData.SetLevelReference("Alpha", record);
    TestAccess::saveSlots(*save)[0] = slot;
    // In the first case slot 0 is filled as well, but with no slot chosen it must not count. What
    // locks the card there is the index, not missing data.
    TestAccess::saveSlotIndex(*save) = c.slot ? 0 : -1;
    menu->OpenWorldSelectScreen(nullptr);
    ASSERT_TRUE(worlds->isOpen());
    WorldSelectUICard* village = worlds->GetCard(LevelEnum::Village);
    EXPECT_EQ(village->state(), c.village);
    EXPECT_EQ(village->IsInteractable(), c.village == S::Unlocked);
    EXPECT_EQ(village->m_HeaderText.Get()->gameObject()->activeSelf(), c.village == S::Unlocked);
    EXPECT_EQ(village->m_MissingIcon.Get()->gameObject()->activeSelf(), c.village != S::Unlocked);
    if (c.village == S::Unlocked) {
      // The village's two origami of the table, none of them collected in this slot.
      EXPECT_EQ(Text(village->m_InfoText), "0/2");
    }
    EXPECT_EQ(Text(village->m_LevelsText), "Alpha, Beta");
    // Worlds without a flow are not yet in the game; the epilogue's card hides its frame while locked.
    EXPECT_EQ(worlds->GetCard(LevelEnum::Cave)->state(), S::Unavailable);
    EXPECT_EQ(Text(worlds->GetCard(LevelEnum::Cave)->m_LevelsText), "Not yet available");
    WorldSelectUICard* epilogue = worlds->GetCard(LevelEnum::Endgame);
    EXPECT_FALSE(epilogue->m_MissingIcon.Get()->gameObject()->activeSelf());
    EXPECT_FALSE(epilogue->m_Outline.Get()->gameObject()->activeSelf());
    // A locked card opens nothing.
    worlds->GetCard(LevelEnum::Cave)->Press();
    EXPECT_TRUE(worlds->isOpen());
    worlds->CloseScreen();
  }
  EXPECT_EQ(worlds->GetCard(LevelEnum::Other), nullptr);

  // Load and restart: the record's last checkpoint, or its first.
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart);
    TestAccess::saveSlots(*save)[0] = slot;  // as the cases left it, whatever the level saved since
    worlds->OpenScreen();
    worlds->GetCard(LevelEnum::Village)->Press();
    EXPECT_FALSE(worlds->isOpen());
    ASSERT_TRUE(Window()->isOpen());
    if (restart)
      Window()->OnOther();
    else
      Window()->OnAccept();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(levels().currentLevel(), Level("Alpha")) << "the village's flow";
    EXPECT_TRUE(log.Contains(restart ? "World select: restart of Village at checkpoint 'Alpha_S1'"
                                     : "World select: load of Village at checkpoint 'Alpha_S2'"));
    // The level alone would not prove the card's flow ran, since the default TestFlow leads to
    // Alpha too.
    EXPECT_EQ(levels().gameFlowController()->GetCurrentGameFlowPath(), "GameFlow_Village");
    EXPECT_EQ(worlds->GetCurrentWorldCard(), worlds->GetCard(LevelEnum::Village));
  }
  // Cancel comes back to the cards.
  worlds->OpenScreen();
  worlds->GetCard(LevelEnum::Village)->Press();
  Window()->OnCancel();
  EXPECT_TRUE(worlds->isOpen());
}

TEST_F(ProgressScreensTest, TheScrapbookWithNothingPlayableStaysPutAndPlaysNothing) {
  ScrapbookUIScreen* scrapbook = menu->scrapbookScreen();
  menu->OpenScrapbookScreen(nullptr);
  ASSERT_TRUE(scrapbook->isOpen());
  Frame(2);
  EXPECT_EQ(scrapbook->maxOffset(), 0) << "the drag range of no playable card is nothing, not the largest float";
  // With a range from 0 to 0 a drag of any length is held at 0.
  scrapbook->OnDrag({-5000, 0});
  EXPECT_EQ(scrapbook->offset(), 0);
  EXPECT_TRUE(scrapbook->m_EmptyText.Get()->gameObject()->activeSelf());
  EXPECT_FALSE(scrapbook->m_PlayButton.Get()->IsInteractable());
  // Called directly, because the button cannot be pressed in this state: the method has to refuse
  // by itself when there is no cutscene.
  scrapbook->PlayCutscene();
  EXPECT_FALSE(Window()->isOpen()) << "nothing to play";
}

// A level select button stands for its checkpoint; its container shows only for a world the slot
// knows and enables the buttons of the checkpoints reached.
TEST_F(ProgressScreensTest, LevelSelectButtonsFollowTheCheckpointsTheSlotReached) {
  engine::GameObject* root = engine::GameObject::Create("Levels", &menu->canvas()->gameObject()->transform());
  root->AddComponent<engine::RectTransform>();
  // The object is kept inactive while the level and the buttons are put in place, so the container
  // does not start working on fields that are still empty. It is switched on once all of them are
  // set.
  root->SetActive(false);
  auto* container = root->AddComponent<LevelSelectionContainer>();
  container->m_LevelReference = Level("Alpha");
  std::vector<LevelSelectButton*> buttons;
  for (const char* checkpoint : {"Alpha_S1", "Alpha_S2", ""}) {
    engine::GameObject* o = engine::GameObject::Create(checkpoint, &root->transform());
    o->AddComponent<engine::RectTransform>();
    auto* b = o->AddComponent<LevelSelectButton>();
    b->m_Checkpoint = checkpoint;
    b->m_Gameflow = levels().gameFlowController()->GetGameFlow("GameFlow_Village");
    buttons.push_back(b);
  }
  root->SetActive(true);
  EXPECT_EQ(container->GetLevelNameTerm(), "Village");
  SaveRecords::SaveSlot slot;
  // A slot as constructed is not valid, and the container then hides its own object. The later
  // update has to work on that hidden object and show it again.
  container->UpdateSaveInfo(slot, false);
  EXPECT_FALSE(root->activeSelf()) << "no save: the world is unknown";
  slot.valid = true;
  SaveRecords::LevelReferenceData record;
  record.valid = true;
  SaveRecords::LevelStateData reached;
  reached.valid = true;
  reached.name = "Alpha_S1";
  // The buttons go by the names in levelCheckpointsData. The checkpoints list, which unlocks the
  // world cards in the test above, is left empty here, and Alpha_S1 is enabled all the same.
  record.levelCheckpointsData.push_back(reached);
  slot.levelsData.SetLevelReference("Alpha", record);
  slot.levelsData.collectables = {"Alpha/Crane"};
  container->UpdateSaveInfo(slot, true);
  EXPECT_TRUE(root->activeSelf());
  EXPECT_TRUE(buttons[0]->IsInteractable());
  EXPECT_FALSE(buttons[1]->IsInteractable()) << "a checkpoint not reached yet";
  EXPECT_TRUE(buttons[2]->IsInteractable()) << "a button of no checkpoint is left as it is";
  // The second number is not the origami table's count, which is two for the village.
  EXPECT_EQ(container->GetCollectablesString(), "1 / 0");
  buttons[0]->Press();
  ASSERT_TRUE(Settle());
  // As with the world cards, the path shows that the button's own flow ran and not the default
  // one, which also leads to Alpha.
  EXPECT_EQ(levels().gameFlowController()->GetCurrentGameFlowPath(), "GameFlow_Village");
  EXPECT_EQ(levels().currentLevel(), Level("Alpha"));
}

}  // namespace

namespace {

// The shipped catalogue: the collection the slots count out of.
class ShippedCollectionTest : public MenuTestBed {
 protected:
  // The shipped manager asset is added before Start so that its origami table is the one loaded,
  // in place of the small table the other tests write.
  void SetUp() override {
    MenuTestBed::SetUp();
    folder().AddShipped("Managers/MenuManager.asset");
    Start();
    ASSERT_TRUE(Settle());
  }
};

TEST_F(ShippedCollectionTest, ASlotCountsItsOrigamiOutOfEveryOrigamiPlacedInTheShippedWorlds) {
  // The origami the world levels place (the demo's and the mechanism levels' are not the game's).
  std::vector<std::string> placed;
  // Walks the enum by number, so every value from Village to Endgame has to have a folder of its
  // own name under Scenes; a missing folder makes the iterator throw. A world added inside this
  // range is picked up by itself, but changes the count expected below.
  for (int w = int(LevelEnum::Village); w <= int(LevelEnum::Endgame); ++w) {
    const std::filesystem::path folder = std::filesystem::path(PF_TEST_DATA_DIR) / "Scenes" / ToString(LevelEnum(w));
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(file.path());
      // Plain text search, with no scene loaded. The 8 is the length of "m_GUID: ", so "m_GUID:
      // Village/Origami" gives "Village/Origami". The line has to end exactly in "/Origami"; a
      // quote or a blank after it would leave the origami out.
      for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find("m_GUID: "); at != std::string::npos && line.ends_with("/Origami"))
          placed.push_back(line.substr(at + 8));
    }
  }
  // Also guards the loop below: if the search found nothing, that loop would check nothing and
  // pass.
  EXPECT_EQ(placed.size(), 10u) << "one origami per world";
  const OrigamiTable& table = GlobalManagers::menuManager()->origamiTable();
  // Equal totals together with each placed GUID being in the table rule out both an origami
  // missing from the table and an extra one that no world places, as long as no GUID is placed
  // twice.
  EXPECT_EQ(table.GetTotalOrigamiCount(), int(placed.size()));
  for (const std::string& guid : placed) EXPECT_TRUE(table.isOrigami(guid)) << guid;
  SaveRecords::SaveSlot slot;
  // The demo's origami is collected but not in the table, and the key is no origami, so only the
  // village's and the cave's count.
  slot.levelsData.collectables = {"Village/Origami", "Demo/Origami", "Cave/Origami", "Village/Key"};
  EXPECT_EQ(SaveSlotText::Collectables(slot, table), "2/10");
}

}  // namespace
