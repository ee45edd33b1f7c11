// The save manager of the shipped game over the local cloud save, with the account helper as the
// game binds it: slots written, read back, deleted and replaced by a new game; a failed save
// reported, kept and tried again; a slot it cannot read kept as its backup and never written over
// unkept; a storage error that leaves the slots unknown; the conflict choice both ways; and the
// settings file, named after the signed-in player, written after a slot operation that held it up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/async/main_thread_context.h"
#include "engine/scene/world.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/save/save_account.h"
#include "game/save/save_manager.h"
#include "game/save/save_serializer.h"
#include "game/services/ostrel_helper.h"
#include "game/services/sdk/local_cloud_store.h"
#include "game/story/audio_manager.h"
#include "tests/game/services/sdk_test_support.h"
#include "tests/support/game_test.h"

namespace {

namespace fs = std::filesystem;
using CS = OstrelCloudSave;
using Status = CS::CloudSaveStatus;
using State = SaveManager::SlotState;

class SaveManagerCloudTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ::setenv("PF_PLAYER_ID", "saver", 1);
    m_SavedDataPath = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath((Outside() / "home" / "paperfold").string());
    TestAccess::ResetOstrelSdk();
    StartDriver(PF_TEST_DATA_DIR);
    EXPECT_TRUE(engine::World::Get().LoadScene("Scenes/Start"));
    dt = 0.016f;
    for (int i = 0; i < 400 && !(SaveAccount::Bound() && SaveAccount::Bound()->IsReadyAndLoggedIn()); ++i) {
      SdkWorker::Flush();
      Frame();
    }
    save = GlobalManagers::saveManager();
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(SaveAccount::Bound(), static_cast<SaveAccount*>(OstrelHelper::Instance()))
        << "the account helper binds itself for the save manager";
    ASSERT_TRUE(SaveAccount::Bound()->IsReadyAndLoggedIn());
    // Whatever the start-up wrote is set aside: each test starts from an empty cloud.
    for (int i = 0; i < 3; ++i) Run(save->DeleteSaveSlotData(i));
    LocalCloudStore::Shared().ClearScript();
    log.Clear();
  }
  void TearDown() override {
    LocalCloudStore::Shared().ClearScript();
    SaveConflictWindow::Unbind(&window);
    GameTest::TearDown();
    ::unsetenv("PF_PLAYER_ID");
    engine::Application::SetPersistentDataPath(m_SavedDataPath);
  }

  // Steps frames until `done` (the SDK and the writers answer on threads of their own).
  template <class Done>
  void Until(Done done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
      SdkWorker::Flush();
      Frame();
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  template <class T>
  T Run(engine::Task<T> task) {
    Until([&] { return task.IsDone(); });
    EXPECT_TRUE(task.IsDone()) << "the save manager never finished";
    if constexpr (!std::is_void_v<T>) return task.Result();
  }
  static SaveManager::SaveSlot Slot(const std::string& flow) {
    SaveManager::SaveSlot slot;
    slot.valid = true;
    slot.version = SaveManager::k_Version;
    slot.lastSave = 42;
    slot.gameData.gameFlowPath = flow;
    return slot;
  }
  static std::string TextOf(const SaveManager::SaveSlot& slot) {
    std::vector<std::string> warnings;
    return SaveSerializer::Write(slot, warnings);
  }
  std::string CloudText(const std::string& id) {
    const CS::ReadSlotResult read = Await(CS::ReadSlot(id));
    return read.slotInfo && read.slotInfo->data ? std::string(read.slotInfo->data->begin(), read.slotInfo->data->end())
                                                : "<" + std::string(ToString(read.status)) + ">";
  }
  void PutInCloud(const std::string& id, const std::string& text) {
    ASSERT_EQ(Await(CS::SaveSlot(id, CS::SlotInfo(BytesOf(text)))).status, Status::Ok);
  }
  std::array<SaveManager::SaveSlot, 3>& Slots() { return TestAccess::saveSlots(*save); }
  static std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A conflict window that answers with a set choice.
  struct Window : SaveConflictWindow {
    void DisplayDialogueSlotWindow(const SaveRecords::SaveSlot& a, const SaveRecords::SaveSlot& b,
                                   const std::string& labelA, const std::string& labelB,
                                   std::function<void(int)> choose) override {
      shown.push_back(a.gameData.gameFlowPath + "|" + b.gameData.gameFlowPath + "|" + labelA + "|" + labelB);
      choose(choice);
    }
    int choice = 0;
    std::vector<std::string> shown;
  } window;

  SaveManager* save = nullptr;

 private:
  std::string m_SavedDataPath;
};

TEST_F(SaveManagerCloudTest, SlotsAreWrittenReadBackDeletedAndReplacedByANewGame) {
  Slots()[1] = Slot("Flows/Saved");
  ASSERT_TRUE(Run(save->WriteSlotDataAsync(1)));
  EXPECT_EQ(CloudText("save1"), TextOf(Slot("Flows/Saved")));
  EXPECT_TRUE(fs::exists(Outside() / "home" / "paperfold" / "OstrelCloud" / "saver" / "save1.slot"));

  Slots() = {};
  Run(save->RetrieveAllSaveSlots());
  EXPECT_EQ(Slots()[1], Slot("Flows/Saved"));
  EXPECT_EQ(save->GetSlotState(0), State::Empty);
  EXPECT_EQ(save->GetSlotState(1), State::Loaded);
  EXPECT_EQ(save->GetSlotState(2), State::Empty);
  EXPECT_EQ(SaveAccount::Bound()->LastCloudOperationStatus(), int32_t(Status::ErrorUnknownSlotId));

  ASSERT_TRUE(Run(save->CreateNewSaveSlot(2)));
  EXPECT_TRUE(Slots()[2].valid);
  EXPECT_EQ(CloudText("save2"), TextOf(Slots()[2]));

  Run(save->DeleteSaveSlotData(1));
  EXPECT_TRUE(log.Contains("Deleting Save Slot {1}"));
  EXPECT_EQ(CloudText("save1"), "<ErrorUnknownSlotId>");
  EXPECT_FALSE(Slots()[1].valid);
  EXPECT_EQ(save->GetSlotState(1), State::Empty);
}

TEST_F(SaveManagerCloudTest, AFailedSaveIsReportedKeptAndWrittenOnARetry) {
  std::vector<std::string> failures;
  save->onSaveFailed.Add([&](const std::string& line) { failures.push_back(line); });
  LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Save, Status::ErrorNetwork, "offline");
  Slots()[0] = Slot("Flows/Kept");
  EXPECT_FALSE(Run(save->WriteSlotDataAsync(0))) << "a failure is no success";
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("save0"), std::string::npos) << failures[0];
  EXPECT_TRUE(save->HasUnsavedChanges(0));
  EXPECT_EQ(CloudText("save0"), "<ErrorUnknownSlotId>");

  dt = 0.5f;
  Until([&] { return !save->HasUnsavedChanges(0); });
  EXPECT_FALSE(save->HasUnsavedChanges(0)) << "tried again once the delay passed";
  EXPECT_EQ(CloudText("save0"), TextOf(Slot("Flows/Kept")));
}

TEST_F(SaveManagerCloudTest, ASlotThatCannotBeReadIsKeptAsItsBackupBeforeAnythingIsWrittenOverIt) {
  struct Case {
    const char* what;
    std::string text;
  };
  SaveManager::SaveSlot old = Slot("Flows/Old");
  old.version = "0.3.5";
  for (const Case& c : {Case{"not YAML", "valid: [true\n"}, Case{"another version", TextOf(old)}}) {
    SCOPED_TRACE(c.what);
    PutInCloud("save0", c.text);
    // The first attempt to keep the bytes fails: while they are not kept, nothing writes over them.
    LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Save, Status::ErrorIO);
    LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Save, Status::ErrorIO);
    Run(save->RetrieveAllSaveSlots());
    EXPECT_EQ(save->GetSlotState(0), State::Unreadable);
    EXPECT_FALSE(Slots()[0].valid);
    EXPECT_TRUE(log.Contains("it is left as it is and not written over"));
    Slots()[0] = Slot("Flows/New");
    EXPECT_FALSE(Run(save->WriteSlotDataAsync(0)));
    EXPECT_EQ(CloudText("save0"), c.text);

    // Once the backup holds the bytes, the next save may write.
    EXPECT_TRUE(Run(save->WriteSlotDataAsync(0)));
    EXPECT_EQ(CloudText("save0.backup"), c.text);
    EXPECT_EQ(CloudText("save0"), TextOf(Slot("Flows/New")));
    log.Clear();
  }
}

TEST_F(SaveManagerCloudTest, AStorageErrorLeavesTheSlotsUnknownAndANewGameNeverReplacesOne) {
  PutInCloud("save1", TextOf(Slot("Flows/Precious")));
  LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Read, Status::ErrorUnknownSlotId);
  LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Read, Status::ErrorNetwork);
  Run(save->RetrieveAllSaveSlots());
  EXPECT_EQ(save->GetSlotState(0), State::Empty);
  EXPECT_EQ(save->GetSlotState(1), State::Unknown);
  EXPECT_EQ(save->GetSlotState(2), State::Unknown) << "not read after the error";
  EXPECT_EQ(SaveAccount::Bound()->LastCloudOperationStatus(), int32_t(Status::ErrorNetwork));

  EXPECT_FALSE(Run(save->CreateNewSaveSlot(1)));
  EXPECT_TRUE(log.Contains("Save slot 'save1' not replaced: it could not be read"));
  EXPECT_EQ(CloudText("save1"), TextOf(Slot("Flows/Precious")));

  // A save of the slot looks at what the cloud holds first: while that stays unknown, nothing is
  // written; once it has been seen, the save goes ahead.
  Slots()[1] = Slot("Flows/Playing");
  LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Read, Status::ErrorNetwork);
  EXPECT_FALSE(Run(save->WriteSlotDataAsync(1)));
  EXPECT_TRUE(log.Contains("Save slot 'save1' not written: what the cloud holds there could not be read"));
  EXPECT_EQ(CloudText("save1"), TextOf(Slot("Flows/Precious")));
  EXPECT_TRUE(save->HasUnsavedChanges(1));
  EXPECT_TRUE(Run(save->WriteSlotDataAsync(1)));
  EXPECT_EQ(save->GetSlotState(1), State::Loaded);
  EXPECT_EQ(CloudText("save1"), TextOf(Slot("Flows/Playing")));
  EXPECT_EQ(Slots()[1], Slot("Flows/Playing")) << "the game being saved is kept, not the copy looked at";
}

// While another access holds the disk, two saves, a deletion and a settings change are asked for:
// both saves capture, only the newer copy is written, the deletion waits for that write (so it is
// not undone by it), and the settings are written after.
TEST_F(SaveManagerCloudTest, SavesQueueADeletionWaitsForTheWriteInFlightAndSettingsFollow) {
  const fs::path settingsFile = Outside() / "home" / "paperfold" / "settingssaver.save";
  int captured = 0;
  save->onEndSavingSlotData.Add([&] { ++captured; });
  TestAccess::saveSlotIndex(*save) = 0;
  const LevelManager* levels = GlobalManagers::levelManager();
  Until([&] { return !levels->isLoadingScene() && !levels->isPreparingLevelScene(); });
  Run(SaveManager::WaitForDisk());
  auto first = save->SaveSlotAsync();
  auto second = save->SaveSlotAsync();
  Frame(3);
  auto deleting = save->DeleteSaveSlotData(0);
  auto settings = save->SaveSettingsAsync();
  Frame(3);
  EXPECT_EQ(captured, 2);
  EXPECT_TRUE(save->HasUnsavedChanges(0)) << "the writes wait for the disk";
  EXPECT_FALSE(deleting.IsDone());
  EXPECT_FALSE(fs::exists(settingsFile));
  SaveManager::ReleaseDisk();
  Run(deleting);
  Until([&] { return fs::exists(settingsFile) && first.IsDone() && second.IsDone(); });
  EXPECT_TRUE(first.IsDone() && second.IsDone());
  EXPECT_TRUE(log.Contains("Deleting Save Slot {0}"));
  EXPECT_EQ(CloudText("save0"), "<ErrorUnknownSlotId>") << "deleted after the write, not before it";
  EXPECT_FALSE(save->HasUnsavedChanges(0));
  EXPECT_FALSE(Slots()[0].valid);
  EXPECT_TRUE(fs::exists(settingsFile));
}

// A folder that takes no more bytes (here the process may write no file beyond a few bytes): the
// settings and the slot writes fail with a clear line, the game goes on, the copies already there
// stay whole, and both are written once there is room again.
TEST_F(SaveManagerCloudTest, AFullFolderIsAClearErrorLosesNothingAndIsWrittenOnceThereIsRoom) {
  const fs::path settingsFile = Outside() / "home" / "paperfold" / "settingssaver.save";
  Run(save->SaveSettingsAsync());
  ASSERT_TRUE(fs::exists(settingsFile));
  const std::string settingsBefore = FileText(settingsFile);
  Slots()[0] = Slot("Flows/Before");
  ASSERT_TRUE(Run(save->WriteSlotDataAsync(0)));
  std::vector<std::string> failures;
  save->onSaveFailed.Add([&](const std::string& line) { failures.push_back(line); });

  ::signal(SIGXFSZ, SIG_IGN);
  rlimit original{};
  ::getrlimit(RLIMIT_FSIZE, &original);
  rlimit full = original;
  full.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  Slots()[0] = Slot("Flows/After");
  const bool slotWritten = Run(save->WriteSlotDataAsync(0));
  Run(save->SaveSettingsAsync());
  ::setrlimit(RLIMIT_FSIZE, &original);

  EXPECT_FALSE(slotWritten);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[0].find("Save slot 'save0' not written: ErrorIO"), std::string::npos) << failures[0];
  EXPECT_NE(failures[1].find("SerializeFileAsync error: '" + settingsFile.string() + "' not written"),
            std::string::npos)
      << failures[1];
  EXPECT_EQ(CloudText("save0"), TextOf(Slot("Flows/Before")));
  EXPECT_EQ(FileText(settingsFile), settingsBefore);
  EXPECT_TRUE(save->HasUnsavedChanges(0));

  dt = 0.5f;
  Until([&] { return !save->HasUnsavedChanges(0) && !TestAccess::settingsDirty(*save); });
  EXPECT_EQ(CloudText("save0"), TextOf(Slot("Flows/After")));
  EXPECT_FALSE(TestAccess::settingsDirty(*save)) << "the settings were written on a retry";
}

// The game flow's load of the last save: the newest slot selected and its flow started, a new
// game's flow for a slot without one or when no slot holds a game, the default flow after a
// storage error.
TEST_F(SaveManagerCloudTest, TheLastSaveRunsItsFlowANewGameOrAfterAStorageErrorTheDefaultFlow) {
  GameFlowController* flow = GlobalManagers::levelManager()->gameFlowController();
  ASSERT_NE(flow, nullptr);
  // A flow of the game's that a slot names: the start menu.
  GameFlow saved;
  saved.SetName("Flows/Saved");
  GameFlow::FlowState menu;
  menu.m_Valid = true;
  menu.m_Path = "StartMenu";
  menu.m_SceneReference = GlobalManagers::levelManager()->startMenuScene().scenePath();
  saved.SetStates({menu});
  flow->RegisterGameFlow(&saved);
  struct Case {
    const char* what;
    std::optional<std::string> savedFlow;  // slot 2's flow, when it holds a game
    bool storageError;
    std::string started;  // empty: none
    int selected;
  };
  for (const Case& c : {
           Case{"a saved flow", "Flows/Saved", false, "Flows/Saved", 2},
           Case{"a saved game without a flow", "", false, flow->GetNewSaveGameFlowPath(), 2},
           Case{"no saved game", std::nullopt, false, flow->GetNewSaveGameFlowPath(), 0},
           Case{"a storage error", "Flows/Saved", true, flow->GetDefaultGameFlowPath(), -1},
           Case{"a saved flow the game no longer has", "Flows/Gone", false, "", -1},
       }) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 3; ++i) Run(save->DeleteSaveSlotData(i));
    if (c.savedFlow) PutInCloud("save2", TextOf(Slot(*c.savedFlow)));
    if (c.storageError) LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Read, Status::ErrorNetwork);
    TestAccess::saveSlotIndex(*save) = -1;
    Run(save->RetrieveAllSaveSlots());
    log.Clear();
    save->LoadLastSaveSlot();
    Frame(2);
    if (c.started.empty()) {
      EXPECT_FALSE(log.Contains("asked to start", engine::LogLevel::Info));
      EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
                std::vector<std::string>{
                    "Save slot 'save2' can't be continued: its game flow 'Flows/Gone' is not one of the game's flows"});
    } else {
      EXPECT_TRUE(log.Contains("Game flow '" + c.started + "' asked to start", engine::LogLevel::Info))
          << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
    }
    EXPECT_EQ(save->slotIndex(), c.selected);
  }
}

// At the end of play what is still unsaved goes to the cloud at once: a slot whose save failed is
// written, unless the cloud fails again or what it holds there was never seen.
TEST_F(SaveManagerCloudTest, QuittingWritesTheSlotsStillUnsavedWhereThatLosesNothing) {
  struct Case {
    const char* what;
    bool failAgain;
    bool unknown;
    const char* inCloud;
    const char* logged;
  };
  PutInCloud("save0", TextOf(Slot("Flows/Cloud")));
  for (const Case& c : {
           Case{"written", false, false, "Flows/Unsaved", nullptr},
           Case{"the cloud fails again", true, false, "Flows/Cloud",
                "Save slot 'save0' not written before quitting: ErrorNetwork"},
           Case{"never seen", false, true, "Flows/Cloud",
                "Save slot 'save0' not written before quitting: what the cloud holds there could not be read"},
       }) {
    SCOPED_TRACE(c.what);
    PutInCloud("save0", TextOf(Slot("Flows/Cloud")));
    Run(save->RetrieveAllSaveSlots());
    Slots()[0] = Slot("Flows/Unsaved");
    LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Save, Status::ErrorNetwork);
    EXPECT_FALSE(Run(save->WriteSlotDataAsync(0)));
    ASSERT_TRUE(save->HasUnsavedChanges(0));
    if (c.unknown) TestAccess::slotStates(*save)[0] = State::Unknown;
    if (c.failAgain) LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Save, Status::ErrorNetwork);
    log.Clear();
    TestAccess::EndPlay(*save);
    SdkWorker::Flush();
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged, engine::LogLevel::Error)) << c.logged;
    }
    EXPECT_EQ(CloudText("save0"), TextOf(Slot(c.inCloud)));
    TestAccess::BeginPlay(*save);
  }
}

// What a killed write left beside the settings and in the cloud save's folders goes when play
// begins; what a live process may still be writing, and every other file, stays.
TEST_F(SaveManagerCloudTest, UnfinishedWritesAreRemovedWhenPlayBegins) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const fs::path data = Outside() / "home" / "paperfold";
  struct Case {
    fs::path file;
    bool stays;
  };
  const std::string dead = std::to_string(gone), ours = std::to_string(::getpid());
  for (const Case& c : {
           Case{data / ("settingssaver.save.tmp-" + dead + "-0"), false},
           Case{data / ("settingssaver.save.tmp-" + ours + "-999999.backup"), false},
           Case{data / "OstrelCloud" / "saver" / ("save1.slot.tmp-" + dead + "-3"), false},
           Case{data / "settingssaver.save.tmp-1-0", true},  // the first process never ends
           Case{data / "notes.tmp-draft", true},
           Case{data / "OstrelCloud" / "saver" / "save1.slot", true},
           Case{data / "a" / "b" / "c" / ("deep.tmp-" + dead + "-0"), true},
       }) {
    fs::create_directories(c.file.parent_path());
    std::ofstream(c.file) << "half";
  }
  TestAccess::EndPlay(*save);
  TestAccess::BeginPlay(*save);
  for (const Case& c : {
           Case{data / ("settingssaver.save.tmp-" + dead + "-0"), false},
           Case{data / ("settingssaver.save.tmp-" + ours + "-999999.backup"), false},
           Case{data / "OstrelCloud" / "saver" / ("save1.slot.tmp-" + dead + "-3"), false},
           Case{data / "settingssaver.save.tmp-1-0", true},
           Case{data / "notes.tmp-draft", true},
           Case{data / "OstrelCloud" / "saver" / "save1.slot", true},
           Case{data / "a" / "b" / "c" / ("deep.tmp-" + dead + "-0"), true},
       })
    EXPECT_EQ(fs::exists(c.file), c.stays) << c.file;
}

TEST_F(SaveManagerCloudTest, TheConflictChoiceKeepsTheChosenCopyInTheCloudAndInMemory) {
  SaveConflictWindow::Bind(&window);
  struct Case {
    int choice;
    const char* kept;
  };
  for (const Case& c : {Case{0, "Flows/Device"}, Case{1, "Flows/Cloud"}}) {
    SCOPED_TRACE(c.kept);
    window.choice = c.choice;
    window.shown.clear();
    // On a write.
    LocalCloudStore::Shared().ScriptConflict("save0", BytesOf(TextOf(Slot("Flows/Cloud"))));
    Slots()[0] = Slot("Flows/Device");
    EXPECT_TRUE(Run(save->WriteSlotDataAsync(0)));
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0], "Flows/Device|Flows/Cloud|Keep Local|Keep Cloud");
    EXPECT_EQ(Slots()[0].gameData.gameFlowPath, c.kept) << "the live slot is the chosen copy";
    EXPECT_EQ(CloudText("save0"), TextOf(Slot(c.kept)));
    EXPECT_TRUE(Run(save->WriteSlotDataAsync(0)));
    EXPECT_EQ(CloudText("save0"), TextOf(Slot(c.kept))) << "the next save does not undo the choice";

    // On a read.
    PutInCloud("save2", TextOf(Slot("Flows/Device")));
    LocalCloudStore::Shared().ScriptConflict("save2", BytesOf(TextOf(Slot("Flows/Cloud"))));
    Run(save->RetrieveAllSaveSlots());
    EXPECT_EQ(Slots()[2].gameData.gameFlowPath, c.kept);
    EXPECT_EQ(SaveAccount::Bound()->LastCloudOperationStatus(), int32_t(Status::Ok));
    EXPECT_EQ(CloudText("save2"), TextOf(Slot(c.kept)));
  }
}

TEST_F(SaveManagerCloudTest, TheSettingsFileOfTheSignedInPlayerIsWrittenOnceNoSlotOperationHoldsItUp) {
  const fs::path file = Outside() / "home" / "paperfold" / "settingssaver.save";
  EXPECT_EQ(save->GetSettingsFilePath(), file.string());

  // No file: the defaults apply, with the selected slot, and nothing is written.
  Run(save->LoadSettingsData());
  EXPECT_TRUE(save->settings().valid);
  EXPECT_EQ(save->settings().menuTextScale, 1);
  EXPECT_EQ(save->settings().saveSlot, save->slotIndex());
  EXPECT_FALSE(fs::exists(file));

  TestAccess::savingSlotData(*save) = true;
  Run(save->SaveSettingsAsync());
  EXPECT_FALSE(fs::exists(file)) << "held while a slot is written";
  TestAccess::savingSlotData(*save) = false;
  Until([&] { return fs::exists(file); });
  ASSERT_TRUE(fs::exists(file)) << "written once the slot operation ended";
  SaveManager::GameSettings read;
  std::string error;
  std::vector<std::string> warnings;
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(SaveSerializer::Read(text, file.string(), read, error, warnings)) << error;
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.saveSlot, 0) << "no file held a slot";
}

// A settings read still on its worker when play ends (or the manager goes) answers into nothing:
// it must not write over the manager's settings when it comes.
TEST_F(SaveManagerCloudTest, ASettingsReadThatAnswersAfterPlayEndsLeavesTheSettingsAlone) {
  SaveManager::GameSettings onDisk = save->settings();
  onDisk.valid = true;
  onDisk.menuTextScale = save->settings().menuTextScale + 1;
  std::vector<std::string> warnings;
  const std::string text = SaveSerializer::Write(onDisk, warnings);
  fs::create_directories(fs::path(save->GetSettingsFilePath()).parent_path());
  std::ofstream(save->GetSettingsFilePath(), std::ios::binary) << text;
  const int before = save->settings().menuTextScale;

  engine::Task<> load = save->LoadSettingsData();
  TestAccess::EndPlay(*save);
  for (int i = 0; i < 2000 && !load.IsDone(); ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    engine::MainThreadContext::Get().Drain();
  }
  ASSERT_TRUE(load.IsDone()) << "the read never answered";
  EXPECT_EQ(save->settings().menuTextScale, before) << "the late answer was taken";
  TestAccess::BeginPlay(*save);
}

TEST_F(SaveManagerCloudTest, TheSettingsCarryTheSoundVolumesBothWays) {
  AudioManager* audio = GlobalManagers::audioManager();
  ASSERT_NE(audio, nullptr);
  audio->SetMusicVolume(0.25f);
  SaveManager::GameSettings captured;
  save->CaptureSettings(captured);
  EXPECT_FLOAT_EQ(captured.musicVolume, 0.25f);

  captured.musicVolume = 0.75f;
  captured.UIVolume = 0.5f;
  save->RestoreSettings(captured);
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.75f);
  EXPECT_FLOAT_EQ(audio->GetUIVolume(), 0.5f);
}

}  // namespace
