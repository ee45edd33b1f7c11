#pragma once
// SdkWorker: the one worker thread on which the local SDK answers (the way the service answers on
// threads of its own): jobs run one after another, in the order they were handed over, so two
// writes of one slot land in the order they were asked. SdkCallbackWatchdog completes, with a
// time-out status, a callback that the other side never calls, so nothing waits on it for ever.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/async/task_completion_source.h"

class SdkWorker {
 public:
  static void Run(std::function<void()> job);
  // Blocks until every job handed over so far has run (tests, and the process's end).
  static void Flush();

 private:
  SdkWorker();
  ~SdkWorker();
  static SdkWorker& Get();
  void Loop();

  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::condition_variable m_Idle;
  std::deque<std::function<void()>> m_Jobs;
  bool m_Busy = false;
  bool m_Stop = false;
  std::thread m_Thread;
};

class SdkCallbackWatchdog {
 public:
  using Clock = std::chrono::steady_clock;
  static inline double timeoutSeconds = 60.0;

  // Watches one outstanding callback; `onTimeout` completes its task with the time-out outcome.
  static uint64_t Watch(std::string what, std::function<void()> onTimeout);
  // The callback came: stop watching it. False when it had already timed out.
  static bool Done(uint64_t id);
  // Runs the time-out of every callback older than the limit (the provider's frame step).
  static size_t ExpireOverdue(Clock::time_point now = Clock::now());
  static size_t PendingCount();
  static void Reset();

 private:
  struct Pending {
    std::string what;
    Clock::time_point since;
    std::function<void()> onTimeout;
  };
  static inline std::mutex s_Mutex;
  static inline std::map<uint64_t, Pending> s_Pending;
  static inline uint64_t s_NextId = 1;
};

// A task answered on the SDK worker with what `make` gives.
template <class R, class F>
engine::Task<R> AnswerOnWorker(F make) {
  engine::TaskCompletionSource<R> source;
  SdkWorker::Run([source, make = std::move(make)]() mutable {
    try {
      source.TrySetResult(make());
    } catch (...) {
      source.TrySetResult(R{});  // every record starts as ErrorUnknown: a missing answer is 1000
    }
  });
  return source.GetTask();
}
