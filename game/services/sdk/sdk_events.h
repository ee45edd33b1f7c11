#pragma once
// The service's events and the main-thread hand-over. Events (the signed-in profile changed, the
// service's overlay shown or hidden) may arrive on any thread as JSON texts; they are queued and
// handed, on the main thread, from the provider's frame step, to the one registered receiver.
// ResponseManager carries plain actions from worker threads to the same step.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "game/services/sdk/ostrel_sdk.h"

namespace Event {

struct OstrelEvent {
  std::string eventId;  // also read from the older key "eventName"
  std::string eventMsg;  // for a user-state change, the OstrelSdkState as JSON text
};

class OstrelEventReceiver {
 public:
  virtual ~OstrelEventReceiver() = default;
  virtual void OnOstrelUIVisible() = 0;
  virtual void OnOstrelUIHidden() = 0;
  virtual void OnUserStateChange(const OstrelSdk::OstrelSdkState& state) = 0;
};

// There is one receiver: the last registration wins. A receiver newly registered hears the last
// user state the service reported, so one that registers late still learns who is signed in.
void RegisterEventReceiver(OstrelEventReceiver* receiver);
// A receiver that goes away takes itself out; a newer registration is left alone.
void UnregisterEventReceiver(OstrelEventReceiver* receiver);

}  // namespace Event

class OstrelEventSenderImpl {
 public:
  // Any thread. Parses one event text and queues it; false, with the reason in `error` and nothing
  // queued, when the text is not a JSON object.
  static bool AddOstrelEvent(const std::string& eventJson, std::string* error = nullptr);
  // Main thread, once a frame: delivers every queued event in arrival order. An event with an
  // unknown id, or a user state that does not parse, is logged with its id and dropped.
  static void DispatchEventsToGameApp();
  static void RegisterEventReceiver(Event::OstrelEventReceiver* receiver);
  static void UnregisterEventReceiver(Event::OstrelEventReceiver* receiver);
  static Event::OstrelEventReceiver* receiver() { return s_GameAppEventReceiver; }

  // The state text of a user-state event: a profile without a playerId is none.
  static bool ParseSdkState(const std::string& json, OstrelSdk::OstrelSdkState& state, std::string& error);
  static std::string ToJson(const OstrelSdk::OstrelSdkState& state);
  // Forgets the queue, the receiver and the last user state (tests).
  static void Reset();

 private:
  static void DeliverUserState(const Event::OstrelEvent& event);

  static inline std::mutex s_Mutex;
  static inline std::deque<Event::OstrelEvent> s_EventQueue;
  static inline Event::OstrelEventReceiver* s_GameAppEventReceiver = nullptr;
  static inline std::optional<Event::OstrelEvent> s_LastUserState;
  static inline bool s_ReplayUserState = false;
};

class ResponseDispatcher {
 public:
  ResponseDispatcher() = default;
  explicit ResponseDispatcher(std::function<void()> action) : _action(std::move(action)) {}
  virtual ~ResponseDispatcher() = default;
  virtual void DispatchResponse() {
    if (_action) _action();
  }

 private:
  std::function<void()> _action;
};

class ResponseManager {
 public:
  static void AddNewResponseFromAnyThread(ResponseDispatcher response);
  // Main thread: runs the queued actions, those appended meanwhile included.
  static void DispatchResponseOnUiThread();
  static void Reset();

 private:
  static inline std::mutex s_Mutex;
  static inline std::deque<ResponseDispatcher> s_ResponseQueue;
};
