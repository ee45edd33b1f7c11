// In-game event records as JSON (parsed back, in declaration order, every escape JSON needs) and
// the deep-link handler's check of the addresses it takes.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/services/deep_link_handler.h"
#include "game/services/in_game_events.h"

namespace {

// ordered_json keeps members in the order they stand in the text, so the returned list shows the
// order in which a record wrote them. A plain nlohmann::json would sort them by name and hide a
// wrong order.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

TEST(InGameEventTest, RecordsGiveTheirNameAndMembersInDeclarationOrder) {
  struct Case {
    std::shared_ptr<InGameEvent> record;
    const char* name;
    std::vector<std::string> keys;
  };
  // The two step records differ in their description: an empty one leaves "stepDesc" out of the
  // object altogether instead of writing an empty string. Records without members expect an empty
  // key list, which stands for "{}".
  const Case cases[] = {
      {std::make_shared<NewGameStart>(), "game.inGame.NewGameStart", {}},
      {std::make_shared<FirstTimeUserExperienceStart>(), "game.inGame.FTUEStart", {}},
      {std::make_shared<FirstTimeUserExperienceStepComplete>(1, "TestStep", "This is just a Test step."),
       "game.inGame.FTUEStepComplete",
       {"stepNumber", "stepName", "stepDesc"}},
      {std::make_shared<FirstTimeUserExperienceStepComplete>(2, "TestStep", ""),
       "game.inGame.FTUEStepComplete",
       {"stepNumber", "stepName"}},
      {std::make_shared<FirstTimeUserExperienceComplete>(), "game.inGame.FTUEComplete", {}},
      {std::make_shared<ProgressCheckpointComplete>(1, "TestCheckpoint", "TEST", "A Test checkpoint"),
       "game.inGame.ProgressCheckpointComplete",
       {"checkpointNumber", "checkpointName", "checkpointType", "checkpointDesc"}},
      {std::make_shared<GameComplete>(), "game.inGame.GameComplete", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.record->name, c.name);
    const std::string text = c.record->ToJson();
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception, so the assertion below can print the text that failed to parse.
    const auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << text;
    EXPECT_EQ(Keys(parsed), c.keys);
  }
  // These compare the exact text, which parsing cannot pin down: no spaces, quoted strings, and 1
  // written without a decimal point while 2.5 keeps its fraction. The last record is made without
  // a description and so has two members only.
  EXPECT_EQ(NewGameStart().ToJson(), "{}");
  EXPECT_EQ(ProgressCheckpointComplete(1, "TestCheckpoint", "TEST", "A Test checkpoint").ToJson(),
            R"({"checkpointNumber":1,"checkpointName":"TestCheckpoint","checkpointType":"TEST",)"
            R"("checkpointDesc":"A Test checkpoint"})");
  EXPECT_EQ(FirstTimeUserExperienceStepComplete(2.5, "s").ToJson(), R"({"stepNumber":2.5,"stepName":"s"})");
}

TEST(InGameEventTest, EveryCharacterJsonReservesSurvivesTheRoundTrip) {
  // The string with a NUL inside is built with its length, 6, because construction from a plain
  // literal would stop after "nul". The others cover quotes, backslashes, control characters with
  // and without a short escape, UTF-8 sequences and a slash.
  const std::string texts[] = {
      "say \"hi\"",
      "back\\slash",
      "two\nlines\r\n",
      "tab\there",
      std::string("nul\0in", 6),
      "\x01\x1f\b\f",
      "caf\xc3\xa9 \xe2\x9c\x93",
      "</script>",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string json = ProgressCheckpointComplete(3, text, text, text).ToJson();
    // Members are looked up by name here, so the sorting json type is enough; what counts is that
    // each value equals the original string byte for byte.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << json;
    EXPECT_EQ(parsed["checkpointName"], text);
    EXPECT_EQ(parsed["checkpointDesc"], text);
    EXPECT_EQ(parsed["checkpointNumber"], 3);
  }
}

TEST(InGameEventTest, ACustomRecordIsSentAsGiven) {
  // "{{}" is not valid JSON and still comes back unchanged, so whoever makes a Custom record is
  // responsible for its text.
  EXPECT_EQ(Custom("badJsonEvent", "{{}").ToJson(), "{{}");
  EXPECT_EQ(Custom("game.inGame.Action", "{}").name, "game.inGame.Action");
}

TEST(DeepLinkTest, OnlyWellFormedAddressesAreTakenAndOnlyTheirSchemeAndHostAreShown) {
  struct Case {
    std::string url;
    bool ok;
    const char* shown;
  };
  const Case cases[] = {
      {"paperfold://open/level?token=secret", true, "paperfold://open"},
      {"HTTPS://user:pw@Example.org:8443/path#frag", true, "https://Example.org"},
      {"https://[::1]:80/x", true, "https://[::1]"},
      {"mailto:someone@example.org", true, "mailto:"},
      {"", false, ""},
      {"no scheme here", false, ""},
      {"://missing", false, ""},
      {"1abc://host", false, ""},
      {"paperfold://host/\nforged log line", false, ""},
      {"paperfold://ho<st>/", false, ""},
      {"paperfold://[::1/", false, ""},
      {"paperfold://host/" + std::string(OstrelDeepLinkHandler::kMaxLength, 'a'), false, ""},
  };
  for (const Case& c : cases) {
    // The trace is cut to 60 characters because the over-long address would otherwise fill the
    // failure message.
    SCOPED_TRACE(c.url.substr(0, 60));
    std::string shown;
    EXPECT_EQ(OstrelDeepLinkHandler::TryDescribe(c.url, shown), c.ok);
    // The output is compared for accepted addresses only; what a refused one leaves in it is not
    // fixed by this test.
    if (c.ok) {
      EXPECT_EQ(shown, c.shown);
    }
  }
}

TEST(DeepLinkTest, TheFirstHandlerStaysAndFollowsLinksWhileRunning) {
  engine::LogCapture log;
  engine::World::Get().Shutdown();
  // The launch address is static, so it is cleared before the component is added. With none set,
  // the handler starts with the placeholder "[none]".
  OstrelDeepLinkHandler::SetLaunchURL("");
  auto* first = engine::GameObject::Create("Links")->AddComponent<OstrelDeepLinkHandler>();
  ASSERT_EQ(OstrelDeepLinkHandler::Instance(), first);
  EXPECT_EQ(first->deeplinkURL, "[none]");

  // The handler keeps the whole address, query included, for the game to use, while the log gets
  // only the scheme and host.
  OstrelDeepLinkHandler::deepLinkActivated.Raise("paperfold://level/Cave?code=1234");
  EXPECT_EQ(first->deeplinkURL, "paperfold://level/Cave?code=1234");
  EXPECT_TRUE(log.Contains("deeplinkURL = paperfold://level"));
  EXPECT_FALSE(log.Contains("code=1234")) << "the query is never logged";

  OstrelDeepLinkHandler::deepLinkActivated.Raise("not a link");
  EXPECT_EQ(first->deeplinkURL, "paperfold://level/Cave?code=1234") << "a bad address is refused";
  // The count covers the whole test up to here, so it also shows that the accepted link caused no
  // warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);

  // Set before the second handler exists, so that a handler wrongly taking over would show this
  // address in the checks below.
  OstrelDeepLinkHandler::SetLaunchURL("paperfold://second");
  engine::GameObject* other = engine::GameObject::Create("Links 2");
  other->AddComponent<OstrelDeepLinkHandler>();
  // The second object goes only when the deferred destroys run, so Find would still be able to see
  // it before this call. The pointer "other" must not be used afterwards.
  engine::World::Get().RunDeferredDestroys();
  EXPECT_EQ(engine::World::Get().Find("Links 2"), nullptr) << "a second handler destroys its own object";
  EXPECT_EQ(OstrelDeepLinkHandler::Instance(), first);
  EXPECT_EQ(first->deeplinkURL, "paperfold://level/Cave?code=1234");
  // Cleared again because the static value would otherwise reach the next test that creates a
  // handler.
  OstrelDeepLinkHandler::SetLaunchURL("");
  engine::World::Get().Shutdown();
}

}  // namespace
