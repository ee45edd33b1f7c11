// The whole gameplay frame of each world level the shipped level manager lists (a level named after
// its world), headless: the shipped game started, the level started from the title, its recorded
// solution (tests/fixtures/levels/solutions/<Level>.input) played up to its last click, so its
// sheets stand folded and its actors where the solution left them, then steady frames. The frame
// must stay under 0.83 ms (held in an optimised build; the sanitizer build only reports it) and
// allocate nothing.
#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "engine/input/scripted_input.h"
#include "game/levels/level_enum.h"
#include "game/levels/level_map.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameBudgetUs = 830;
constexpr float kSolutionDt = 0.0166667f;
constexpr uint64_t kLeadIn = 60;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBudgetCounts = false;
#else
constexpr bool kBudgetCounts = true;
#endif

// The levels named after their world, in the level manager's order.
std::vector<std::string> WorldLevels() {
  std::vector<std::string> out;
  const fs::path data(PF_BENCH_DATA_DIR);
  try {
    YAML::Node manager = YAML::LoadFile((data / "Managers" / "LevelManager.asset").string());
    for (const YAML::Node& name : manager["m_LevelReferences"]) {
      const fs::path file = data / "Levels" / (name.as<std::string>() + ".asset");
      if (!fs::exists(file)) continue;
      YAML::Node level = YAML::LoadFile(file.string());
      if (!level["m_Level"]) continue;
      const int world = level["m_Level"].as<int>();
      if (world >= int(LevelEnum::Village) && world <= int(LevelEnum::Endgame) &&
          name.as<std::string>() == ToString(LevelEnum(world)))
        out.push_back(name.as<std::string>());
    }
  } catch (const std::exception&) {
    // No list: no benchmark of a world level is registered.
  }
  return out;
}

// The main thread's own time (not the wall clock's, which a loaded machine stretches at random).
double ThreadUs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

fs::path SolutionPath(const std::string& level) {
  return fs::path(PF_BENCH_SOURCE_DIR) / "tests" / "fixtures" / "levels" / "solutions" / (level + ".input");
}

// Plays the solution's events before its last click, from a short while after now, and waits
// until nothing moves.
bool PlayToTheLastClick(bench::ShippedGame& game, const std::string& level, std::string& error) {
  engine::ScriptedInput solution, input;
  if (!solution.LoadFile(SolutionPath(level).string(), error)) return false;
  const std::vector<engine::InputEvent>& events = solution.Events();
  uint64_t lastDown = 0;
  for (const engine::InputEvent& e : events)
    if (e.type == engine::InputEventType::MouseButton && e.down) lastDown = e.frame;
  const uint64_t first = events.empty() ? 0 : events.front().frame;
  const uint64_t now = engine::Time::frameCount();
  for (engine::InputEvent e : events) {
    if (e.frame >= lastDown) continue;
    e.frame = e.frame - first + now + kLeadIn;
    input.Add(e);
  }
  game.driver().SetScriptedInput(&input);
  while (!input.Finished()) game.driver().Step(kSolutionDt);
  for (int i = 0, still = 0; i < 3000 && still < 60; ++i) {
    game.driver().Step(kSolutionDt);
    const LevelMap* map = LevelMap::Bound();
    still = map && map->hasTransactions() ? 0 : still + 1;
  }
  game.driver().SetScriptedInput(nullptr);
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
  for (const std::string& level : WorldLevels())
    benchmark::RegisterBenchmark(("BM_WorldLevelFrame/" + level).c_str(), [level](benchmark::State& state) {
      BM_WorldLevelFrame(state, level);
    })->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
