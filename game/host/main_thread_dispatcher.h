#pragma once
// MainThreadDispatcher: deferred work that the manager host starts, as routines of its own, at the
// start of its next frame step on the main thread. Other threads hand work to the game through it,
// and main-thread code uses it to run something at the start of the next frame. Work queued
// before the host exists waits for the host's first frame step.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/async/routine.h"

class MainThreadDispatcher {
 public:
  // Any thread. The routine is started on the host at the next drain (its first step runs there).
  static void Enqueue(engine::Routine routine);
  // Any thread. The action runs inside the next drain; its routine ends one frame later.
  static void Enqueue(std::function<void()> action);

  // Main thread, from the host's frame step: starts everything queued, oldest first, including
  // what the started work queues meanwhile. Other threads that queue during a drain wait for it.
  static void DispatchQueued();

  static size_t queuedCount();

 private:
  static engine::Routine ActionWrapper(std::function<void()> action);

  static inline std::recursive_mutex s_Lock;
  static inline std::deque<engine::Routine> s_ExecutionQueue;
};
