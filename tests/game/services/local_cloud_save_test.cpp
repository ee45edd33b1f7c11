// The cloud save of a machine without the service: the local player's slots kept as files, with
// failures and conflicts that a test scripts, the store surviving a restart of the program, and
// the log free of slot bodies.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/services/sdk/local_cloud_store.h"
#include "game/services/sdk/ostrel_sdk_impl.h"
#include "tests/game/services/sdk_test_support.h"

namespace {

namespace fs = std::filesystem;
using CS = OstrelCloudSave;
using Status = CS::CloudSaveStatus;

class LocalCloudSaveTest : public SdkTest {
 protected:
  // Gives the path only and creates nothing, so a test can also use it to check that no folder was
  // made.
  fs::path PlayerFolder() const { return Outside() / "home" / "paperfold" / "OstrelCloud" / "tester"; }
  // The shared store is the one behind the static cloud save calls, so a failure or conflict
  // scripted on it shows up in the next matching call.
  LocalCloudStore& Store() { return LocalCloudStore::Shared(); }
};

TEST_F(LocalCloudSaveTest, SlotsAreWrittenReadListedAndDeletedAsFilesOfThePlayer) {
  EXPECT_EQ(Await(CS::GetSlotIds()).slotIds, std::vector<std::string>{});
  // The first text is deliberately longer than the second. Writing "short" over it without
  // truncating would leave "shorton: 0.3.6" and the rest, which the read below would reveal.
  ASSERT_EQ(Await(CS::SaveSlot("save1", CS::SlotInfo(BytesOf("version: 0.3.6\nlong text")))).status, Status::Ok);
  ASSERT_EQ(Await(CS::SaveSlot("save1", CS::SlotInfo(BytesOf("short")))).status, Status::Ok);
  ASSERT_EQ(Await(CS::SaveSlot("save0", CS::SlotInfo(BytesOf("zero")))).status, Status::Ok);

  const CS::ReadSlotResult read = Await(CS::ReadSlot("save1"));
  ASSERT_EQ(read.status, Status::Ok);
  ASSERT_TRUE(read.slotInfo);
  EXPECT_EQ(TextOf(read.slotInfo->data), "short") << "no bytes of the longer text remain";
  EXPECT_TRUE(read.slotInfo->serverSyncTimestamp);
  EXPECT_TRUE(fs::exists(PlayerFolder() / "save1.slot"));
  // Three saves went to two slots, so exactly two files are expected: save0.slot and save1.slot.
  EXPECT_EQ(std::distance(fs::directory_iterator(PlayerFolder()), fs::directory_iterator()), 2)
      << "no temporary files are left beside the slots";

  const CS::GetSlotIdsResult ids = Await(CS::GetSlotIds());
  EXPECT_EQ(ids.status, Status::Ok);
  // The ids are expected in name order, although save1 was written before save0.
  EXPECT_EQ(ids.slotIds, (std::vector<std::string>{"save0", "save1"}));

  EXPECT_EQ(Await(CS::DeleteSlot("save1")).status, Status::Ok);
  const CS::ReadSlotResult gone = Await(CS::ReadSlot("save1"));
  EXPECT_EQ(gone.status, Status::ErrorUnknownSlotId) << "what the save manager takes for a slot not made yet";
  EXPECT_FALSE(gone.slotInfo);
  // Deleting is not idempotent in its status: the second delete of the same slot reports an
  // unknown id, just as a read does.
  EXPECT_EQ(Await(CS::DeleteSlot("save1")).status, Status::ErrorUnknownSlotId);
}

TEST_F(LocalCloudSaveTest, RefusedRequestsAndScriptedFailuresComeBackAsStatusesAndKeepTheSlot) {
  ASSERT_EQ(Await(CS::SaveSlot("save0", CS::SlotInfo(BytesOf("kept")))).status, Status::Ok);
  struct Case {
    const char* slotId;
    Status status;
  };
  // Ids that climb out of the folder, hold a separator, are empty or start with a dot are refused
  // as invalid, since the id becomes part of a file name.
  for (const Case& c : {Case{"../escape", Status::ErrorValidation}, Case{"", Status::ErrorValidation},
                        Case{".hidden", Status::ErrorValidation}, Case{"a/b", Status::ErrorValidation}})
    EXPECT_EQ(Await(CS::SaveSlot(c.slotId, CS::SlotInfo(BytesOf("x")))).status, c.status) << c.slotId;
  EXPECT_EQ(Await(CS::SaveSlot("save0", CS::SlotInfo())).status, Status::ErrorValidation) << "a slot needs data";
  // One byte over the limit is the smallest size that must be refused. It has its own status, so a
  // caller can tell it from an invalid request.
  EXPECT_EQ(Await(CS::SaveSlot("big", CS::SlotInfo(CS::Bytes(LocalCloudStore::kMaxSlotBytes + 1)))).status,
            Status::ErrorSizeLimitExceeded);

  // Failures are scripted per operation: the save below takes the network error and the first read
  // takes the profile switch, whatever order they were scripted in. The second read has no failure
  // left and reaches the file, which still holds "kept" because the failed save wrote nothing.
  Store().FailNext(LocalCloudStore::Operation::Save, Status::ErrorNetwork, "offline");
  Store().FailNext(LocalCloudStore::Operation::Read, Status::ErrorInterruptedByProfileSwitch);
  const CS::SaveSlotResult failed = Await(CS::SaveSlot("save0", CS::SlotInfo(BytesOf("lost"))));
  EXPECT_EQ(failed.status, Status::ErrorNetwork);
  EXPECT_EQ(failed.errorDescription, "offline");
  EXPECT_EQ(Await(CS::ReadSlot("save0")).status, Status::ErrorInterruptedByProfileSwitch);
  EXPECT_EQ(TextOf(Await(CS::ReadSlot("save0")).slotInfo->data), "kept") << "a failure is one call only";

  // A folder that cannot be written is an I/O failure naming the file, never a crash.
  fs::remove_all(PlayerFolder());
  // The temporary stream is destroyed at the end of this statement, so the file is closed and in
  // place before the save needs a folder of that name.
  std::ofstream(PlayerFolder()) << "a file where the folder should be";
  const CS::SaveSlotResult io = Await(CS::SaveSlot("save0", CS::SlotInfo(BytesOf("x"))));
  EXPECT_EQ(io.status, Status::ErrorIO);
  // Has to stop the test when the description is absent, because the next line dereferences the
  // optional.
  ASSERT_TRUE(io.errorDescription);
  EXPECT_NE(io.errorDescription->find("OstrelCloud"), std::string::npos);
}

TEST_F(LocalCloudSaveTest, AScriptedConflictOffersBothCopiesUntilTheChoiceIsSent) {
  ASSERT_EQ(Await(CS::SaveSlot("save2", CS::SlotInfo(BytesOf("device")))).status, Status::Ok);
  // The slot's present content becomes the local copy and the bytes given here the remote one,
  // with "t-cloud" as the remote copy's sync time.
  Store().ScriptConflict("save2", BytesOf("cloud"), "t-cloud");

  const CS::ReadSlotResult read = Await(CS::ReadSlot("save2"));
  ASSERT_EQ(read.status, Status::SlotConflict);
  ASSERT_TRUE(read.slotInfo);
  // A caller must take the bytes from the two copies in conflictResolution; reading slotInfo->data
  // in this state would find nothing.
  EXPECT_FALSE(read.slotInfo->data) << "a conflict's slot carries no data";
  ASSERT_TRUE(read.conflictResolution);
  EXPECT_EQ(TextOf(read.conflictResolution->local.data), "device");
  EXPECT_EQ(TextOf(read.conflictResolution->remote.data), "cloud");
  EXPECT_EQ(read.conflictResolution->remote.serverSyncTimestamp, "t-cloud");
  EXPECT_EQ(Await(CS::ResolveConflict("save2", CS::CloudSaveResolution::KeepRemote)).status, Status::Ok);
  // Choosing the remote copy replaces the slot's content, so the next read is an ordinary one that
  // returns "cloud".
  EXPECT_EQ(TextOf(Await(CS::ReadSlot("save2")).slotInfo->data), "cloud");

  // A save that meets a conflict keeps the copy it tried when the device's copy is chosen.
  Store().ScriptConflict("save2", BytesOf("other cloud"));
  // The slot holds "cloud" at this point, yet the local side of the conflict is the text being
  // saved. Were it the stored text, choosing KeepLocal would lose the player's newest save.
  const CS::SaveSlotResult save = Await(CS::SaveSlot("save2", CS::SlotInfo(BytesOf("newer device"))));
  ASSERT_EQ(save.status, Status::SlotConflict);
  EXPECT_EQ(TextOf(save.conflictResolution->local.data), "newer device");
  EXPECT_EQ(TextOf(Await(CS::ReadSlot("save2")).conflictResolution->remote.data), "other cloud")
      << "the conflict holds until resolved";
  EXPECT_EQ(Await(CS::ResolveConflict("save2", CS::CloudSaveResolution::KeepLocal)).status, Status::Ok);
  EXPECT_EQ(TextOf(Await(CS::ReadSlot("save2")).slotInfo->data), "newer device");
  // Settling a slot that has no conflict is answered with Ok, so sending the same choice twice
  // does no harm.
  EXPECT_EQ(Await(CS::ResolveConflict("save2", CS::CloudSaveResolution::KeepLocal)).status, Status::Ok)
      << "nothing to settle";
}

TEST_F(LocalCloudSaveTest, APlayerIdThatIsNoPlainNameGetsAFolderOfItsDigest) {
  // Two stores on the same root stand for two runs of the program: a folder name that depended on
  // anything but the id would differ between them, and the player's slots would not be found
  // again.
  const LocalCloudStore a(Outside() / "store"), b(Outside() / "store");
  for (const char* id : {"../../etc", "a b/c", ".hidden", ""}) {
    const fs::path folder = a.PlayerFolder(id);
    // The parent must be the root itself, so an id such as "../../etc" can neither climb out nor
    // add a level of folders.
    EXPECT_EQ(folder.parent_path(), Outside() / "store") << id;
    // rfind with start 0 can match at the very beginning only, which makes this a prefix test.
    EXPECT_EQ(folder.filename().string().rfind("player-", 0), 0u) << id;
    EXPECT_EQ(folder, b.PlayerFolder(id)) << "the same folder in every run";
  }
  // Ids that differ in one character need different folders, or two players would share their
  // slots. A plain name such as "tester" is used as it stands.
  EXPECT_NE(a.PlayerFolder("a b/c"), a.PlayerFolder("a b/d"));
  EXPECT_EQ(a.PlayerFolder("tester"), Outside() / "store" / "tester");
}

TEST_F(LocalCloudSaveTest, TheLogNamesSlotsAndSizesButNeverTheirContent) {
  // The body is 35 characters long, the size both log lines below must show.
  const std::string body = "playerData: {secretPuzzleState: 42}";
  Await(CS::SaveSlot("save0", CS::SlotInfo(BytesOf(body))));
  Await(CS::ReadSlot("save0"));
  EXPECT_TRUE(log.Contains("SaveSlot: save0 (35 bytes, sha256 "));
  EXPECT_TRUE(log.Contains("ReadSlot save0: Ok (35 bytes"));
  for (const std::string& line : log.Messages()) EXPECT_EQ(line.find("secretPuzzleState"), std::string::npos) << line;
}

TEST_F(LocalCloudSaveTest, TheFixedFakeAnswersOkAndKeepsNothing) {
  FakeCloudSaveApi fake;
  EXPECT_EQ(Await(fake.SaveSlot("save0", CS::SlotInfo(BytesOf("x")))).status, Status::Ok);
  const CS::ReadSlotResult read = Await(fake.ReadSlot("save0"));
  // Ok does not promise a slot here: the fake answers every read checked in this test without
  // slotInfo, so a caller must test the pointer as well as the status.
  EXPECT_EQ(read.status, Status::Ok);
  EXPECT_FALSE(read.slotInfo);
  EXPECT_TRUE(Await(fake.GetSlotIds()).slotIds.empty());
  EXPECT_FALSE(fs::exists(PlayerFolder()));

  FakeLeaderboardsApi boards;
  const LeaderboardEntriesResult top = Await(boards.GetTopEntries("board", 10));
  EXPECT_EQ(top.status, LeaderboardStatus::ErrorEntryNotFound);
  EXPECT_FALSE(top.page);
  EXPECT_FALSE(FakePlayerIdentityApi().GetCurrentPlayer());
  SdkProvider::GetSdk()->SendCLEvent("game.inGame.GameComplete", "{}");
  EXPECT_TRUE(log.Contains("OstrelSdkDummyImpl SendCLEvent: game.inGame.GameComplete {}"));
}

// The second half of the restart test, run as a program of its own: writes a slot and ends.
TEST_F(LocalCloudSaveTest, ChildWritesASlot) {
  // The variable is set only by the command in the restart test, so in an ordinary run of the
  // whole suite this test skips itself.
  if (!std::getenv("PF_CLOUD_CHILD")) GTEST_SKIP() << "run by SlotsSurviveARestartOfTheProgram";
  // Moves the data path from the fixture's folder to the one the parent chose, and must come
  // before the save so that the slot lands where the parent looks for it.
  engine::Application::SetPersistentDataPath(std::string(std::getenv("PF_CLOUD_CHILD")) + "/paperfold");
  ASSERT_EQ(Await(CS::SaveSlot("save1", CS::SlotInfo(BytesOf("written by the first run")))).status, Status::Ok);
}

TEST_F(LocalCloudSaveTest, SlotsSurviveARestartOfTheProgram) {
  const fs::path home = Outside() / "child-home";
  // /proc/<pid>/exe names the running test binary, with the parent's id put in here;
  // /proc/self/exe would be resolved by the shell and name the shell. The quotes keep a home path
  // with spaces in one piece, and the filter runs the writing test alone.
  const std::string command = "PF_CLOUD_CHILD='" + home.string() + "' PF_TEST_DATA_HOME='" + home.string() +
                              "' /proc/" + std::to_string(::getpid()) +
                              "/exe --gtest_filter=LocalCloudSaveTest.ChildWritesASlot > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, hence the order. A skipped test also ends
  // with 0, so it is the file check below that proves the child wrote its slot.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run failed";
  ASSERT_TRUE(fs::exists(home / "paperfold" / "OstrelCloud" / "tester" / "save1.slot"));

  // This process never wrote the slot itself, so what it reads from the child's folder can only
  // have come from the disk.
  engine::Application::SetPersistentDataPath((home / "paperfold").string());
  const CS::ReadSlotResult read = Await(CS::ReadSlot("save1"));
  ASSERT_EQ(read.status, Status::Ok);
  EXPECT_EQ(TextOf(read.slotInfo->data), "written by the first run");
}

}  // namespace
