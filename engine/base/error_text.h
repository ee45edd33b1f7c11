#pragma once
// What an escaped error says, and the one guarded call of the engine and the game: run a
// callback, and when it throws (a standard exception or anything else) log
// "Unhandled error in {where}: {what}" and go on, so the failing callback ends alone.

#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The message of a standard exception, "unknown error" for anything else, "no error" for null.
std::string ErrorText(std::exception_ptr error);

// Logs "Unhandled error in {where}: {ErrorText(error)}"; never throws.
void ReportUnhandledError(std::string_view where, std::exception_ptr error) noexcept;

// Runs `f` and reports whatever it throws; false when it threw. `where` names the callback: a
// text, or a function giving one, called only when there is an error to report (so the usual
// path builds no text).
template <class Where, class F>
bool GuardedCall(Where&& where, F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    try {
      if constexpr (std::invocable<Where&>)
        ReportUnhandledError(where(), error);
      else
        ReportUnhandledError(std::string_view(where), error);
    } catch (...) {
      // Describing the place failed too (out of memory): the error is dropped rather than escaping.
    }
    return false;
  }
}

}  // namespace engine
