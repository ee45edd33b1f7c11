/*
 * Keeps one SDK implementation alive behind two raw atomic pointers, one in SdkProvider and a
 * cached copy in SdkHolder, while s_SdkOwner alone owns the object. Creation and the test reset
 * take s_InitializationLock; readers that find a pointer take no lock. Among component instances,
 * s_Live marks the one whose Update dispatches events and responses, so a second instance destroys
 * itself and leaves the shared state alone.
 */
#include "game/services/sdk/sdk_provider.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/platform_target.h"
#include "game/services/sdk/java_bridge.h"
#include "game/services/sdk/ostrel_sdk_android_impl.h"
#include "game/services/sdk/ostrel_sdk_impl.h"
#include "game/services/sdk/payload_digest.h"
#include "game/services/sdk/sdk_events.h"
#include "game/services/sdk/sdk_worker.h"

PF_DEFINE_TYPE(SdkProvider, "Project.SdkProvider", engine::Component)

namespace {
// Owns the implementation for the whole run.
std::unique_ptr<SdkApi> s_SdkOwner;
}  // namespace

SdkApi* SdkProvider::GetSdk() {
  // The acquire load pairs with the release store in InitializeSdkImpl, so a thread that sees the
  // pointer also sees the finished object behind it.
  if (SdkApi* impl = s_SdkImpl.load(std::memory_order_acquire)) return impl;
  InitializeSdkImpl();
  return s_SdkImpl.load(std::memory_order_acquire);
}

void SdkProvider::InitializeSdkImpl() {
  std::lock_guard lock(s_InitializationLock);
  // Checked again under the lock: two threads can both find null in GetSdk, and the second must
  // not replace the implementation the first has just made.
  if (s_SdkImpl.load(std::memory_order_acquire)) return;
  if (RunningPlatformTarget() == PlatformTarget::Android) {
    // Android without a Java runtime logs the error and falls through to the local implementation,
    // so the pointer is set on either path.
    if (JavaRuntime* runtime = JavaRuntime::Current()) {
      auto impl = std::make_unique<OstrelSdkAndroidImpl>(*runtime);
      OstrelSdkAndroidImpl* android = impl.get();
      s_SdkOwner = std::move(impl);
      // Published before the setup call below: if that call reaches GetSdk on this thread, it
      // finds the pointer instead of locking the non-recursive mutex a second time.
      s_SdkImpl.store(android, std::memory_order_release);
      android->SetupCrashReporter();  // starts the service's Android side
      return;
    }
    engine::Log::Error(
        "No Java bridge in this build: the Ostrel SDK answers locally instead of through its Android side");
  }
  auto impl = std::make_unique<OstrelSdkImpl>();
  OstrelSdkImpl* local = impl.get();
  s_SdkOwner = std::move(impl);
  s_SdkImpl.store(local, std::memory_order_release);
  local->SignInLocalProfile();
}

void SdkProvider::Awake() {
  if (SdkProvider* live = s_Live.Get(); live && live != this) {
    engine::Destroy(gameObject());  // the one from the first scene goes on serving
    return;
  }
  s_Live = this;
  if (!gameObject()->transform().parent()) engine::DontDestroyOnLoad(gameObject());
  s_MainThread = std::this_thread::get_id();
  InitializeSdkImpl();
  engine::Log::Info("SdkProvider awake on '{0}'", gameObject()->Name());
}

void SdkProvider::Update() {
  // A duplicate, or an instance that is no longer the live one, must not dispatch the shared
  // queues.
  if (s_Live.Get() != this) return;
  SdkCallbackWatchdog::ExpireOverdue();
  ResponseManager::DispatchResponseOnUiThread();
  OstrelEventSenderImpl::DispatchEventsToGameApp();
}

void SdkProvider::OnDestroy() {
  // A duplicate destroyed by Awake ends here too, and must not clear the live instance's entry.
  if (s_Live.Get() == this) s_Live = nullptr;
}

void SdkProvider::OnOtEvent(const std::string& eventMessage) {
  engine::Log::Info("SdkBridge OnOtEvent msg={0}", PayloadDigest(eventMessage));
  OstrelEventSenderImpl::AddOstrelEvent(eventMessage);
}

void SdkProvider::ResetForTests() {
  // Runs before the lock is taken, so a queued job that needs that lock to create the
  // implementation can still finish.
  SdkWorker::Flush();
  std::lock_guard lock(s_InitializationLock);
  s_SdkImpl.store(nullptr, std::memory_order_release);
  // The cached copy has to go as well, or otsdk() would return a pointer to the destroyed
  // implementation.
  SdkHolder::s_OtsdkImpl.store(nullptr, std::memory_order_release);
  OstrelSdkImpl::crashReporterClient.reset();  // its hook reads the implementation
  s_SdkOwner.reset();
  SdkWorker::Flush();  // what the implementation's end handed over
  OstrelEventSenderImpl::Reset();
  ResponseManager::Reset();
  SdkCallbackWatchdog::Reset();
  OstrelSdkAndroidImpl::ResetBridge();
  s_Live = nullptr;
}

SdkApi* SdkHolder::otsdk() {
  if (SdkApi* cached = s_OtsdkImpl.load(std::memory_order_acquire)) return cached;
  SdkApi* impl = SdkProvider::GetSdk();
  s_OtsdkImpl.store(impl, std::memory_order_release);
  return impl;
}
