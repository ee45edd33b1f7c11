#pragma once
// SdkProvider: the scene component that makes the SDK implementation, once per process (the
// Android bridge on Android, the local fallback elsewhere), and whose frame step hands the SDK's
// events and worker results to the main thread and times out callbacks that never come. It must
// exist from the first scene on: the start scene carries it, and it keeps its object across scene
// loads. SdkHolder is how the facades reach the implementation; the first facade call made before
// the provider woke creates it.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "engine/scene/component.h"

class SdkApi;

class SdkProvider : public engine::Component {
  PF_OBJECT(SdkProvider, engine::Component)

 public:
  // The implementation, made when there is none.
  static SdkApi* GetSdk();
  static bool IsInitialized() { return s_SdkImpl.load(std::memory_order_acquire) != nullptr; }
  static std::thread::id GetMainThread() { return s_MainThread; }
  static void InitializeSdkImpl();

  // An event message addressed to the provider's object by the platform's message mechanism.
  void OnOtEvent(const std::string& eventMessage);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend struct TestAccess;
  // Drops the implementation and everything queued (tests only: the game keeps it for the run).
  static void ResetForTests();

  static inline std::mutex s_InitializationLock;
  static inline std::atomic<SdkApi*> s_SdkImpl{nullptr};
  static inline std::thread::id s_MainThread;
  static inline engine::Ref<SdkProvider> s_Live;
};

class SdkHolder {
 public:
  static SdkApi* otsdk();
  static void AssertMainThread() {}

 private:
  friend class SdkProvider;
  static inline std::atomic<SdkApi*> s_OtsdkImpl{nullptr};
};
