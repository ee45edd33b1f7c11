#pragma once
// Task<T>: the result (or the error) of asynchronous work, awaitable from Tasks and Routines.
// A Task coroutine starts eagerly: it runs inside the call that creates it until its first
// suspension, and its frame frees itself when it completes, so a task nobody awaits still finishes.
// Continuations run on the main thread: inline when the task completes there, otherwise posted to
// the main-thread context and run at its next drain.

#include <atomic>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T = void>
class Task;

namespace detail {

// What Task objects, their coroutine and a completion source share.
class TaskStateBase {
 public:
  bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
  bool IsFaulted() const { return IsDone() && m_Error != nullptr; }
  // Valid once done.
  std::exception_ptr Error() const { return IsDone() ? m_Error : nullptr; }

  // Adds what to run on the main thread once the task completes. False, and nothing kept, when it
  // already has: the caller goes on at once instead.
  bool OnCompleted(std::function<void()> continuation);
  // False when the task had already completed (or `error` is null).
  bool TrySetException(std::exception_ptr error);

 protected:
  template <class Store>
  bool TryComplete(Store&& store) {
    std::unique_lock lock(m_Mutex);
    if (m_Done.load(std::memory_order_relaxed)) return false;
    store();
    Finish(lock);
    return true;
  }
  void ThrowIfNotValue() const;

 private:
  // Marks the task done, lets go of the lock, then runs or posts the continuations.
  void Finish(std::unique_lock<std::mutex>& lock);

  mutable std::mutex m_Mutex;
  std::atomic<bool> m_Done{false};
  std::exception_ptr m_Error;
  std::vector<std::function<void()>> m_Continuations;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  template <class... A>
  bool TrySetResult(A&&... value) {
    return TryComplete([&] { m_Value.emplace(std::forward<A>(value)...); });
  }
  T& Result() {
    ThrowIfNotValue();
    return *m_Value;
  }

 private:
  std::optional<T> m_Value;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  bool TrySetResult() {
    return TryComplete([] {});
  }
  void Result() { ThrowIfNotValue(); }
};

// Promise types that take over the suspension on a task themselves (routines) have this hook.
template <class P>
concept SchedulesTaskWaits = requires(P& promise, TaskStateBase& task) {
  { promise.SuspendOnTask(task) } -> std::same_as<bool>;
};

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;

  bool await_ready() const noexcept { return !state || state->IsDone(); }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    if constexpr (SchedulesTaskWaits<P>)
      return h.promise().SuspendOnTask(*state);
    else
      return state->OnCompleted([h] { h.resume(); });
  }
  std::conditional_t<std::is_void_v<T>, void, T> await_resume() const {
    if (!state) throw std::logic_error("Awaited an empty task");
    if constexpr (std::is_void_v<T>)
      state->Result();
    else if constexpr (std::is_copy_constructible_v<T>)
      return state->Result();  // a task may have several awaiters: each gets its own copy
    else
      return std::move(state->Result());
  }
};

template <class T>
class TaskPromiseBase {
 public:
  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
      // Complete only after the frame (and every local of the body) is gone, so continuations
      // never run inside a half-finished coroutine.
      std::shared_ptr<TaskState<T>> state = std::move(h.promise().m_State);
      std::exception_ptr error = std::move(h.promise().m_Error);
      std::optional<Stored> value = std::move(h.promise().m_Value);
      h.destroy();
      if (error)
        state->TrySetException(error);
      else if constexpr (std::is_void_v<T>)
        state->TrySetResult();
      else if (value)
        state->TrySetResult(std::move(*value));
      else  // the body ran off its end without co_return
        state->TrySetException(std::make_exception_ptr(std::logic_error("A task ended without a value")));
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { m_Error = std::current_exception(); }

 protected:
  struct Nothing {};
  using Stored = std::conditional_t<std::is_void_v<T>, Nothing, T>;
  std::shared_ptr<TaskState<T>> m_State = std::make_shared<TaskState<T>>();
  std::exception_ptr m_Error;
  std::optional<Stored> m_Value;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
 public:
  template <class V = T>
  void return_value(V&& value) {
    this->m_Value.emplace(std::forward<V>(value));
  }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
 public:
  void return_void() {}
};

}  // namespace detail

template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;

  // An empty task: awaiting it or reading its result is an error.
  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : m_State(std::move(state)) {}

  bool IsValid() const { return m_State != nullptr; }
  bool IsDone() const { return m_State && m_State->IsDone(); }
  bool IsFaulted() const { return m_State && m_State->IsFaulted(); }
  std::exception_ptr Error() const { return m_State ? m_State->Error() : nullptr; }

  // The value, or the task's exception rethrown; a task not done yet throws std::logic_error
  // (waiting here on the main thread could never end, since completions come through it).
  decltype(auto) Result() const {
    if (!m_State) throw std::logic_error("Result of an empty task");
    return m_State->Result();
  }

  detail::TaskAwaiter<T> operator co_await() const { return {m_State}; }

 private:
  std::shared_ptr<detail::TaskState<T>> m_State;
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
  return Task<T>(m_State);
}

}  // namespace engine
