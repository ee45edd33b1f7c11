// The Android bridge, run on the emulated Java side: start-up, events through the event
// callback, the families' calls and the reading of their answers, and callbacks that never come.
#include "engine/localization/localization_service.h"
#include "game/services/ostrel_helper.h"
#include "game/services/sdk/local_cloud_store.h"
#include "game/services/sdk/ostrel_sdk_android_impl.h"
#include "tests/game/services/sdk_test_support.h"

namespace {

using CS = OstrelCloudSave;
using Status = CS::CloudSaveStatus;

// Watches the Java side through the record that the emulation keeps of the calls made to it.
class AndroidBridgeTest : public SdkTest {
 protected:
  std::vector<std::string> Calls() const { return EmulatedBridgeSdk::record().calls; }
  size_t CountOf(const std::string& call) const {
    // Kept in a local because Calls returns a new vector each time; begin and end taken from two
    // calls would belong to different vectors.
    auto calls = Calls();
    return size_t(std::count(calls.begin(), calls.end(), call));
  }
};

// Follows one start-up: the first Java calls and their order, the sign-in that waits in the queue
// until a dispatch, and the crash reporter set up from the configuration the Java side gave.
TEST_F(AndroidBridgeTest, StartUpInitialisesTheJavaSideOnceAndItsSignInArrivesAtTheNextFrameStep) {
  RecordingReceiver r;
  Event::RegisterEventReceiver(&r);
  StartAndroid();
  EXPECT_NE(dynamic_cast<OstrelSdkAndroidImpl*>(SdkProvider::GetSdk()), nullptr);
  const auto calls = Calls();
  // Fatal because the comparison below builds a range of three elements, which would run past the
  // end of a shorter list.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
            (std::vector<std::string>{"init", "registerOstrelCallback", "getCrashReporterConfig"}));
  // A later use of the SDK must find it running. The counts of 1 below would become 2 if this call
  // initialised it again.
  OstrelSdk::ShowOstrelAccessButton();
  EXPECT_EQ(CountOf("init"), 1u);
  EXPECT_EQ(CountOf("registerOstrelCallback"), 1u);
  EXPECT_TRUE(EmulatedBridgeSdk::record().accessButtonShown);

  SdkWorker::Flush();  // the Java side has called back on its own thread
  EXPECT_TRUE(r.heard.empty()) << "events reach the game only from the frame step";
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  // Fatal because the lines below, down to the log check, read the first state.
  ASSERT_EQ(r.states.size(), 1u);
  EXPECT_EQ(r.states[0].currentProfile->playerId, "tester");
  EXPECT_EQ(r.states[0].currentProfile->locale, (OstrelSdk::Locale{"fr", "CA", ""}));

  // The crash reporter carries the service's guid once it has one, and nothing when it has none.
  auto* impl = static_cast<OstrelSdkAndroidImpl*>(SdkProvider::GetSdk());
  ASSERT_NE(OstrelSdkImpl::crashReporterClient, nullptr);
  // The address is put together from the host and a path that contains the project name given by
  // the emulated Java side.
  EXPECT_EQ(OstrelSdkImpl::crashReporterClient->configuration().submissionUrl,
            OstrelSdkImpl::crashReportSubmissionHost + "ostrel/emulated-project/json");
  // The report is prepared from the configuration as it is at that moment: clearing the guid below
  // changes the next report without a new client.
  EXPECT_EQ(OstrelSdkImpl::crashReporterClient->PrepareReport({})["ostrel.guid"], "guid-tester");
  impl->crashReporterConfig.guid.reset();
  // Without a guid the key is left out altogether, not sent with an empty value.
  EXPECT_EQ(OstrelSdkImpl::crashReporterClient->PrepareReport({}).count("ostrel.guid"), 0u);
  EXPECT_EQ(OstrelSdkImpl::crashReporterClient->PrepareReport({})["ostrel.native_sdk_version"], "emulated-1.0");
  // The player's access token must not turn up in a log message of any level.
  for (const std::string& line : log.Messages())
    EXPECT_EQ(line.find(r.states[0].currentProfile->ostrelAccessToken), std::string::npos) << line;
}

// Takes one slot through saving, reading, a conflict, a failed delete and a real one. The order is
// part of the test, since each step works on what the one before left in the store.
TEST_F(AndroidBridgeTest, TheCloudSaveGoesThroughTheJavaSideIntoTheStore) {
  StartAndroid();
  ASSERT_EQ(Await(CS::SaveSlot("save0", CS::SlotInfo(BytesOf("slot zero")))).status, Status::Ok);
  const CS::ReadSlotResult read = Await(CS::ReadSlot("save0"));
  ASSERT_EQ(read.status, Status::Ok);
  EXPECT_EQ(TextOf(read.slotInfo->data), "slot zero");
  EXPECT_EQ(Await(CS::GetSlotIds()).slotIds, std::vector<std::string>{"save0"});

  // Makes the store answer the next read with a conflict between the saved "slot zero" and this
  // remote copy.
  LocalCloudStore::Shared().ScriptConflict("save0", BytesOf("cloud copy"), "t9");
  const CS::ReadSlotResult conflict = Await(CS::ReadSlot("save0"));
  ASSERT_EQ(conflict.status, Status::SlotConflict);
  // In a conflict the slot itself carries no data. Both versions are in conflictResolution, and
  // the game has to choose one before it can read the slot normally again.
  EXPECT_FALSE(conflict.slotInfo->data);
  EXPECT_EQ(TextOf(conflict.conflictResolution->local.data), "slot zero");
  EXPECT_EQ(TextOf(conflict.conflictResolution->remote.data), "cloud copy");
  EXPECT_EQ(conflict.conflictResolution->remote.serverSyncTimestamp, "t9");
  EXPECT_EQ(Await(CS::ResolveConflict("save0", CS::CloudSaveResolution::KeepRemote)).status, Status::Ok);
  EXPECT_EQ(TextOf(Await(CS::ReadSlot("save0")).slotInfo->data), "cloud copy");

  // The failure covers one delete: the first call reports it with its text, and the same call
  // repeated goes through.
  LocalCloudStore::Shared().FailNext(LocalCloudStore::Operation::Delete, Status::ErrorNetwork, "offline");
  const CS::DeleteSlotResult failed = Await(CS::DeleteSlot("save0"));
  EXPECT_EQ(failed.status, Status::ErrorNetwork);
  EXPECT_EQ(failed.errorDescription, "offline");
  EXPECT_EQ(Await(CS::DeleteSlot("save0")).status, Status::Ok);
  // A deleted slot is unknown, which differs from a slot that exists without data.
  EXPECT_EQ(Await(CS::ReadSlot("save0")).status, Status::ErrorUnknownSlotId);
  // Save data crosses to the Java side as Base64, so the log is searched for that form as well as
  // for the plain text.
  for (const std::string& line : log.Messages()) {
    EXPECT_EQ(line.find("slot zero"), std::string::npos) << line;
    EXPECT_EQ(line.find(ToBase64(BytesOf("slot zero"))), std::string::npos) << line;
  }
}

TEST_F(AndroidBridgeTest, AchievementsStatsLeaderboardsAndIdentitiesAreRecordedAndRead) {
  StartAndroid();
  const UnlockAchievementResult unlock = Await(Achievements::UnlockAchievement("Collect_Home"));
  EXPECT_EQ(unlock.status, AchievementStatus::Ok);
  ASSERT_TRUE(unlock.achievement);
  EXPECT_FALSE(unlock.achievement->isLocked);
  const AchievementsResult list = Await(Achievements::GetAchievements());
  ASSERT_TRUE(list.achievements);
  ASSERT_EQ(list.achievements->size(), 1u);
  EXPECT_EQ((*list.achievements)[0].name, "Collect_Home");
  EXPECT_TRUE(EmulatedBridgeSdk::record().unlocked.at("Collect_Home"));

  // This call gives no result to wait for, yet its 3 must count: the next submit of 4 reports 4 as
  // submitted and 3 + 4 = 7 as the total.
  Stats::SubmitStat({"folds", 3});
  const Stats::SubmitStatResult now = Await(Stats::SubmitStatNow({"folds", 4}));
  EXPECT_EQ(now.status, Stats::StatsStatus::Ok);
  EXPECT_EQ(now.submittedStat->value(), 4);
  EXPECT_EQ(now.aggregatedStat->value(), 7);
  EXPECT_EQ(Await(Stats::GetAggregatedStat("folds")).aggregatedStat->value(), 7);
  EXPECT_EQ(EmulatedBridgeSdk::record().stats.at("folds"), 7);

  // The board has the name of the stat and its score is the stat's total of 7. With one player on
  // it, the count is 1 and the rank is 1, so ranks do not start at 0.
  const LeaderboardEntriesResult top = Await(Leaderboards::GetTopEntries("folds", 10));
  ASSERT_TRUE(top.page);
  ASSERT_EQ(top.page->leaderboardEntries.size(), 1u);
  EXPECT_EQ(top.page->leaderboardEntries[0].score, 7);
  EXPECT_EQ(top.page->leaderboardEntries[0].playerIdentity.playerId, "tester");
  EXPECT_EQ(Await(Leaderboards::GetLeaderboardInfo("folds")).leaderboardInfo->count, 1);
  EXPECT_EQ(Await(Leaderboards::GetCurrentPlayerEntry("folds")).entry->rank, 1);
  EXPECT_EQ(Await(Leaderboards::GetTopEntries("nothing", 10)).status, LeaderboardStatus::ErrorEntryNotFound);

  EXPECT_EQ(OstrelPlayerIdentity::GetCurrentPlayer()->playerId, "tester");
  // Each id gets its own status inside the result, so an unknown player does not make the whole
  // request fail.
  const GetPlayerIdentitiesResult ids = Await(OstrelPlayerIdentity::GetPlayerIdentities({"tester", "notfound"}));
  ASSERT_TRUE(ids.identities);
  EXPECT_EQ(ids.identities->at("tester").playerIdentity->playerId, "tester");
  EXPECT_EQ(ids.identities->at("notfound").status, PlayerIdentityStatus::NotFound);
  EXPECT_FALSE(ids.identities->at("notfound").playerIdentity);
}

// Reporting the language does nothing until a player is signed in, and the sign-in arrives with
// the dispatch. That is why the first report leaves the record empty and those in the loop fill
// it.
TEST_F(AndroidBridgeTest, TheHelperSignsInThroughTheBridgeAndReportsTheGamesLanguage) {
  StartAndroid();
  OstrelHelper* helper = OstrelHelper::Instance();
  ASSERT_TRUE(helper->IsReady());
  OstrelHelper::ReportLanguageChange();
  EXPECT_EQ(EmulatedBridgeSdk::record().locale, "") << "nobody is signed in yet";
  DispatchEvents();
  EXPECT_EQ(helper->CurrentPlayerID(), "tester");
  struct Case {
    const char* code;
    const char* reported;
  };
  // The language part is reported, followed by two dashes, and the region is dropped: zh-CN
  // becomes zh--. A dash at the front is skipped, so -pt-BR gives pt-- and not an empty language.
  for (const Case& c : {Case{"zh-CN", "zh--"}, Case{"en", "en--"}, Case{"-pt-BR", "pt--"}}) {
    engine::LocalizationService::SetCurrentLanguageCode(c.code);
    OstrelHelper::ReportLanguageChange();
    EXPECT_EQ(EmulatedBridgeSdk::record().locale, c.reported) << c.code;
  }
}

// A Java side of the test's own: each call answers with the object the test gives it.
class ScriptedBridgeTest : public AndroidBridgeTest {
 protected:
  void SetUp() override {
    AndroidBridgeTest::SetUp();
    StartAndroid();
    // The Java object exists once StartAndroid has run. Both casts are unchecked and rely on the
    // emulated side being a JavaRecord.
    auto* impl = static_cast<OstrelSdkAndroidImpl*>(SdkProvider::GetSdk());
    sdk = std::static_pointer_cast<JavaRecord>(impl->otgSdk());
  }
  // `method`'s callback (its argument at `callbackAt`) is called with `answer`, at once.
  void AnswerWith(const std::string& method, size_t callbackAt, JavaArgs answer,
                  const char* callbackMethod = "onResult") {
    // The lambda outlives this function, so it holds copies of the position and the answer. The
    // callback's name is copied as a pointer, so pass a literal. Defining a method again replaces
    // its earlier answer.
    sdk->Def(method, [this, callbackAt, answer, callbackMethod](const JavaArgs& args) {
      // Stored before the callback runs, and at() throws if the bridge passed fewer arguments than
      // expected.
      lastArgs = args;
      args.at(callbackAt).AsObject()->Call(callbackMethod, answer);
      return JavaValue();
    });
  }
  std::shared_ptr<JavaRecord> sdk;
  // Overwritten by each call to a method set up with AnswerWith, so check it before the next such
  // call.
  JavaArgs lastArgs;
};

// Feeds hand-made answers to the bridge and checks what the reading makes of absent, partial and
// wrongly typed fields. An absent optional part leaves the status as it is, while an answer that
// cannot be read turns into ErrorUnknown.
TEST_F(ScriptedBridgeTest, AnswersAreReadByTheirRules) {
  // Entries with Ok but no end cursor: no page. An entry handle "" is no handle.
  auto entry = NewJavaRecord("Entry");
  // The explicit widths stand for Java's int and long, which the reader keeps apart from other
  // types.
  entry->Set("position", int32_t(2)).Set("rank", int32_t(3)).Set("score", int64_t(9)).Set("playerId", "p");
  entry->Set("handle", "");
  auto noEnd = NewJavaRecord("Entries");
  noEnd->Set("status", int32_t(0)).Set("startCursor", "s").Set("endCursor", JavaValue()).Set("hasMoreAfterEnd", true);
  noEnd->Set("hasMoreBeforeStart", false).Set("entries", NewJavaList({JavaRef(entry), JavaValue()}));
  // The callback is the fifth argument, after the board, the cursor, the count and the direction.
  AnswerWith("getMoreEntries", 4, {JavaRef(noEnd)});
  const LeaderboardEntriesResult more = Await(Leaderboards::GetMoreEntries("b", 5, "cur", FetchDirection::After));
  EXPECT_EQ(more.status, LeaderboardStatus::Ok);
  EXPECT_FALSE(more.page);
  EXPECT_EQ(lastArgs.at(1).AsString(), "cur") << "the cursor goes before the count";
  EXPECT_EQ(lastArgs.at(2).AsInt(), 5);
  EXPECT_EQ(lastArgs.at(3).AsInt(), 1) << "After";

  // The answer holds a reference to this record, so changing it here changes what the next call
  // receives, without a new AnswerWith.
  noEnd->Set("endCursor", "e");
  const LeaderboardEntriesResult page = Await(Leaderboards::GetMoreEntries("b", 5, "cur", FetchDirection::Before));
  ASSERT_TRUE(page.page);
  ASSERT_EQ(page.page->leaderboardEntries.size(), 1u) << "an absent element is skipped";
  EXPECT_EQ(page.page->leaderboardEntries[0].playerIdentity.playerId, "p");
  EXPECT_FALSE(page.page->leaderboardEntries[0].playerIdentity.handle);

  // A failed submit still carries the submitted stat, and no aggregate.
  auto stat = NewJavaRecord("Stat");
  stat->Set("status", int32_t(1003)).Set("statName", "s").Set("submittedStatValue", int64_t(5));
  AnswerWith("submitStatNow", 2, {JavaRef(stat)});
  const Stats::SubmitStatResult submit = Await(Stats::SubmitStatNow({"s", 5}));
  // A failing status comes through with its number unchanged.
  EXPECT_EQ(int32_t(submit.status), 1003);
  EXPECT_EQ(submit.submittedStat->value(), 5);
  EXPECT_FALSE(submit.aggregatedStat);

  // A read whose answer has no remote version: a slot without data.
  auto noRemote = NewJavaRecord("CloudSaveResult");
  noRemote->Set("status", int32_t(0))
      .Set("description", JavaValue())
      .Set("local", JavaValue())
      .Set("remote", JavaValue());
  AnswerWith("readSlot", 1, {JavaRef(noRemote)});
  const CS::ReadSlotResult read = Await(CS::ReadSlot("save0"));
  EXPECT_EQ(read.status, Status::Ok);
  // The slot is there although it is empty, so the caller can tell "nothing stored" from a failed
  // read.
  ASSERT_TRUE(read.slotInfo);
  EXPECT_FALSE(read.slotInfo->data);
  EXPECT_FALSE(read.slotInfo->serverSyncTimestamp);

  // No data saved is no Base64 text; the resolution goes as its number.
  AnswerWith("saveSlot", 2, {JavaRef(noRemote)});
  // The same record serves as the answer for saving and resolving, as its status of 0 reads as Ok
  // there too. The missing data is checked to arrive as a Java null, not as an empty string.
  EXPECT_EQ(Await(CS::SaveSlot("save0", CS::SlotInfo())).status, Status::Ok);
  EXPECT_TRUE(lastArgs.at(1).IsNull());
  AnswerWith("resolveConflict", 2, {JavaRef(noRemote)});
  Await(CS::ResolveConflict("save0", CS::CloudSaveResolution::KeepRemote));
  EXPECT_EQ(lastArgs.at(1).AsInt(), 1);

  // Answers that cannot be read, or that are missing, still complete: as ErrorUnknown.
  auto badData = NewJavaRecord("CloudSaveResult");
  auto version = NewJavaRecord("Version");
  // The '*' is not in the Base64 alphabet, so decoding fails and the read ends in ErrorUnknown
  // although the answer's own status is 0.
  version->Set("serverTimestamp", "t").Set("data", "not*base64");
  badData->Set("status", int32_t(0))
      .Set("description", JavaValue())
      .Set("local", JavaValue())
      .Set("remote", JavaRef(version));
  AnswerWith("readSlot", 1, {JavaRef(badData)});
  EXPECT_EQ(Await(CS::ReadSlot("save0")).status, Status::ErrorUnknown);
  // The callback is called, but with null in place of a result.
  AnswerWith("deleteSlot", 1, {JavaValue()});
  EXPECT_EQ(Await(CS::DeleteSlot("save0")).status, Status::ErrorUnknown);
  auto wrongType = NewJavaRecord("Achievements");
  // A text where an int is expected. The failure has to be caught on the way, or the task would
  // stay open and its caller would wait for good.
  wrongType->Set("status", "Ok");
  AnswerWith("getAchievements", 0, {JavaRef(wrongType)});
  EXPECT_EQ(Await(Achievements::GetAchievements()).status, AchievementStatus::ErrorUnknown);

  // Identities: one entry per element, the NotFound one without an identity.
  auto identity = [](const char* id, int32_t status) {
    auto i = NewJavaRecord("Identity");
    i->Set("status", status).Set("playerId", id).Set("handle", "h");
    return JavaValue(JavaRef(i));
  };
  auto identities = NewJavaRecord("Identities");
  identities->Set("status", int32_t(0)).Set("description", "d");
  identities->Set("playerIdentities", NewJavaList({identity("a", 0), identity("b", 1), identity("c", 0)}));
  // This method's callback has a name of its own, so the default onResult would not reach it.
  AnswerWith("getPlayerIdentities", 1, {JavaRef(identities)}, "onGetPlayerIdentities");
  const GetPlayerIdentitiesResult ids = Await(OstrelPlayerIdentity::GetPlayerIdentities({"a", "b", "c"}));
  ASSERT_TRUE(ids.identities);
  EXPECT_EQ(ids.identities->size(), 3u);
  EXPECT_FALSE(ids.identities->at("b").playerIdentity);
  EXPECT_EQ(ids.identities->at("c").playerIdentity->handle, "h");
  EXPECT_EQ(lastArgs.at(0).AsStrings(), (JavaValue::Strings{"a", "b", "c"}));
}

// Starts two calls that get no answer, moves the watchdog's time on by an hour, then delivers one
// of the answers after all. Each task must complete once, with its time-out status.
TEST_F(ScriptedBridgeTest, ACallbackThatNeverComesCompletesAsTimedOutAndALateAnswerIsDropped) {
  // Keeps the Java callback alive after the call returns, so the test can answer through it later.
  JavaRef held;
  sdk->Def("saveSlot", [&held](const JavaArgs& args) {
    held = args.at(2).AsObject();
    return JavaValue();
  });
  // Takes the call and drops its callback, so no answer can ever come.
  sdk->Def("getAchievements", [](const JavaArgs&) { return JavaValue(); });
  engine::Task<CS::SaveSlotResult> save = CS::SaveSlot("save0", CS::SlotInfo(BytesOf("x")));
  engine::Task<AchievementsResult> achievements = Achievements::GetAchievements();
  EXPECT_EQ(SdkCallbackWatchdog::ExpireOverdue(), 0u) << "not yet";
  EXPECT_FALSE(save.IsDone());

  // The time is passed in, so nothing has to wait. The result is the number of calls expired: the
  // save and the achievements.
  EXPECT_EQ(SdkCallbackWatchdog::ExpireOverdue(SdkCallbackWatchdog::Clock::now() + std::chrono::hours(1)), 2u);
  ASSERT_TRUE(save.IsDone());
  // The families report a time-out differently: the cloud save as ErrorNetwork, the achievements
  // as ErrorTimedOut.
  EXPECT_EQ(save.Result().status, Status::ErrorNetwork);
  EXPECT_EQ(achievements.Result().status, AchievementStatus::ErrorTimedOut);
  // The searched text stops before the duration, so the check does not depend on the length of the
  // limit.
  EXPECT_TRUE(log.Contains("No answer to SaveSlot save0 within", engine::LogLevel::Warning));

  auto ok = NewJavaRecord("CloudSaveResult");
  ok->Set("status", int32_t(0)).Set("description", JavaValue()).Set("local", JavaValue()).Set("remote", JavaValue());
  ASSERT_NE(held, nullptr);
  // The late answer says Ok, but the task already has its result. It must be dropped quietly, as
  // an exception here would go back into the Java caller.
  EXPECT_NO_THROW(held->Call("onResult", {JavaRef(ok)}));
  EXPECT_EQ(save.Result().status, Status::ErrorNetwork) << "completed once";
  EXPECT_TRUE(log.Contains("SaveSlot save0: answer after the time-out dropped", engine::LogLevel::Warning));
  EXPECT_EQ(SdkCallbackWatchdog::PendingCount(), 0u);
}

// Broken text must surface as a JavaError at the call, and the callback must still accept a good
// event afterwards.
TEST_F(ScriptedBridgeTest, AnEventTextThatIsNoJsonIsReportedBackToTheJavaSide) {
  OstrelAndroidCallback callback;
  EXPECT_THROW(callback.Call("onOtEvent", {"{broken"}), JavaError);
  EXPECT_NO_THROW(callback.Call("onOtEvent", {R"({"eventId":"onOstrelUiVisible"})"}));
  // Registered after the event came in: events wait in the queue until the dispatch, so this
  // receiver still hears it. The test counts one kind of event because the start-up in SetUp can
  // leave others in the queue.
  RecordingReceiver r;
  Event::RegisterEventReceiver(&r);
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  EXPECT_EQ(std::count(r.heard.begin(), r.heard.end(), "visible"), 1);
}

TEST(Base64, RoundTripsAndRefusesWhatIsNotBase64) {
  // Lengths from 0 to 4 cover all three amounts of padding. The last text is given its length
  // because it begins with a zero byte, where a plain literal would end.
  for (const std::string& text : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)}) {
    const auto bytes = BytesOf(text);
    EXPECT_EQ(FromBase64(ToBase64(bytes)), bytes) << text;
  }
  // Two bytes are 16 bits, which fill three characters of 6 bits with two zero bits added; one '='
  // completes the group of four.
  EXPECT_EQ(ToBase64(BytesOf("ab")), "YWI=");
  // Decoding is strict. These are missing padding, padding in the middle, a space, characters
  // outside the alphabet, and more data after the padding.
  for (const char* bad : {"YWI", "Y=WI", "YW I", "****", "YWI=YWI="}) EXPECT_FALSE(FromBase64(bad)) << bad;
}

}  // namespace
