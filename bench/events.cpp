// Raising an event with 5 handlers, and a routine runner stepping 1,000 routines that wait a frame
// each. Neither may allocate once running.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/async/routine_runner.h"
#include "engine/base/object.h"
#include "engine/event/event.h"

namespace {

using namespace engine;

// Marks the run failed when the timed loop allocated.
void ReportAllocations(benchmark::State& state, uint64_t before) {
  const uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs/iter"] = benchmark::Counter(double(allocations) / double(state.iterations()));
  if (allocations != 0) state.SkipWithError("the hot path allocated");
}

void BM_RaiseFiveHandlers(benchmark::State& state) {
  Event<int> event;
  int sum = 0;
  std::vector<std::unique_ptr<Object>> owners;
  for (int i = 0; i < 5; ++i) {
    owners.push_back(std::make_unique<Object>());
    // Every other handler is bound to an owner, so the owner check is on the measured path.
    if (i % 2 == 0)
      event.Add([&sum](int v) { sum += v; }, owners.back().get());
    else
      event.Add([&sum](int v) { sum += v; });
  }
  event.Raise(0);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    event.Raise(1);
    benchmark::DoNotOptimize(sum);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_RaiseFiveHandlers);

Routine EveryFrame(int& resumes) {
  for (;;) {
    co_await NextFrame{};
    ++resumes;
  }
}

void BM_StepThousandRoutines(benchmark::State& state) {
  RoutineRunner runner;
  int resumes = 0;
  for (int i = 0; i < 1000; ++i) runner.Start(EveryFrame(resumes), nullptr);
  runner.Step();
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    runner.Step();
    benchmark::DoNotOptimize(resumes);
  }
  ReportAllocations(state, before);
  state.counters["routines"] = double(runner.Count());
}
BENCHMARK(BM_StepThousandRoutines);

}  // namespace

BENCHMARK_MAIN();
