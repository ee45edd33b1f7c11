// The settings file's name and the writes that never lose data: a shorter text over a longer one,
// the previous file kept, an empty text refused, an unwritable folder reported, and a writer
// killed at random points that always leaves the old or the new record whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/save/save_files.h"
#include "game/save/save_serializer.h"
#include "game/services/sdk/local_cloud_store.h"
#include "tests/support/data_folder_test.h"

namespace {

namespace fs = std::filesystem;

SaveFiles::Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }
// Reads in binary so the comparison is byte for byte. A file that cannot be opened comes back as
// an empty text, so a lost file fails a comparison with the text expected in it.
std::string TextOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SaveFilesTest, TheSettingsFileIsNamedAfterAPlainPlayerIdAndAfterTheDigestOfAnyOther) {
  struct Case {
    std::optional<std::string> playerId;
    std::string name;
  };
  // The pair straddles the length limit: an id of 64 plain characters goes into the name as it is,
  // while one of 65, just as plain, is already replaced by its digest.
  const std::string longPlain(64, 'a'), tooLong(65, 'a');
  for (const Case& c : {
           Case{std::nullopt, "settings.save"},
           Case{"Player_01-x", "settingsPlayer_01-x.save"},
           Case{longPlain, "settings" + longPlain + ".save"},
           Case{tooLong, "settings635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0.save"},
           Case{"../evil", "settings2d6afc710923ce47ddbfb2dc8b851f633a91e032a2bfe3ec551e0ef4d1f4ed95.save"},
           Case{"", "settingse3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855.save"},
       })
    EXPECT_EQ(SaveFiles::SettingsFileName(c.playerId), c.name) << c.playerId.value_or("<signed out>");
}

class SaveFilesWriteTest : public engine::DataFolderTest {};

TEST_F(SaveFilesWriteTest, AWriteReplacesTheWholeFileAndKeepsThePreviousOneAsItsBackup) {
  // Nothing here creates "new folder", so the first write has to make the parent folder itself.
  const std::string path = (Outside() / "new folder" / "settings.save").string();
  std::string error;
  ASSERT_TRUE(SaveFiles::WriteAtomically(path, BytesOf("a longer first text"), error)) << error;
  EXPECT_FALSE(fs::exists(SaveFiles::BackupPath(path))) << "nothing was there to keep";
  ASSERT_TRUE(SaveFiles::WriteAtomically(path, BytesOf("short"), error)) << error;
  EXPECT_EQ(TextOf(path), "short") << "no bytes of the longer text remain";
  EXPECT_EQ(TextOf(SaveFiles::BackupPath(path)), "a longer first text");
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 2)
      << "no temporary file is left beside the file and its backup";

  // An empty text is refused, and the file keeps what it held.
  EXPECT_FALSE(SaveFiles::WriteAtomically(path, {}, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(TextOf(path), "short");

  std::optional<SaveFiles::Bytes> read = SaveFiles::Read(path, error);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, BytesOf("short"));
  // The refused write above filled this string, so it is emptied first; otherwise the check below
  // could not tell an old message from one set by this read.
  error.clear();
  EXPECT_FALSE(SaveFiles::Read(path + ".missing", error));
  EXPECT_EQ(error, "") << "a missing file is no error";
}

TEST_F(SaveFilesWriteTest, AFolderThatCannotBeWrittenIsAClearErrorAndLeavesNothingBehind) {
  // A regular file stands where the first case needs a folder, so the parent can be neither
  // created nor opened. The second case uses /proc, where the kernel lets no process create
  // folders.
  std::ofstream(Outside() / "a file") << "in the way";
  struct Case {
    std::string path;
  };
  for (const Case& c :
       {Case{(Outside() / "a file" / "settings.save").string()}, Case{"/proc/paperfold-test/settings.save"}}) {
    std::string error;
    EXPECT_FALSE(SaveFiles::WriteAtomically(c.path, BytesOf("text"), error)) << c.path;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
  }
  EXPECT_EQ(TextOf(Outside() / "a file"), "in the way");
}

// A child writes the settings file and a cloud slot in a loop and is killed at random points; the
// files then hold the old or the new record, never a mix, an empty file or an unreadable one.
// PF_KILL_POINTS sets the number of kills (the full run takes 1000).
TEST_F(SaveFilesWriteTest, AWriterKilledAtAnyPointLeavesTheOldOrTheNewRecordWhole) {
  const char* points = std::getenv("PF_KILL_POINTS");
  const int kills = points ? std::atoi(points) : 40;
  constexpr int kRecords = 50;
  std::vector<std::string> settingsTexts, slotTexts;
  // Each record differs from the others in its number and its length. Settings texts grow with i
  // (200 to 2013 filler characters) while slot texts shrink (3000 to 991), so the writer replaces
  // shorter by longer and longer by shorter, also when it wraps from record 49 to record 0.
  for (int i = 0; i < kRecords; ++i) {
    std::vector<std::string> warnings;
    SaveRecords::GameSettings settings;
    settings.valid = true;
    settings.quality = i;
    settings.textLocCode = std::string(size_t(200 + 37 * i), 'x');  // texts of many lengths
    settingsTexts.push_back(SaveSerializer::Write(settings, warnings));
    SaveRecords::SaveSlot slot;
    slot.valid = true;
    slot.version = SaveRecords::kSlotVersion;
    slot.lastSave = i;
    slot.gameData.gameFlowPath = std::string(size_t(3000 - 41 * i), 'y');
    slotTexts.push_back(SaveSerializer::Write(slot, warnings));
  }
  // Whole texts are looked up, so a cut-off record or a blend of two matches no entry.
  const std::set<std::string> settingsSet(settingsTexts.begin(), settingsTexts.end());
  const std::set<std::string> slotSet(slotTexts.begin(), slotTexts.end());
  const std::string path = (Outside() / "data" / "settings.save").string();
  LocalCloudStore store(Outside() / "data" / "OstrelCloud");
  std::string error;
  // Record 0 is in both places before the first fork: a child killed before it finishes any write
  // must still leave a whole record to find.
  ASSERT_TRUE(SaveFiles::WriteAtomically(path, BytesOf(settingsTexts[0]), error)) << error;
  ASSERT_EQ(store.Save("p", "save0", OstrelCloudSave::SlotInfo(BytesOf(slotTexts[0]))).status,
            OstrelCloudSave::CloudSaveStatus::Ok);

  // The fixed seed repeats the same delays on each run, though where a kill lands in the writing
  // still depends on scheduling.
  std::mt19937 random(1234);
  // Microseconds: each child lives for up to about 4 ms.
  std::uniform_int_distribution<int> delay(0, 4000);
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no exit on purpose. The child ends only by the kill and so never runs on into
      // the parent's checks or the test framework.
      for (int i = 1;; ++i) {
        std::string e;
        SaveFiles::WriteAtomically(path, BytesOf(settingsTexts[size_t(i % kRecords)]), e);
        store.Save("p", "save0", OstrelCloudSave::SlotInfo(BytesOf(slotTexts[size_t(i % kRecords)])));
      }
    }
    ::usleep(useconds_t(delay(random)));
    ::kill(child, SIGKILL);
    // Waiting reaps the child and makes sure it is gone before the files are read, so no write can
    // still be going on during the checks. The next child starts from whatever this one left.
    int status = 0;
    ::waitpid(child, &status, 0);

    const std::string settings = TextOf(path);
    ASSERT_TRUE(settingsSet.count(settings))
        << "kill " << k << ": the settings file holds " << settings.size() << " bytes of no record";
    // Beyond matching a known text, the file must also be accepted by the game's own reader.
    SaveRecords::GameSettings read;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SaveSerializer::Read(settings, path, read, error, warnings)) << error;
    // The slot is written after the settings in each round, so the two may rightly hold different
    // records; each is checked against its own set.
    const OstrelCloudSave::ReadSlotResult slot = store.Read("p", "save0");
    ASSERT_EQ(slot.status, OstrelCloudSave::CloudSaveStatus::Ok) << "kill " << k;
    ASSERT_TRUE(slot.slotInfo && slot.slotInfo->data);
    ASSERT_TRUE(slotSet.count(std::string(slot.slotInfo->data->begin(), slot.slotInfo->data->end())))
        << "kill " << k << ": the slot holds no record";
  }
}

}  // namespace
