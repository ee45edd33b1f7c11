// The SDK test panel's pages beyond the cloud-save buttons: the save-and-read loop, the player
// identities, the caught exception, the achievements and the leaderboards and stats pages (on the
// service's Android side played in process, which ranks the local player by a stat of the
// leaderboard's name), and the events page as the SDK's one receiver.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/async/main_thread_context.h"
#include "game/services/sdk/ostrel_services.h"
#include "game/services/sdk_test_panel.h"
#include "tests/game/services/sdk_test_support.h"

namespace {

// Presses the panel's buttons by name and checks the text, rows and log lines they leave. The
// service's answers come from the SDK's worker and are shown on the main thread, so a test that
// expects one waits in Until, which pumps both sides. Each test first chooses the SDK
// implementation, through SdkProvider::GetSdk, StartAndroid or StartLocalWithoutSignIn, and only
// then uses the panel.
class SdkTestPagesTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    engine::MainThreadContext::Get().BindToCurrentThread();  // where the SDK's answers continue
  }
  // Lets the SDK answer and the main thread show it, until `done` (a few seconds at most).
  static bool Until(const std::function<bool()>& done) {
    // A condition that already holds pumps nothing. Otherwise a round runs the worker first, then
    // the main-thread context and the responses, so one round can carry an answer to the page. It
    // sleeps 1 ms only while the answer is missing, so giving up takes 5 seconds or more.
    for (int i = 0; i < 5000 && !done(); ++i) {
      SdkWorker::Flush();
      engine::MainThreadContext::Get().Drain();
      ResponseManager::DispatchResponseOnUiThread();
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  static bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

  SdkTestPanel panel;
};

TEST_F(SdkTestPagesTest, TheMainPageHasEveryButtonAndAThrowingOneIsCaught) {
  SdkProvider::GetSdk();
  const std::vector<std::string>& names = SdkTestPanel::ButtonNames();
  for (const char* button :
       {"showOstrelUi", "hideOstrelUi", "setLocale", "saveSlot", "readSlot", "deleteSlot", "resolveConflict",
        "getSlotIds", "saveReadLoop", "getCurrentPlayer", "getPlayerIdentities", "sendInGameEvents", "showAchievements",
        "checkSupportedFeatures", "raiseException", "setEditorCurrentProfile", "showLeaderboard", "getSdkVersion"})
    EXPECT_NE(std::find(names.begin(), names.end(), button), names.end()) << button;
  EXPECT_FALSE(panel.Press("noSuchButton"));

  // The exception stays inside Press: the call still returns true, the text written on the click
  // remains, and the exception goes to the log as an error.
  ASSERT_TRUE(panel.Press("raiseException"));
  EXPECT_EQ(panel.tester().text(), "raiseException button clicked");
  EXPECT_TRUE(log.Contains("SDK test panel: SDK Tester raiseException ", engine::LogLevel::Error));

  ASSERT_TRUE(panel.Press("showAchievements"));
  EXPECT_TRUE(panel.achievements().active());
  ASSERT_TRUE(panel.Press("showLeaderboard"));
  EXPECT_TRUE(panel.leaderboards().active());
  EXPECT_EQ(panel.leaderboards().leaderboardName, "SAMPLE_LEADERBOARD") << "the fields' start values";
  EXPECT_EQ(panel.leaderboards().submitStatValue, "10");
}

TEST_F(SdkTestPagesTest, TheSaveAndReadLoopPassesOnSlotsKeptAsFilesAndIdentitiesAreListedPerId) {
  ::setenv("PF_PLAYER_ID", SdkTester::TestPlayerIds()[1].c_str(), 1);
  // PF_PLAYER_ID is changed before the SDK is made, so the local player is the second test id
  // instead of SetUp's tester; that is why only this id resolves below.
  SdkProvider::GetSdk();
  panel.Press("saveReadLoop");
  EXPECT_EQ(panel.tester().text(), "start SaveReadLoopTest");
  // Waits for the prefix alone, so a failed loop ends the wait at once and the next check prints
  // its result.
  ASSERT_TRUE(Until([&] { return StartsWith(panel.tester().text(), "SaveReadLoopTest result :"); }))
      << panel.tester().text();
  EXPECT_EQ(panel.tester().text(), "SaveReadLoopTest result :passed");

  panel.Press("getPlayerIdentities");
  ASSERT_TRUE(Until([&] { return StartsWith(panel.tester().text(), "GetPlayerIdentities()"); }));
  const std::vector<std::string>& ids = SdkTester::TestPlayerIds();
  const std::string handle = OstrelPlayerIdentity::GetCurrentPlayer()->handle.value_or("null");
  // One entry per id, in the list's order. The expected text goes through Shorten too, so the
  // check holds whether or not the list is over 200 characters.
  EXPECT_EQ(panel.tester().text(),
            SdkTester::Shorten("GetPlayerIdentities() returned [ " + ids[0] + ": error=NotFound\n" + ids[1] +
                               ": playerId=" + ids[1] + ", handle=" + handle + "\n" + ids[2] + ": error=NotFound\n" +
                               ids[3] + ": error=NotFound\n ]"));
}

TEST_F(SdkTestPagesTest, AchievementsAndLeaderboardsShowTheirRowsAndRefuseABadCount) {
  StartAndroid();
  AchievementsPanel& achievements = panel.achievements();
  achievements.OnAchievementNameChanged("FIRST_FOLD");
  achievements.OnUnlockAchievement();
  EXPECT_EQ(achievements.textResult(), "Achievement unlock fired and forgotten!");
  // The text above appears without waiting for an answer, so the unlock is looked for in the
  // emulated service's record; listing any earlier could still show the achievement as locked.
  ASSERT_TRUE(Until([] { return EmulatedBridgeSdk::record().unlocked.count("FIRST_FOLD") > 0; }));
  achievements.ListAchievements();
  // The unlock message begins with Achievement, so a text with another beginning means the listing
  // answered without rows, and the next assertion prints it.
  ASSERT_TRUE(Until(
      [&] { return !achievements.resultRows().empty() || !StartsWith(achievements.textResult(), "Achievement"); }));
  ASSERT_FALSE(achievements.resultRows().empty()) << achievements.textResult();
  bool found = false;
  for (const SdkResultRow& row : achievements.resultRows())
    if (row.texts.at("Name") == "FIRST_FOLD") found = row.texts.at("isLocked") == "False";
  EXPECT_TRUE(found);
  EXPECT_FALSE(achievements.textShown()) << "rows replace the text";

  panel.Press("showLeaderboard");
  LeaderboardsPanel& boards = panel.leaderboards();
  // The stat carries the leaderboard's own name because the service ranks by that stat; this is
  // how the 42 reaches the top entries below.
  boards.onSubmitStatNameChanged("SAMPLE_LEADERBOARD");
  boards.onSubmitStatValueChanged("42");
  boards.onSubmitStatNow();
  ASSERT_TRUE(Until([&] { return StartsWith(boards.textResult(), "SubmitStatNow status: "); }));
  EXPECT_TRUE(StartsWith(boards.textResult(), "SubmitStatNow status: Ok(0)")) << boards.textResult();

  boards.ClearRows();
  boards.getTopEntries();
  ASSERT_TRUE(Until([&] { return !boards.resultRows().empty() || boards.textShown(); }));
  ASSERT_EQ(boards.resultRows().size(), 1u) << boards.textResult();
  const SdkResultRow& row = boards.resultRows()[0];
  EXPECT_EQ(row.texts.at("Score"), "42");
  EXPECT_EQ(row.texts.at("Rank"), "1");
  EXPECT_EQ(row.y, -700.0f);
  ASSERT_TRUE(row.cursor.has_value()) << "a single row carries the start cursor";
  boards.PressCursor(0);
  EXPECT_EQ(boards.cursorValue, *row.cursor);

  const size_t calls = EmulatedBridgeSdk::record().calls.size();
  boards.onLeaderboardValueChanged("ten");
  boards.getTopEntries();
  boards.getPlayerSurroundingEntries();
  EXPECT_TRUE(log.Contains("Invalid leaderboard count value ten"));
  // Lets a call queued by mistake reach the record first, so the unchanged count shows that both
  // requests stopped at the bad number.
  SdkWorker::Flush();
  EXPECT_EQ(EmulatedBridgeSdk::record().calls.size(), calls) << "nothing called";
  boards.exit();
  EXPECT_FALSE(boards.active());
}

TEST_F(SdkTestPagesTest, TheEventsPageIsTheOneReceiverWhileItRuns) {
  StartLocalWithoutSignIn();
  RecordingReceiver helper;
  Event::RegisterEventReceiver(&helper);
  panel.Press("showEvents");
  ASSERT_TRUE(panel.events().running());
  PostUserState("0123456789abcdefXYZ", {"en", "GB", "oxford"});
  // The id has 19 characters, so the page shows its first 16 and the full length:
  // 0123456789abcdef...(19).
  EXPECT_EQ(panel.events().event(),
            "event=OnUserStateChange currentProfile = , locale=en-GB-oxford, playerId=0123456789abcdef...(19) }, "
            "previousProfile = null");
  EXPECT_TRUE(helper.heard.empty()) << "the page hears them in place of the helper";

  OstrelSdk::OstrelSdkState out;
  out.previousProfile.emplace();
  EXPECT_TRUE(GameAppEventHandler::WasLoggedOut(out));
  out.currentProfile = out.previousProfile;
  EXPECT_FALSE(GameAppEventHandler::WasLoggedOut(out));

  panel.Press("showEvents");
  EXPECT_FALSE(panel.events().running());
  // Posts a sign-out after the second press has stopped the page; the text still holds the earlier
  // profile, so the page did not hear it.
  PostUserState(std::nullopt);
  EXPECT_NE(panel.events().event().find("currentProfile = , locale"), std::string::npos) << "no longer listening";
  // The helper lives on this test's stack, so its address must not stay registered after the test.
  Event::UnregisterEventReceiver(&helper);
}

}  // namespace
