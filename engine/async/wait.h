#pragma once
// The waits a Routine or a Task can suspend on: `co_await NextFrame{}`, `WaitForSeconds{s}` (scaled
// time, stands still at time scale 0), `WaitForSecondsRealtime{s}`, `WaitUntil{pred}`, `WaitWhile{pred}`.
// A routine's runner checks them once per step. A Task has no runner: it checks them at each drain of
// the main-thread context, so it resumes on the main thread even if it began elsewhere.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

namespace detail {

struct Wait {
  enum class Kind : uint8_t { NextFrame, Scaled, Realtime, Until, While };
  Kind kind = Kind::NextFrame;
  double until = 0;  // on the scaled or unscaled clock
  uint64_t frame = 0;  // the frame the wait began in
  const std::function<bool()>* predicate = nullptr;
  std::exception_ptr error;  // a predicate's exception, rethrown where the wait was awaited

  // The condition alone (a next-frame wait is always over); a throwing predicate ends the wait.
  bool IsOver() noexcept;
  // The condition, and for the timed kinds that a frame has begun since the wait did.
  bool IsOverInLaterFrame() noexcept;
};

// Promise types that schedule waits themselves (routines) have this hook.
template <class P>
concept SchedulesWaits = requires(P& promise, Wait& wait) {
  promise.SuspendOn(wait);
};

// Resumes `h` at the first drain of the main-thread context at which the wait is over.
void PollOnMainThread(Wait& wait, std::coroutine_handle<> h);

struct WaitAwaiter {
  Wait wait;

  // Predicates are asked at once: a condition that already holds does not cost a frame.
  bool await_ready() noexcept {
    return (wait.kind == Wait::Kind::Until || wait.kind == Wait::Kind::While) && wait.IsOver();
  }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    if constexpr (SchedulesWaits<P>)
      h.promise().SuspendOn(wait);
    else
      PollOnMainThread(wait, h);
  }
  void await_resume() const {
    if (wait.error) std::rethrow_exception(wait.error);
  }
};

}  // namespace detail

struct NextFrame {
  detail::WaitAwaiter operator co_await() const;
};

// Negative durations wait one frame, like zero.
struct WaitForSeconds {
  float seconds = 0;
  detail::WaitAwaiter operator co_await() const;
};

struct WaitForSecondsRealtime {
  float seconds = 0;
  detail::WaitAwaiter operator co_await() const;
};

// The predicate must outlive the wait (it does when written inline: `co_await WaitUntil{[&] {...}}`).
struct WaitUntil {
  std::function<bool()> predicate;
  detail::WaitAwaiter operator co_await() const;
};

struct WaitWhile {
  std::function<bool()> predicate;
  detail::WaitAwaiter operator co_await() const;
};

}  // namespace engine
