// Raising an event with 5 handlers, and a routine runner stepping 1,000 routines that wait a frame
// each. Neither may allocate once running.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/async/routine_runner.h"
#include "engine/base/event.h"
#include "engine/base/object.h"

namespace {

using namespace engine;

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
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    event.Raise(1);
    benchmark::DoNotOptimize(sum);
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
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
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    runner.Step();
    benchmark::DoNotOptimize(resumes);
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["routines"] = double(runner.Count());
}
BENCHMARK(BM_StepThousandRoutines);

}  // namespace
