#pragma once
// What the benchmarks that hold a frame-time budget share: whether the budget is held in this
// build, and the clock it is measured on.

#include <time.h>

namespace bench {

// A budget is held in an optimised build; the sanitizer build only reports the figures.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBudgetCounts = false;
#else
inline constexpr bool kBudgetCounts = true;
#endif

// The main thread's own time in microseconds (not the wall clock's, which a loaded machine
// stretches at random).
inline double ThreadUs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

}  // namespace bench
