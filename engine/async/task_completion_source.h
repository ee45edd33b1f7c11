#pragma once
// TaskCompletionSource<T>: a Task completed by hand, typically from a callback on another thread.
// Copies share one task. When the last copy goes away before completing it, the task fails with
// TaskAbandoned, so nothing waits on it forever.

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/async/task.h"
#include "engine/base/log.h"

namespace engine {

class TaskAbandoned : public std::runtime_error {
 public:
  TaskAbandoned() : std::runtime_error("The task's completion source was destroyed before completing it") {}
};

template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : m_Core(std::make_shared<Core>()) {}

  Task<T> GetTask() const { return Task<T>(m_Core->state); }

  // A source is a handle: completing is const, so a copy captured by a callback can complete it.
  // Completing twice is a mistake in the caller: logged, and the first outcome stands.
  template <class... A>
  void SetResult(A&&... value) const {
    if (!TrySetResult(std::forward<A>(value)...)) Log::Error("TaskCompletionSource already completed; result ignored");
  }
  void SetException(std::exception_ptr error) const {
    if (!error)
      Log::Error("TaskCompletionSource::SetException given no exception; ignored");
    else if (!TrySetException(std::move(error)))
      Log::Error("TaskCompletionSource already completed; exception ignored");
  }
  template <class... A>
  bool TrySetResult(A&&... value) const {
    return m_Core->state->TrySetResult(std::forward<A>(value)...);
  }
  bool TrySetException(std::exception_ptr error) const { return m_Core->state->TrySetException(std::move(error)); }

 private:
  struct Core {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    ~Core() { state->TrySetException(std::make_exception_ptr(TaskAbandoned())); }
  };
  std::shared_ptr<Core> m_Core;
};

}  // namespace engine
