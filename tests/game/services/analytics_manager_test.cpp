// The analytics manager: each event's name and typed parameters, the text form and its parsing,
// the client's JSON lines in the per-user data folder, the achievement hooks, and the review
// prompt and the start-up order as the shipped game binds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/services/achievement_granter.h"
#include "game/services/analytics_manager.h"
#include "game/services/ostrel_helper.h"
#include "game/services/review_prompt.h"
#include "game/services/sdk/sdk_events.h"
#include "game/services/sdk/sdk_provider.h"
#include "tests/game/levels/flow_test_bed.h"
#include "tests/game/services/analytics_test_support.h"
#include "tests/game/services/sdk_test_support.h"
#include "tests/support/game_test.h"
#include "tests/support/test_access.h"

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;  // key, type

// Reads the client's file from the start at each call. A file that is not there gives an empty
// list, and a line that is no valid JSON throws out of parse and fails the test.
std::vector<nlohmann::json> ReadLines() {
  std::vector<nlohmann::json> lines;
  std::ifstream in(AnalyticsClient::FilePath());
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Calls each push method of the table once on a single manager and compares the name, the keys and
// the type names of the event it recorded. The events pile up in table order, and the checks after
// the loop rely on that for their indexes.
TEST(AnalyticsEventTest, EachEventHasItsNameAndParametersInOrder) {
  AnalyticsManager analytics;
  struct Case {
    std::function<void()> push;
    const char* name;
    // Compared as a whole vector, so a parameter that is moved, renamed or given another type
    // fails the case.
    Keys keys;
  };
  const LevelEnum w = LevelEnum::Cathedral;
  const Case cases[] = {
      {[&] { analytics.PushTutorialCompleteEvent(w, "Fold"); },
       "tutorialComplete",
       {{"levelName", "LevelEnum"}, {"tutorialName", "String"}}},
      {[&] { analytics.PushLoadLevelEvent(w, "A", true); },
       "loadLevel",
       {{"levelName", "LevelEnum"}, {"checkpointName", "String"}, {"firstTime", "Boolean"}}},
      {[&] { analytics.PushSectionCompletedEvent(w, "A", 1, 2, 3, 4, 5); },
       "sectionCompleted",
       {{"levelName", "LevelEnum"},
        {"checkpointName", "String"},
        {"foldCount", "Int32"},
        {"reverseCount", "Int32"},
        {"hintUsed", "Int32"},
        {"timeInCheckpoint", "Int32"},
        {"averageFrameRate", "Int32"}}},
      {[&] { analytics.PushReachedCheckpointEvent(w, "A", 9); },
       "reachedCheckpoint",
       {{"levelName", "LevelEnum"}, {"checkpointName", "String"}, {"playTime", "Int32"}}},
      {[&] { analytics.PushBacktrackingEvent(w, "A", "B", 9); },
       "backtrackCheckpoint",
       {{"levelName", "LevelEnum"},
        {"checkpointName", "String"},
        {"prevCheckpointName", "String"},
        {"playTime", "Int32"}}},
      {[&] { analytics.PushLevelCompleteEvent(w, 9); },
       "levelComplete",
       {{"levelName", "LevelEnum"}, {"playTime", "Int32"}}},
      {[&] { analytics.PushOrigamiCollectedEvent(w, "g", 0.5f, 0.25f, 9); },
       "origamiCollected",
       {{"levelName", "LevelEnum"},
        {"collectableGUID", "String"},
        {"collectableLevelProgress", "Single"},
        {"collectableGlobalProgress", "Single"},
        {"playTime", "Int32"}}},
      {[&] { analytics.PushAllLevelOrigamiCollectedEvent(w, "g", 0.25f, 9); },
       "allLevelOrigamiCollected",
       {{"levelName", "LevelEnum"},
        {"collectableGUID", "String"},
        {"collectableGlobalProgress", "Single"},
        {"playTime", "Int32"}}},
      {[&] { analytics.PushAllOrigamiCollectedEvent(w, "g", 9); },
       "allOrigamiCollected",
       {{"levelName", "LevelEnum"}, {"collectableGUID", "String"}, {"playTime", "Int32"}}},
      {[&] { analytics.PushExitGameEvent(w, 9); }, "exitGame", {{"levelName", "LevelEnum"}, {"playTime", "Int32"}}},
      {[&] { analytics.PushRestartLevelEvent(w, 9); },
       "restartLevel",
       {{"levelName", "LevelEnum"}, {"playTime", "Int32"}}},
      {[&] { analytics.PushGameCompleteEvent(9); }, "gameCompleted", {{"playTime", "Int32"}}},
      {[&] { analytics.PushCompletePaperTimelineEventEvent("S*E", 9, 2); },
       "paperTimelineEvent",
       {{"paperEventName", "String"}, {"playTime", "Int32"}, {"foldCount", "Int32"}}},
      {[&] { analytics.PushInterfaceSettingsEvent(1, 2, 3, 0, 1, true); },
       "interfaceSettings",
       {{"menuFontSize", "Int32"},
        {"gameFontSize", "Int32"},
        {"subtitleFontSize", "Int32"},
        {"cursorMode", "Int32"},
        {"cursorSize", "Int32"},
        {"subtitles", "Boolean"}}},
      {[&] {
         // The values just alternate; the loop compares keys and types, not what the flags hold.
         analytics.PushAccessibilitySettingsEvent(true, false, true, false, true, false, true, false, true, false);
       },
       "accessibilitySettings",
       {{"cameraRotationEnabled", "Boolean"},
        {"reducedMotion", "Boolean"},
        {"reducedCameraMotion", "Boolean"},
        {"showGrid", "Boolean"},
        {"highContrast", "Boolean"},
        {"vibration", "Boolean"},
        {"textAnimation", "Boolean"},
        {"reducedFlashing", "Boolean"},
        {"cameraShake", "Boolean"},
        {"hintsAlwaysAvailable", "Boolean"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = analytics.gameEvents().size();
    c.push();
    // Fatal on purpose: back() below must not run on an empty list, nor look at the event of an
    // earlier case.
    ASSERT_EQ(analytics.gameEvents().size(), before + 1);
    const GameEvent& e = analytics.gameEvents().back();
    EXPECT_EQ(e.eventName(), c.name);
    Keys keys;
    for (const GameEventParameter& p : e.parameters()) keys.emplace_back(p.key, p.type);
    EXPECT_EQ(keys, c.keys);
  }
  // One event for each of the 15 cases, none of them pushing a second one.
  EXPECT_EQ(analytics.gameEvents().size(), 15u);
  // A reference into the manager's own list, so no further event may be pushed while it is in use.
  const GameEventParameter& world = analytics.gameEvents()[0].parameters()[0];
  EXPECT_EQ(world.stringValue, "Cathedral");
  // The parameter carries the enum value beside its text, and std::get throws if the value was
  // stored as another type.
  EXPECT_EQ(std::get<LevelEnum>(world.valueObject), LevelEnum::Cathedral);
  // Index 6 is the seventh case. The text form is the name, an '@', then key:value pairs joined by
  // commas. 0.5 and 0.25 are exact in binary, so their text does not depend on rounding.
  EXPECT_EQ(analytics.gameEvents()[6].ToString(),
            "origamiCollected@levelName:Cathedral,collectableGUID:g,collectableLevelProgress:0.5,"
            "collectableGlobalProgress:0.25,playTime:9");
}

// Parse gives the event, or nothing together with a reason in its second argument. The text is cut
// at '@', then at commas, then at the first colon of each piece.
TEST(AnalyticsEventTest, TheTextFormParsesBackOrFailsWithItsReason) {
  std::string error;
  // The piece "time:12:30:05" is cut at its first colon: the key is "time" and the rest, colons
  // included, is the value.
  const std::optional<GameEvent> colon = GameEvent::Parse("e@time:12:30:05,b:2", error);
  ASSERT_TRUE(colon) << error;
  ASSERT_EQ(colon->parameters().size(), 2u);
  EXPECT_EQ(colon->eventName(), "e");
  EXPECT_EQ(colon->parameters()[0].key, "time");
  EXPECT_EQ(colon->parameters()[0].stringValue, "12:30:05") << "the whole remainder is the value";
  // The text form holds no type names, so a value read back from it is a String.
  EXPECT_EQ(colon->parameters()[0].type, "String");
  // The '@' is written even when no parameters follow. Parse does not take this text back, as the
  // "gameCompleted@" case below shows.
  EXPECT_EQ(GameEvent("gameCompleted", {}).ToString(), "gameCompleted@");

  // ToString does not escape the comma, so the text is "e@name:a,b". Parse then sees the two
  // pieces "name:a" and "b", and the second has no colon.
  const GameEvent comma("e", {{"name", std::string("a,b")}});
  struct Case {
    std::string text;
    std::string message;
  };
  // The messages are compared in full. An empty piece is refused wherever it stands, between two
  // commas or after the last one, and the braces in "{0}" must come through as plain text, not as
  // a placeholder for formatting.
  const Case failures[] = {
      {"", "GameEvent elementsString cannot be null or empty"},
      {"noParameters", "GameEvent 'noParameters' has no '@' before its parameters"},
      {"gameCompleted@", "GameEventParameter combined cannot be null or empty"},
      {"e@a:1,,b:2", "GameEventParameter combined cannot be null or empty"},
      {"e@a:1,", "GameEventParameter combined cannot be null or empty"},
      {"e@novalue", "GameEventParameter 'novalue' does not have the correct format \"key:name\""},
      {"e@{0}", "GameEventParameter '{0}' does not have the correct format \"key:name\""},
      {comma.ToString(), "GameEventParameter 'b' does not have the correct format \"key:name\""},  // ',' is lost
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.text);
    // The string is shared by all cases, so it is emptied to keep the message of the case before
    // from passing for this one.
    error.clear();
    EXPECT_FALSE(GameEvent::Parse(c.text, error));
    EXPECT_EQ(error, c.message);
  }
}

TEST(AnalyticsEventTest, ATextThatDoesNotParseIsLoggedAndNotRecorded) {
  // Set up before the manager so that the capture sees whatever the manager logs.
  engine::LogCapture log;
  AnalyticsManager analytics;
  EXPECT_TRUE(analytics.RecordEvent("custom@level:Cave,score:3"));
  ASSERT_EQ(analytics.gameEvents().size(), 1u);
  EXPECT_EQ(analytics.gameEvents().back().ToString(), "custom@level:Cave,score:3");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  // The first parameter is well formed and the second is not; the event is refused as a whole, not
  // recorded with the part that could be read.
  EXPECT_FALSE(analytics.RecordEvent("custom@level:Cave,score"));
  EXPECT_EQ(analytics.gameEvents().size(), 1u) << "nothing kept of the bad text";
  EXPECT_EQ(log.Messages(engine::LogLevel::Error),
            std::vector<std::string>{"GameEventParameter 'score' does not have the correct format \"key:name\""});
}

// The achievement names follow regions and differ from the enum in places: Village gives Home,
// Treetops gives Forest and Cathedral gives Temple. Other and Endgame have no region, so the bare
// prefix remains.
TEST(AchievementTest, OrigamiAchievementsAreNamedByTheWorldsRegion) {
  const std::pair<LevelEnum, const char*> cases[] = {
      {LevelEnum::Village, "Collect_Home"},     {LevelEnum::Cave, "Collect_Cave"},
      {LevelEnum::Swamp, "Collect_Swamp"},      {LevelEnum::Treetops, "Collect_Forest"},
      {LevelEnum::Autumn, "Collect_Autumn"},    {LevelEnum::Ruins, "Collect_Ruins"},
      {LevelEnum::Cathedral, "Collect_Temple"}, {LevelEnum::Ocean, "Collect_Ocean"},
      {LevelEnum::City, "Collect_City"},        {LevelEnum::Other, "Collect_"},
      {LevelEnum::Endgame, "Collect_"},
  };
  for (const auto& [level, name] : cases) EXPECT_EQ(AnalyticsManager::OrigamiAchievementName(level), name);

  engine::LogCapture log;
  AnalyticsManager analytics;
  // The level is turned into a name by the same mapping as above, so Treetops has to show up in
  // the log as Collect_Forest.
  analytics.UnlockOrigamiAchievement(LevelEnum::Treetops);
  EXPECT_TRUE(log.Contains("Achievement Grant: Collect_Forest"));
  EXPECT_TRUE(analytics.ProgressAchievement("Steps", 3));
  EXPECT_TRUE(log.Contains("Achievement Progress: Steps: 3"));
}

// --- through the shipped game's own managers ------------------------------------------------------

class AnalyticsFlowTest : public FlowTestBed {
 protected:
  // The review service keeps its request list and its failLaunch switch in static state. It is
  // reset before and after each test, so a forced failure or an old request cannot reach the next
  // one.
  void SetUp() override {
    FlowTestBed::SetUp();
    StoreReviewService::Reset();
  }
  void TearDown() override {
    FlowTestBed::TearDown();
    StoreReviewService::Reset();
  }
};

// Enters a level, pushes one event with known values and reads the file back, then drives the
// achievement component that sits between scene objects and the manager.
TEST_F(AnalyticsFlowTest, TheClientWritesEachEventAsOneJsonLineAndTheAchievementHooksReachTheManager) {
  StartFlows();
  Frame(2);  // the queued start of the client
  ASSERT_TRUE(analytics().clientStarted());
  ASSERT_TRUE(Enter("Alpha"));
  analytics().PushOrigamiCollectedEvent(LevelEnum::Village, "guid-1", 0.5f, 1.0f, 7);

  // No frame passes between the push and this read, so the line has to be in the file by the time
  // the push returns.
  const auto lines = ReadLines();
  ASSERT_GE(lines.size(), 2u) << "the level's own events went first";
  const nlohmann::json& last = lines.back();
  EXPECT_EQ(last["event"], "origamiCollected");
  EXPECT_EQ(last["params"]["levelName"], "Village");
  // Numbers are written as JSON numbers, not as the text that stringValue holds.
  EXPECT_EQ(last["params"]["collectableLevelProgress"], 0.5);
  EXPECT_EQ(last["params"]["playTime"], 7);
  // A JSON object of this library sorts its keys, so the order of the parameters would be lost in
  // "params"; the separate array keeps it.
  EXPECT_EQ(last["order"], (nlohmann::json{"levelName", "collectableGUID", "collectableLevelProgress",
                                           "collectableGlobalProgress", "playTime"}));
  EXPECT_EQ(last["session"], analytics().client().sessionID());
  EXPECT_EQ(lines.front()["event"], "loadLevel") << "what the level pushed through its bound interface";
  EXPECT_TRUE(std::filesystem::path(AnalyticsClient::FilePath())
                  .string()
                  .starts_with(engine::Application::persistentDataPath()));
  // A bare name without '@' fails in Parse, so neither the list nor the file gets an entry.
  EXPECT_FALSE(analytics().RecordEvent("origamiCollected"));
  EXPECT_EQ(ReadLines().size(), lines.size()) << "a text that does not parse is not sent";
  EXPECT_TRUE(log.Contains("GameEvent 'origamiCollected' has no '@' before its parameters", engine::LogLevel::Error));

  auto* granter = engine::GameObject::Create("Granter")->AddComponent<AchievementGranter>();
  // Without a target the call does nothing but must not fail.
  granter->ProgressTargetAchievement(2);
  EXPECT_FALSE(log.Contains("Achievement Progress")) << "no target yet";
  granter->SetTargetAchievement("Walker");
  // Once a target is set, the progress goes to it and the name passed here is not used: the log
  // says Walker, not Ignored.
  granter->ProgressAchievementByOne("Ignored");
  EXPECT_TRUE(log.Contains("Achievement Progress: Walker: 1"));
  // Unlocking goes by the name given, whatever the target is.
  granter->UnlockAchievement("Collect_All");
  EXPECT_TRUE(log.Contains("Achievement Grant: Collect_All"));
}

// The component asks for the review info at its start, waits after the village is completed, and
// shows the prompt once the next change of level has run. The static request list records what
// reached the store service and in which order.
TEST_F(AnalyticsFlowTest, AFinishedVillageAsksForAReviewOnlyAfterTheNextTransition) {
  StartFlows();
  ASSERT_TRUE(Enter("Alpha"));
  // Placed in the persistent scene so that the component outlives the change from Alpha to Beta;
  // it has to be there still when the transition ends.
  engine::GameObject* object = engine::GameObject::Create("Rating", engine::World::Get().persistentScene());
  AppRating* rating = object->AddComponent<AppRating>();
  // The component needs a frame to register itself as the instance and to send its first request.
  Frame();
  ASSERT_EQ(AppRating::Instance(), rating);
  EXPECT_EQ(StoreReviewService::requests, (std::vector<std::string>{"requestReviewInfo"}));

  // The cave comes first to show that completing another level starts no wait; a wait from it
  // would appear as a second prompt below.
  analytics().PushLevelCompleteEvent(LevelEnum::Cave, 5);
  analytics().PushLevelCompleteEvent(LevelEnum::Village, 5);
  Frame(3);
  EXPECT_FALSE(log.Contains("Rate and review prompt")) << "not at the moment of completion";

  ASSERT_TRUE(Enter("Beta"));
  Frame(3);
  // Counted by hand because Contains cannot tell one prompt from two.
  size_t prompts = 0;
  for (const std::string& m : log.Messages())
    if (m.find("Rate and review prompt") != std::string::npos) ++prompts;
  EXPECT_EQ(prompts, 1u) << "one wait for the village; none for the cave";
  EXPECT_EQ(StoreReviewService::requests, (std::vector<std::string>{"requestReviewInfo", "launchReviewFlow 1"}))
      << "the info asked for at start is used without a new request";

  // The next launch asks again, forced; a failing launch opens the store page.
  StoreReviewService::failLaunch = true;
  // Both steps are called directly, so no further level change is needed. The info from the start
  // went into the first launch, which is why a new request comes before the second one.
  rating->TransitionOutEnded();
  rating->RateAndReview();
  Frame(3);
  EXPECT_EQ(
      StoreReviewService::requests,
      (std::vector<std::string>{"requestReviewInfo", "launchReviewFlow 1", "requestReviewInfo", "launchReviewFlow 2",
                                std::string("openURL ") + AppRating::kStorePage + AppRating::kApplicationId}));
}

// The start-up order: begun first, the analytics manager receives the SDK's events (and takes its
// user id from a sign-in it sees) until the SDK is ready; then the account helper alone receives them.
TEST_F(AnalyticsFlowTest, TheAnalyticsManagerReceivesTheSdksEventsUntilTheHelperIsReady) {
  // Any SDK and queued events from before are dropped before the flows start, since the test is
  // about who receives events during start-up.
  TestAccess::ResetOstrelSdk();
  OstrelEventSenderImpl::Reset();
  ::setenv("PF_PLAYER_ID", "early-player", 1);  // the local profile, should the layer sign it in too
  StartFlows();
  // Starting the flows does not start the SDK, so the sign-in further down is the one the test
  // posts.
  ASSERT_FALSE(OstrelSdk::IsInitialized());
  // The cast gives the address of the receiver part of the manager, which can differ from that of
  // the whole object when a class has several bases.
  EXPECT_EQ(OstrelEventSenderImpl::receiver(), static_cast<Event::OstrelEventReceiver*>(&analytics()));
  Frame();
  EXPECT_TRUE(analytics().clientStarted());
  EXPECT_EQ(analytics().client().userID(), "") << "no player known yet";

  // The sign-in reaches the manager, which keeps the id and hands it to its client. This works
  // before the SDK is initialised because the events go through the sender alone.
  PostUserState("early-player");
  EXPECT_EQ(analytics().GetUserID(), "early-player");
  EXPECT_EQ(analytics().client().userID(), "early-player") << "the client restarted with it";

  // With the SDK up, the helper becomes ready within a frame and takes the manager's place. The
  // sender is checked for one receiver, so from here on the manager no longer gets the events.
  SdkProvider::GetSdk();
  OstrelHelper* helper = OstrelHelper::Instance();
  Frame();
  ASSERT_TRUE(helper->IsReady());
  EXPECT_EQ(OstrelEventSenderImpl::receiver(), static_cast<Event::OstrelEventReceiver*>(helper));
  TestAccess::ResetOstrelSdk();
  ::unsetenv("PF_PLAYER_ID");
}

}  // namespace
