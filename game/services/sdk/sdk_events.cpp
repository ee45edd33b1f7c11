/*
 * Turns JSON event texts into queued events and hands them to the receiver, with a second queue
 * for plain actions. Parsing happens on the thread that brings the text, and s_Mutex guards just
 * the event queue. The receiver pointer, the last user state and the replay flag are used without
 * that lock during dispatch, so registration and dispatch belong on the main thread.
 */
#include "game/services/sdk/sdk_events.h"

#include <nlohmann/json.hpp>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/services/sdk/payload_digest.h"
#include "game/services/sdk/sdk_api.h"
#include "game/services/sdk/sdk_provider.h"

using json = nlohmann::json;

void Event::RegisterEventReceiver(OstrelEventReceiver* receiver) {
  OstrelEventSenderImpl::RegisterEventReceiver(receiver);
}
void Event::UnregisterEventReceiver(OstrelEventReceiver* receiver) {
  OstrelEventSenderImpl::UnregisterEventReceiver(receiver);
}

namespace {

// A missing key or a value of another type gives an empty string; calling get on, say, a number
// would throw instead.
std::string Text(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<OstrelSdk::OstrelProfile> ReadProfile(const json& state, const char* key) {
  auto it = state.find(key);
  // The null that WriteProfile writes for an absent profile is not an object, so it comes back as
  // no profile and a state survives the round trip.
  if (it == state.end() || !it->is_object()) return std::nullopt;
  OstrelSdk::OstrelProfile profile;
  profile.gamerProfileId = Text(*it, "gamerProfileId");
  profile.ostrelAccessToken = Text(*it, "ostrelAccessToken");
  profile.playerId = Text(*it, "playerId");
  if (auto locale = it->find("locale"); locale != it->end() && locale->is_object())
    profile.locale = {Text(*locale, "language"), Text(*locale, "country"), Text(*locale, "variant")};
  if (profile.playerId.empty()) return std::nullopt;
  return profile;
}

json WriteProfile(const std::optional<OstrelSdk::OstrelProfile>& profile) {
  if (!profile) return nullptr;
  // The text includes the access token, so log it through PayloadDigest, not as it is.
  return {{"gamerProfileId", profile->gamerProfileId},
          {"ostrelAccessToken", profile->ostrelAccessToken},
          {"locale",
           {{"language", profile->locale.language},
            {"country", profile->locale.country},
            {"variant", profile->locale.variant}}},
          {"playerId", profile->playerId}};
}

}  // namespace

bool OstrelEventSenderImpl::ParseSdkState(const std::string& text, OstrelSdk::OstrelSdkState& state,
                                          std::string& error) {
  // The false turns exceptions off: malformed text gives a discarded value, which the next test
  // catches. Text such as "[1]" parses but fails that test for not being an object.
  json parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    error = "the user state is not a JSON object";
    return false;
  }
  // Missing profiles are not an error: "{}" succeeds with both left empty, which means nobody is
  // signed in.
  state.currentProfile = ReadProfile(parsed, "currentProfile");
  state.previousProfile = ReadProfile(parsed, "previousProfile");
  return true;
}

std::string OstrelEventSenderImpl::ToJson(const OstrelSdk::OstrelSdkState& state) {
  return json{{"currentProfile", WriteProfile(state.currentProfile)},
              {"previousProfile", WriteProfile(state.previousProfile)}}
      .dump();
}

bool OstrelEventSenderImpl::AddOstrelEvent(const std::string& eventJson, std::string* error) {
  json parsed = json::parse(eventJson, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    const std::string reason =
        engine::Format("SDK event not queued, not a JSON object ({0})", PayloadDigest(eventJson));
    // The reason goes in as an argument, not as the format string, so braces in it could not be
    // taken for placeholders.
    engine::Log::Warning("{0}", reason);
    if (error) *error = reason;
    return false;
  }
  Event::OstrelEvent event;
  // The older key is read just when eventId is absent. An eventId that is present but not a string
  // gives an empty id, which the dispatch drops as unknown.
  event.eventId = parsed.contains("eventId") ? Text(parsed, "eventId") : Text(parsed, "eventName");
  event.eventMsg = Text(parsed, "eventMsg");
  // Taken after the parsing, so a long text does not hold up other threads or the frame step.
  std::lock_guard lock(s_Mutex);
  s_EventQueue.push_back(std::move(event));
  return true;
}

void OstrelEventSenderImpl::RegisterEventReceiver(Event::OstrelEventReceiver* receiver) {
  s_GameAppEventReceiver = receiver;
  // Sets a flag instead of calling the receiver, so it hears the state in the next dispatch and
  // not in the middle of its own registration. Without a stored state there is nothing to replay.
  s_ReplayUserState = receiver && s_LastUserState.has_value();
}

void OstrelEventSenderImpl::UnregisterEventReceiver(Event::OstrelEventReceiver* receiver) {
  // If A registers, then B, and A is destroyed afterwards, A's call ends here and B stays
  // registered.
  if (s_GameAppEventReceiver != receiver) return;
  s_GameAppEventReceiver = nullptr;
  s_ReplayUserState = false;
}

void OstrelEventSenderImpl::DeliverUserState(const Event::OstrelEvent& event) {
  engine::Log::Info("OstrelEventSenderImpl ON_USER_STATE_CHANGE");
  OstrelSdk::OstrelSdkState state;
  std::string error;
  if (!ParseSdkState(event.eventMsg, state, error)) {
    engine::Log::Error("SDK event '{0}' dropped: {1} ({2})", event.eventId, error, PayloadDigest(event.eventMsg));
    return;
  }
  static const std::string kNone;
  engine::Log::Info("  currentPlayerId={0}", state.currentProfile ? state.currentProfile->playerId : kNone);
  engine::Log::Info("  previousPlayerId={0}", state.previousProfile ? state.previousProfile->playerId : kNone);
  // Stored even when no receiver is registered, which is what a later registration replays. During
  // a replay the event is this stored object itself, so the assignment must stay harmless when
  // both sides are the same.
  s_LastUserState = event;
  // Reports sent after a profile change carry what the service gives for the new state.
  SdkProvider::GetSdk()->UpdateCrashReporterConfig();
  if (Event::OstrelEventReceiver* receiver = s_GameAppEventReceiver) receiver->OnUserStateChange(state);
}

void OstrelEventSenderImpl::DispatchEventsToGameApp() {
  if (s_ReplayUserState) {
    // Cleared before the delivery, so a receiver that registers another one in its callback sets
    // the flag anew, and that replay runs in the next dispatch. Replaying ahead of the queue keeps
    // the older state before newer ones.
    s_ReplayUserState = false;
    engine::Log::Info("OstrelEventSenderImpl replaying the last user state to the new receiver");
    DeliverUserState(*s_LastUserState);
  }
  while (true) {
    Event::OstrelEvent event;
    {
      // Held just to take one event. Callbacks run unlocked because AddOstrelEvent takes the same
      // non-recursive mutex; an event queued from a callback is delivered in this same call.
      std::lock_guard lock(s_Mutex);
      if (s_EventQueue.empty()) return;
      event = std::move(s_EventQueue.front());
      s_EventQueue.pop_front();
    }
    engine::Log::Info("OstrelEventSenderImpl {0}", event.eventId);
    // Read again for each event, so a registration changed in one callback counts from the next
    // event on.
    Event::OstrelEventReceiver* receiver = s_GameAppEventReceiver;
    if (event.eventId == "onOstrelUiHidden") {
      engine::Log::Info("OstrelEventSenderImpl ON_OSTREL_UI_HIDDEN");
      if (receiver) receiver->OnOstrelUIHidden();
    } else if (event.eventId == "onUserStateChange") {
      DeliverUserState(event);
    } else if (event.eventId == "onOstrelUiVisible") {
      engine::Log::Info("OstrelEventSenderImpl ON_OSTREL_UI_VISIBLE");
      if (receiver) receiver->OnOstrelUIVisible();
    } else {
      engine::Log::Error("SDK event with unknown id '{0}' dropped ({1} of message)", event.eventId,
                         PayloadDigest(event.eventMsg));
    }
  }
}

void OstrelEventSenderImpl::Reset() {
  std::lock_guard lock(s_Mutex);
  s_EventQueue.clear();
  s_GameAppEventReceiver = nullptr;
  s_LastUserState.reset();
  s_ReplayUserState = false;
}

void ResponseManager::AddNewResponseFromAnyThread(ResponseDispatcher response) {
  std::lock_guard lock(s_Mutex);
  s_ResponseQueue.push_back(std::move(response));
}

void ResponseManager::DispatchResponseOnUiThread() {
  while (true) {
    ResponseDispatcher response;
    {
      std::lock_guard lock(s_Mutex);
      if (s_ResponseQueue.empty()) return;
      response = std::move(s_ResponseQueue.front());
      s_ResponseQueue.pop_front();
    }
    // Runs outside the lock so that the action may add another response. The loop ends when the
    // queue is empty, so an action that adds itself again each time would keep the frame from
    // finishing.
    response.DispatchResponse();
  }
}

// Discards the waiting actions without running them.
void ResponseManager::Reset() {
  std::lock_guard lock(s_Mutex);
  s_ResponseQueue.clear();
}
