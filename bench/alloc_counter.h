#pragma once
// The one allocation counter of the benchmark programs: every form of the global operator new is
// replaced and counted (from any thread), so a benchmark reports the heap allocations of its timed
// loop per iteration, and a benchmark that promises none fails when it makes one.
//
//   bench::AllocationMeter allocations;  // just before the timed loop
//   for (auto _ : state) ...;
//   allocations.Report(state, bench::Heap::MustNotAllocate);
//
// Every benchmark program is built with bench_main.cpp, whose main exits non-zero when a run ended
// with an error (a broken promise included), so the smoke run among the tests fails on it.
// To find an allocation: run a sanitizer build with PF_BENCH_ALLOCATION_STACKS=1 set, and the
// stack of each allocation a meter counts is printed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace bench {

// Allocations made by this program since it began.
uint64_t AllocationCount();

// What the timed loop promises about the heap.
enum class Heap { MustNotAllocate, MayAllocate };

// Counts the allocations from its making to Report().
class AllocationMeter {
 public:
  AllocationMeter();
  ~AllocationMeter();
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  // Stops counting and sets the run's "allocs/iter" counter; with MustNotAllocate, any allocation
  // marks the run failed.
  void Report(benchmark::State& state, Heap heap);

 private:
  uint64_t m_Before;
  bool m_Counting = true;
};

// Ends a run that cannot be made on this machine (no GL context, say) without failing the program:
// the run is reported with an error that begins with kNotRunHere.
inline constexpr const char* kNotRunHere = "not run here: ";
void NotRunHere(benchmark::State& state, const std::string& reason);

}  // namespace bench
