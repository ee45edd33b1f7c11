#pragma once
// The one allocation counter of the benchmark programs: every form of the global operator new is
// replaced and counted (from any thread), so a benchmark reports the heap allocations of its timed
// loop per iteration and a benchmark that promises none fails when it makes one.
//
//   const uint64_t before = bench::AllocationCount();
//   for (auto _ : state) ...;
//   bench::ReportAllocations(state, before, bench::Heap::MustNotAllocate);
//
// Every benchmark program is built with bench_main.cpp, whose main exits non-zero when a run ended
// with an error (a broken promise included), so the smoke run of the tests fails on it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace bench {

// Allocations made by this program since it began.
uint64_t AllocationCount();

// What the timed loop promises about the heap.
enum class Heap { MustNotAllocate, MayAllocate };

// Sets the run's "allocs/iter" counter from the allocations since `before`; with MustNotAllocate,
// any allocation marks the run failed.
void ReportAllocations(benchmark::State& state, uint64_t before, Heap heap);

// Ends a run that cannot be made on this machine (no GL context, say) without failing the program:
// the run is reported with an error that begins with kNotRunHere.
inline constexpr const char* kNotRunHere = "not run here: ";
void NotRunHere(benchmark::State& state, const std::string& reason);

}  // namespace bench
