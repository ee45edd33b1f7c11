/*
 * Queues routines and plain actions under a lock, then starts them in arrival order on the manager
 * host when DispatchQueued runs.
 */
#include "game/host/main_thread_dispatcher.h"

#include "engine/base/log.h"
#include "game/host/global_managers.h"

void MainThreadDispatcher::Enqueue(engine::Routine routine) {
  if (!routine.IsValid()) return;
  std::lock_guard lock(s_Lock);
  s_ExecutionQueue.push_back(std::move(routine));
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  Enqueue(ActionWrapper(std::move(action)));
}

engine::Routine MainThreadDispatcher::ActionWrapper(std::function<void()> action) {
  action();
  // The await makes this function a coroutine, which lets a plain action share the routine queue.
  co_await engine::NextFrame{};
}

void MainThreadDispatcher::DispatchQueued() {
  // Held for the whole drain: the main thread re-enters it from inside the work it starts.
  std::lock_guard lock(s_Lock);
  GlobalManagers* host = GlobalManagers::instance();
  // Without a host the queue stays untouched, so its work waits for a later drain.
  if (!host) return;
  while (!s_ExecutionQueue.empty()) {
    engine::Routine next = std::move(s_ExecutionQueue.front());
    // Removed before it starts, so a nested drain cannot start the same entry again.
    s_ExecutionQueue.pop_front();
    host->DoRoutine(std::move(next));
  }
}

size_t MainThreadDispatcher::queuedCount() {
  std::lock_guard lock(s_Lock);
  return s_ExecutionQueue.size();
}
