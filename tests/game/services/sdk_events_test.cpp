// The SDK layer's events: intake from any thread, hand-over on the main thread to the one
// receiver, and what is dropped.
#include <nlohmann/json.hpp>

#include "game/services/sdk/local_profile.h"
#include "game/services/sdk/ostrel_sdk_impl.h"
#include "tests/game/services/sdk_test_support.h"

namespace {

// The state is dumped to text and placed in "eventMsg" as a string, so the receiver's side has to
// parse twice: first the event, then its message. The current profile is written even when its id
// is empty, whereas an empty previous id leaves that profile out.
std::string UserState(const std::string& current, const std::string& previous = "", const std::string& token = "tok") {
  nlohmann::json state = nlohmann::json::object();
  auto profile = [&](const std::string& id) {
    return nlohmann::json{{"gamerProfileId", "g"},
                          {"ostrelAccessToken", token},
                          {"locale", {{"language", "de"}, {"country", "AT"}, {"variant", ""}}},
                          {"playerId", id}};
  };
  state["currentProfile"] = profile(current);
  if (!previous.empty()) state["previousProfile"] = profile(previous);
  return nlohmann::json{{"eventId", "onUserStateChange"}, {"eventMsg", state.dump()}}.dump();
}

class SdkEventsTest : public SdkTest {};

TEST_F(SdkEventsTest, EventsWaitForTheFrameStepAndArriveInOrderAtTheLastReceiverOnly) {
  // Without the local sign-in in the queue, the receivers hear exactly what this test adds.
  StartLocalWithoutSignIn();
  RecordingReceiver a, b;
  Event::RegisterEventReceiver(&a);
  // Registering replaces the receiver before it instead of adding a second one, so "a" hears
  // nothing from here on.
  Event::RegisterEventReceiver(&b);
  ASSERT_TRUE(OstrelEventSenderImpl::AddOstrelEvent(R"({"eventId":"onOstrelUiVisible"})"));
  // The join makes the order certain: the main thread's event is queued first and the other
  // thread's second, and both wait until the dispatch.
  std::thread other([] { OstrelEventSenderImpl::AddOstrelEvent(R"({"eventName":"onOstrelUiHidden"})"); });
  other.join();
  EXPECT_TRUE(b.heard.empty()) << "nothing before the frame step";
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  EXPECT_EQ(b.heard, (std::vector<std::string>{"visible", "hidden"})) << "the older key names the id too";
  EXPECT_TRUE(a.heard.empty());
  EXPECT_TRUE(log.Contains("OstrelEventSenderImpl ON_OSTREL_UI_HIDDEN"));
}

TEST_F(SdkEventsTest, AProfileWithoutAPlayerIdIsNoProfile) {
  StartLocalWithoutSignIn();
  RecordingReceiver r;
  Event::RegisterEventReceiver(&r);
  OstrelEventSenderImpl::AddOstrelEvent(UserState(""));
  OstrelEventSenderImpl::AddOstrelEvent(UserState("p1"));
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  // A state whose profile has an empty player id is still delivered, but as "nobody signed in",
  // which the recorder writes as "-". The same profile with the id "p1" arrives as a player.
  EXPECT_EQ(r.heard, (std::vector<std::string>{"state - -", "state p1 -"}));
  ASSERT_EQ(r.states.size(), 2u);
  EXPECT_EQ(r.states[1].currentProfile->locale, (OstrelSdk::Locale{"de", "AT", ""}));
  EXPECT_EQ(r.states[1].currentProfile->ostrelAccessToken, "tok");
}

TEST_F(SdkEventsTest, UnknownIdsAndBrokenStatesAreLoggedWithTheirIdAndDroppedWithoutThrowing) {
  StartLocalWithoutSignIn();
  RecordingReceiver r;
  Event::RegisterEventReceiver(&r);
  // A good event stands on either side of the three bad ones, so hearing both shows that a dropped
  // event does not end the drain.
  OstrelEventSenderImpl::AddOstrelEvent(R"({"eventId":"onOstrelUiVisible"})");
  OstrelEventSenderImpl::AddOstrelEvent(R"({"eventId":"onSomethingNew","eventMsg":"secret-ish"})");
  OstrelEventSenderImpl::AddOstrelEvent(R"({"eventMsg":"no id"})");
  // Intake accepts this one because the outer text is a JSON object; the broken inner message
  // comes to light only when the event is handed over.
  OstrelEventSenderImpl::AddOstrelEvent(R"({"eventId":"onUserStateChange","eventMsg":"{not json"})");
  OstrelEventSenderImpl::AddOstrelEvent(R"({"eventId":"onOstrelUiHidden"})");
  EXPECT_NO_THROW(OstrelEventSenderImpl::DispatchEventsToGameApp());
  EXPECT_EQ(r.heard, (std::vector<std::string>{"visible", "hidden"}));
  EXPECT_TRUE(log.Contains("SDK event with unknown id 'onSomethingNew' dropped", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("SDK event with unknown id '' dropped", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("SDK event 'onUserStateChange' dropped", engine::LogLevel::Error));
  EXPECT_FALSE(log.Contains("secret-ish")) << "messages are described, never written out";

  // Text that is no JSON object is refused at intake, with the reason for the caller.
  for (const char* bad : {"", "[1,2]", "{\"eventId\":", "\"text\""}) {
    std::string error;
    // Valid JSON is not enough: "[1,2]" and "\"text\"" parse but are no objects, and they are
    // refused like the cut-off and the empty text.
    EXPECT_FALSE(OstrelEventSenderImpl::AddOstrelEvent(bad, &error)) << bad;
    EXPECT_NE(error.find("not a JSON object"), std::string::npos);
  }
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  // Still the two events from before, so nothing refused at intake got into the queue.
  EXPECT_EQ(r.heard.size(), 2u);
}

TEST_F(SdkEventsTest, AUserStateRefreshesTheCrashConfigurationBeforeTheReceiverSeesIt) {
  auto* impl = static_cast<OstrelSdkImpl*>(SdkProvider::GetSdk());
  // Emptied by hand, so that a guid found later must come from the event and not from the making
  // of the SDK.
  impl->crashReporterConfig = {};
  struct Checking : RecordingReceiver {
    OstrelSdkImpl* impl = nullptr;
    bool refreshed = false;
    // The configuration is looked at from inside the callback, since a check after the dispatch
    // could not tell whether the refresh came before or after the receiver was called. The base
    // call keeps the recording working.
    void OnUserStateChange(const OstrelSdk::OstrelSdkState& s) override {
      refreshed = impl->crashReporterConfig.guid.has_value();
      RecordingReceiver::OnUserStateChange(s);
    }
  } r;
  // Must be set before the dispatch, because the callback dereferences it.
  r.impl = impl;
  Event::RegisterEventReceiver(&r);
  OstrelEventSenderImpl::DispatchEventsToGameApp();  // the local sign-in, queued when the SDK was made
  ASSERT_EQ(r.heard, (std::vector<std::string>{"state tester -"}));
  EXPECT_TRUE(r.refreshed);
  EXPECT_EQ(impl->crashReporterConfig.ID, "projectId");
}

TEST_F(SdkEventsTest, AReceiverThatRegistersLateHearsTheLastUserStateAndOneThatGoesIsNoLongerCalled) {
  SdkProvider::GetSdk();
  OstrelEventSenderImpl::DispatchEventsToGameApp();  // nobody listens yet: the sign-in is not lost
  RecordingReceiver early;
  Event::RegisterEventReceiver(&early);
  // The first dispatch found no receiver, so the last user state was kept; it is replayed on the
  // first dispatch after registration, not within the registration itself.
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  EXPECT_EQ(early.heard, (std::vector<std::string>{"state tester -"}));
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  EXPECT_EQ(early.heard.size(), 1u) << "replayed once";

  {
    RecordingReceiver late;
    // A new receiver gets its own replay of the last state, although "early" has already heard it.
    // "early" is replaced and hears no more.
    Event::RegisterEventReceiver(&late);
    OstrelEventSenderImpl::DispatchEventsToGameApp();
    EXPECT_EQ(late.heard, (std::vector<std::string>{"state tester -"}));
    Event::UnregisterEventReceiver(&early);  // not the registered one: nothing changes
    EXPECT_EQ(OstrelEventSenderImpl::receiver(), &late);
    // "late" ends with this block, and the sender holds only a pointer to it, so it has to be
    // unregistered before the brace.
    Event::UnregisterEventReceiver(&late);
  }
  // Unlike a user state, this event is not kept for a later receiver when nobody is registered.
  OstrelEventSenderImpl::AddOstrelEvent(R"({"eventId":"onOstrelUiVisible"})");
  EXPECT_NO_THROW(OstrelEventSenderImpl::DispatchEventsToGameApp()) << "dropped: nobody is registered";
  EXPECT_EQ(early.heard.size(), 1u);
}

TEST_F(SdkEventsTest, TheFirstFacadeCallMakesTheImplementationAndResponsesRunOnTheFrameStep) {
  EXPECT_FALSE(OstrelSdk::IsInitialized());
  // Asking for the version is what makes the implementation, which is why IsInitialized gives
  // false before this line and true after it.
  EXPECT_EQ(OstrelSdk::GetSdkVersion(), "unversioned");
  EXPECT_TRUE(OstrelSdk::IsInitialized());
  // Both calls must return the same pointer, so the API object is made once and not per call.
  EXPECT_EQ(SdkProvider::GetSdk()->GetCloudSaveApi(), SdkProvider::GetSdk()->GetCloudSaveApi());

  std::vector<int> ran;
  std::thread worker([&] {
    ResponseManager::AddNewResponseFromAnyThread(ResponseDispatcher([&] {
      ran.push_back(1);
      // Adds a response while the drain is running one. A drain that held a plain mutex during the
      // call would deadlock here, and one that worked on a fixed copy of the queue would leave 2
      // for the next frame.
      ResponseManager::AddNewResponseFromAnyThread(ResponseDispatcher([&] { ran.push_back(2); }));
    }));
  });
  worker.join();
  EXPECT_TRUE(ran.empty());
  ResponseManager::DispatchResponseOnUiThread();
  EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "what a response appends runs in the same drain";
}

TEST_F(SdkEventsTest, TheLocalFallbackSignsInTheEnvironmentsPlayerAndLocale) {
  struct Case {
    const char* posix;
    OstrelSdk::Locale locale;
  };
  // The encoding after the dot is dropped, the part after "@" becomes the variant, and a hyphen
  // separates as well as an underscore, with the country put in upper case: "pt-br" gives pt and
  // BR. "C" and an empty value fall back to English without a country.
  for (const Case& c : {Case{"fr_CA.UTF-8", {"fr", "CA", ""}}, Case{"de_DE@euro", {"de", "DE", "euro"}},
                        Case{"pt-br", {"pt", "BR", ""}}, Case{"C", {"en", "", ""}}, Case{"", {"en", "", ""}}}) {
    EXPECT_EQ(LocalProfile::ParseLocale(c.posix), c.locale) << c.posix;
  }
  RecordingReceiver r;
  Event::RegisterEventReceiver(&r);
  SdkProvider::GetSdk();
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  // Stops the test unless exactly one state came, since the next line indexes the list and
  // dereferences the profile.
  ASSERT_EQ(r.states.size(), 1u);
  const OstrelSdk::OstrelProfile& profile = *r.states[0].currentProfile;
  EXPECT_EQ(profile.playerId, "tester");
  EXPECT_EQ(profile.locale, (OstrelSdk::Locale{"fr", "CA", ""}));
  // An empty token would be "found" at position 0 of each log line, and the loop below would
  // report a leak that is none.
  ASSERT_FALSE(profile.ostrelAccessToken.empty());
  for (const std::string& line : log.Messages())
    EXPECT_EQ(line.find(profile.ostrelAccessToken), std::string::npos) << "the token was logged: " << line;
  // The identity facade must name the same player as the event did.
  EXPECT_EQ(OstrelPlayerIdentity::GetCurrentPlayer()->playerId, "tester");
}

}  // namespace
