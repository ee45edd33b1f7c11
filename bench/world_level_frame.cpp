// The whole gameplay frame of each world level the shipped level manager lists (a level named after
// its world), headless: the shipped game started, the level started from the title, its recorded
// solution (tests/fixtures/levels/solutions/<Level>.input) played up to its last click, so its
// sheets stand folded and its actors where the solution left them, then steady frames. The frame
// must stay under 0.83 ms (held in an optimised build; the sanitizer build only reports it) and
// allocate nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "bench/frame_budget.h"
#include "bench/world_levels.h"
#include "engine/input/scripted_input.h"

namespace {

constexpr double kFrameBudgetUs = 830;

using bench::kBudgetCounts;
using bench::ThreadUs;

// Plays the solution's events before its last click, so the level stays up with its sheets folded
// and its actors where the solution left them, and waits until nothing moves.
bool PlayToTheLastClick(bench::ShippedGame& game, const std::string& level, std::string& error) {
  engine::ScriptedInput solution;
  if (!solution.LoadFile(bench::SolutionPath(level).string(), error)) return false;
  bench::SolutionPlayer player(game, solution);
  player.Play(player.firstFrame(), player.lastClickFrame());
  player.SettleMoves();
  return true;
}

void BM_WorldLevelFrame(benchmark::State& state, const std::string& level) {
  bench::ShippedGame game(false);
  if (!game.unavailable().empty()) return bench::NotRunHere(state, game.unavailable());
  if (!game.error().empty() || !game.ReachLevel(level)) return state.SkipWithError(game.error().c_str());
  std::string error;
  if (!PlayToTheLastClick(game, level, error)) return state.SkipWithError(error.c_str());
  if (!game.error().empty()) return state.SkipWithError(game.error().c_str());
  // The pictures of the folded sheets are made again in the frames after the last fold.
  for (int i = 0; i < bench::kWarmUpFrames; ++i) game.Frame();
  double total = 0;
  int64_t frames = 0;
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    const double start = ThreadUs();
    game.Frame();
    total += ThreadUs() - start;
    ++frames;
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  if (!game.error().empty()) return state.SkipWithError(game.error().c_str());
  const double mean = frames > 0 ? total / double(frames) : 0;
  state.counters["frame_us"] = mean;
  if (kBudgetCounts && frames > 0 && mean > kFrameBudgetUs)
    state.SkipWithError(("the frame takes " + std::to_string(mean) + " us, over its 830 us").c_str());
}

// Registered before main runs: one benchmark per world level.
const bool kRegistered = [] {
  for (const std::string& level : bench::WorldLevels())
    benchmark::RegisterBenchmark(("BM_WorldLevelFrame/" + level).c_str(), [level](benchmark::State& state) {
      BM_WorldLevelFrame(state, level);
    })->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
