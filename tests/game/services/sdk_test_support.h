#pragma once
// What the SDK layer's tests share: a fresh SDK layer on a data folder of the test's own, waiting
// for an SDK task (the local SDK answers on its worker), and the Android side played in process.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/async/main_thread_context.h"
#include "engine/runtime/application.h"
#include "game/services/sdk/emulated_bridge_sdk.h"
#include "game/services/sdk/emulated_java_runtime.h"
#include "game/services/sdk/sdk_api.h"
#include "game/services/sdk/sdk_events.h"
#include "game/services/sdk/sdk_provider.h"
#include "game/services/sdk/sdk_worker.h"
#include "tests/support/data_folder_test.h"
#include "tests/support/test_access.h"

// The task's value once the SDK has answered (a few seconds at most).
template <class T>
T Await(const engine::Task<T>& task) {
  for (int i = 0; i < 5000 && !task.IsDone(); ++i) {
    SdkWorker::Flush();
    engine::MainThreadContext::Get().Drain();
    if (!task.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(task.IsDone()) << "the SDK never answered";
  return task.Result();
}

inline OstrelCloudSave::Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }
inline std::string TextOf(const std::optional<OstrelCloudSave::Bytes>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// A fresh SDK layer whose per-user data folder is the test's own; the local player is "tester".
class SdkTest : public engine::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    m_SavedDataPath = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath((Outside() / "home" / "paperfold").string());
    ::setenv("PF_PLAYER_ID", "tester", 1);
    ::setenv("LC_ALL", "fr_CA.UTF-8", 1);
    TestAccess::ResetOstrelSdk();
  }
  void TearDown() override {
    TestAccess::ResetOstrelSdk();
    JavaRuntime::SetCurrent(nullptr);
    EmulatedBridgeSdk::Reset();
    ::unsetenv("PF_PLAYER_ID");
    ::unsetenv("LC_ALL");
    engine::Application::SetPersistentDataPath(m_SavedDataPath);
    DataFolderTest::TearDown();
  }
  // Plays the service's Android side in process and makes the Android bridge the implementation.
  void StartAndroid() {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EmulatedBridgeSdk::Install(runtime);
    JavaRuntime::SetCurrent(&runtime);
    SdkProvider::GetSdk();
  }
  // The local SDK made, with its sign-in dropped, for tests that post their own events.
  void StartLocalWithoutSignIn() {
    SdkProvider::GetSdk();
    OstrelEventSenderImpl::Reset();
  }
  // One provider frame step's worth of hand-over, after the SDK's own thread has answered.
  void DispatchEvents() {
    SdkWorker::Flush();
    OstrelEventSenderImpl::DispatchEventsToGameApp();
  }

  EmulatedJavaRuntime runtime;
  engine::LogCapture log;

 private:
  std::string m_SavedDataPath;
};

// A receiver that writes down what it hears.
class RecordingReceiver : public Event::OstrelEventReceiver {
 public:
  void OnOstrelUIVisible() override { heard.push_back("visible"); }
  void OnOstrelUIHidden() override { heard.push_back("hidden"); }
  void OnUserStateChange(const OstrelSdk::OstrelSdkState& state) override {
    heard.push_back("state " + (state.currentProfile ? state.currentProfile->playerId : std::string("-")) + " " +
                    (state.previousProfile ? state.previousProfile->playerId : std::string("-")));
    states.push_back(state);
  }
  std::vector<std::string> heard;
  std::vector<OstrelSdk::OstrelSdkState> states;
};

// Delivers one user state as the service would: queued as its event, then handed to the receiver.
// A player id gives a signed-in profile with that locale; none gives a sign-out.
inline void PostUserState(const std::optional<std::string>& playerId,
                          const OstrelSdk::Locale& locale = {"en", "", ""}) {
  OstrelSdk::OstrelSdkState state;
  if (playerId) {
    state.currentProfile.emplace();
    state.currentProfile->playerId = *playerId;
    state.currentProfile->locale = locale;
  }
  OstrelEventSenderImpl::AddOstrelEvent(
      nlohmann::json{{"eventId", "onUserStateChange"}, {"eventMsg", OstrelEventSenderImpl::ToJson(state)}}.dump());
  OstrelEventSenderImpl::DispatchEventsToGameApp();
}
