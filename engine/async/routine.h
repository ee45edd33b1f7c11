#pragma once
// Routine: a step-wise task on the main thread, started and resumed once per frame by a
// RoutineRunner. Inside one: `co_await NextFrame{}`, the other waits of wait.h, `co_await` another
// Routine (it starts at once; the caller goes on in the frame it finishes) or a Task (the routine
// goes on when it completes, with its value or its exception).

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/task.h"
#include "engine/async/wait.h"

namespace engine {

class Routine;
class RoutineRunner;

namespace detail {
struct RoutineEntry;
}

class RoutinePromise {
 public:
  Routine get_return_object();
  // Nothing runs until a runner starts the routine (or a routine awaits it).
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    // A nested routine hands control straight back to its caller, in the same frame.
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { m_Error = std::current_exception(); }

  // Hooks for the awaitables: whichever routine of a nested chain is innermost suspends the chain.
  void SuspendOn(detail::Wait& wait);
  bool SuspendOnTask(detail::TaskStateBase& task);

 private:
  friend class Routine;
  friend class RoutineRunner;

  RoutinePromise* m_Root = this;
  std::coroutine_handle<RoutinePromise> m_Parent;
  std::exception_ptr m_Error;

  // Kept on the root of a chain only.
  std::coroutine_handle<RoutinePromise> m_Leaf;  // the routine to resume
  detail::Wait* m_Wait = nullptr;  // what the leaf waits on, in the leaf's frame
  bool m_AwaitingTask = false;  // resumed by the task's completion, not by steps
  std::weak_ptr<detail::RoutineEntry> m_Entry;
};

class Routine {
 public:
  using promise_type = RoutinePromise;

  Routine() = default;
  Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // Destroying a suspended routine runs its locals' destructors; nested routines go with it.
  ~Routine() { Reset(); }

  bool IsValid() const { return bool(m_Handle); }
  bool IsDone() const { return m_Handle && m_Handle.done(); }

  struct Awaiter {
    std::coroutine_handle<RoutinePromise> child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      static_assert(std::is_same_v<P, RoutinePromise>, "a Routine can be awaited only from another Routine");
      return Nest(parent);
    }
    void await_resume() const {
      if (child && child.promise().m_Error) std::rethrow_exception(child.promise().m_Error);
    }
    std::coroutine_handle<> Nest(std::coroutine_handle<RoutinePromise> parent) noexcept;
  };
  Awaiter operator co_await() const& noexcept { return {m_Handle}; }

 private:
  friend class RoutinePromise;
  friend class RoutineRunner;
  explicit Routine(std::coroutine_handle<RoutinePromise> h) : m_Handle(h) {}
  void Reset() {
    if (m_Handle) std::exchange(m_Handle, {}).destroy();
  }

  std::coroutine_handle<RoutinePromise> m_Handle;
};

inline Routine RoutinePromise::get_return_object() {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

}  // namespace engine
