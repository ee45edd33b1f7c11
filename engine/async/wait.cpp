/*
 * Builds the waits and decides when they are over. Each co_await operator records the start frame
 * and, where needed, a deadline or a predicate pointer. A routine's runner then asks IsOver, while
 * PollOnMainThread asks IsOverInLaterFrame and re-posts itself until the wait ends.
 */
#include "engine/async/wait.h"

#include <cmath>

#include "engine/async/main_thread_context.h"
#include "engine/base/log.h"
#include "engine/base/time.h"

namespace engine {

namespace detail {

bool Wait::IsOver() noexcept {
  try {
    switch (kind) {
      case Kind::NextFrame: return true;
      case Kind::Scaled: return Time::time() >= until;
      case Kind::Realtime: return Time::unscaledTime() >= until;
      case Kind::Until: return (*predicate)();
      case Kind::While: return !(*predicate)();
    }
  } catch (...) {
    error = std::current_exception();
  }
  // After a throw, ending the wait lets await_resume rethrow the error in the awaiting coroutine.
  return true;
}

bool Wait::IsOverInLaterFrame() noexcept {
  const bool timed = kind == Kind::NextFrame || kind == Kind::Scaled || kind == Kind::Realtime;
  // A drain can come in the frame the wait began: with frame 7 and frameCount still 7, even a zero
  // delay stays pending.
  if (timed && Time::frameCount() <= frame) return false;
  return IsOver();
}

// The wait lives in the suspended coroutine's frame, so the captured reference must not be used
// once h resumes.
void PollOnMainThread(Wait& wait, std::coroutine_handle<> h) {
  // Re-posting from inside a drain lands in the next drain: one check per frame.
  MainThreadContext::Get().Post([&wait, h] {
    if (wait.IsOverInLaterFrame())
      h.resume();
    else
      PollOnMainThread(wait, h);
  });
}

namespace {

WaitAwaiter Timed(Wait::Kind kind, double now, float seconds, const char* what) {
  if (std::isnan(seconds)) {
    Log::Warning("{0} given no duration (NaN); waiting one frame", what);
    seconds = 0;
  }
  WaitAwaiter a;
  a.wait.kind = kind;
  // At now = 10, 0.5 seconds gives 10.5, while -2 gives 10, a deadline already reached.
  a.wait.until = now + (seconds > 0 ? double(seconds) : 0.0);
  a.wait.frame = Time::frameCount();
  return a;
}

WaitAwaiter Predicate(Wait::Kind kind, const std::function<bool()>& predicate) {
  WaitAwaiter a;
  a.wait.kind = kind;
  // Only the address is kept; the function stays in the awaited WaitUntil or WaitWhile object.
  a.wait.predicate = &predicate;
  a.wait.frame = Time::frameCount();
  return a;
}

}  // namespace

}  // namespace detail

detail::WaitAwaiter NextFrame::operator co_await() const {
  detail::WaitAwaiter a;
  a.wait.frame = Time::frameCount();
  return a;
}

detail::WaitAwaiter WaitForSeconds::operator co_await() const {
  return detail::Timed(detail::Wait::Kind::Scaled, Time::time(), seconds, "WaitForSeconds");
}

detail::WaitAwaiter WaitForSecondsRealtime::operator co_await() const {
  return detail::Timed(detail::Wait::Kind::Realtime, Time::unscaledTime(), seconds, "WaitForSecondsRealtime");
}

detail::WaitAwaiter WaitUntil::operator co_await() const {
  return detail::Predicate(detail::Wait::Kind::Until, predicate);
}

detail::WaitAwaiter WaitWhile::operator co_await() const {
  return detail::Predicate(detail::Wait::Kind::While, predicate);
}

}  // namespace engine
