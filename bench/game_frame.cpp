// A whole frame of the shipped game, as the executable runs it from the data folder it ships with,
// headless and in an OpenGL window: start-up through the manager host, then the default game flow's
// title screen, the demo level it leads to, and the start menu. Steady-state frames must allocate
// nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"

namespace {

using bench::ShippedGame;

// range(0): 0 headless, 1 in a window drawn by OpenGL.
template <class Reach>
void RunFrames(benchmark::State& state, Reach reach) {
  ShippedGame game(state.range(0) != 0);
  if (!game.unavailable().empty()) return bench::NotRunHere(state, game.unavailable());
  if (!game.error().empty() || !reach(game)) return state.SkipWithError(game.error().c_str());
  bench::AllocationMeter allocations;
  for (auto _ : state) game.Frame();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  if (!game.error().empty()) state.SkipWithError(game.error().c_str());
}

void BM_TitleScreenFrame(benchmark::State& state) {
  RunFrames(state, [](ShippedGame& game) { return game.ReachTitle(); });
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMicrosecond)->ArgName("window")->Arg(0)->Arg(1);

void BM_DemoLevelFrame(benchmark::State& state) {
  RunFrames(state, [](ShippedGame& game) { return game.ReachDemo(); });
}
BENCHMARK(BM_DemoLevelFrame)->Unit(benchmark::kMicrosecond)->ArgName("window")->Arg(0)->Arg(1);

void BM_StartMenuFrame(benchmark::State& state) {
  RunFrames(state, [](ShippedGame& game) { return game.ReachStartMenu(); });
}
BENCHMARK(BM_StartMenuFrame)->Unit(benchmark::kMicrosecond)->ArgName("window")->Arg(0)->Arg(1);

}  // namespace
