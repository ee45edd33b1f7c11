// A slot saved while the shipped demo level plays, headless: each iteration asks the save manager
// for a save of the selected slot and steps gameplay frames until the cloud save holds it. The
// capture runs in a frame; the text is made and the slot written on other threads, so no frame's
// main-thread time may exceed that of a frame without a save by more than 1 ms (held in an
// optimised build; the sanitizer build only reports it).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/frame_budget.h"
#include "bench/shipped_game.h"
#include "game/save/save_manager.h"
#include "game/services/sdk/ostrel_sdk.h"

namespace {

constexpr double kFrameBudgetUs = 1000;
constexpr int kBaselineFrames = 60;
constexpr int kSaveFrameLimit = 4000;

using bench::kBudgetCounts;
using bench::ThreadUs;

double FrameUs(bench::ShippedGame& game) {
  const double start = ThreadUs();
  game.Frame();
  return ThreadUs() - start;
}

// The player's data folder of this run: a fresh one, so nothing of the user's is written.
std::string FreshDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "paperfold-bench-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

void BM_SlotSavedDuringDemoFrames(benchmark::State& state) {
  const std::string folder = FreshDataFolder();
  if (folder.empty()) return state.SkipWithError("no temporary folder for the player's data");
  engine::Application::SetPersistentDataPath(folder + "/paperfold");
  {
    bench::ShippedGame game(false);
    if (!game.unavailable().empty()) return bench::NotRunHere(state, game.unavailable());
    if (!game.error().empty() || !game.ReachDemo()) return state.SkipWithError(game.error().c_str());
    SaveManager* save = GlobalManagers::saveManager();
    if (!save || !OstrelSdk::IsInitialized()) return state.SkipWithError("the save manager or the SDK is missing");
    save->ChangeSlot(0);

    std::vector<double> baseline;
    for (int i = 0; i < kBaselineFrames; ++i) baseline.push_back(FrameUs(game));
    std::nth_element(baseline.begin(), baseline.begin() + kBaselineFrames / 2, baseline.end());
    const double median = baseline[kBaselineFrames / 2];

    double worstExtra = 0, worstCall = 0;
    int64_t frames = 0;
    bench::AllocationMeter allocations;
    for (auto _ : state) {
      const double start = ThreadUs();
      engine::Task<> saving = save->SaveSlotAsync();
      double first = ThreadUs() - start;
      worstCall = std::max(worstCall, first);
      // The frame that asked carries the call; then frames until the cloud holds the slot.
      for (int i = 0; i < kSaveFrameLimit &&
                      (i == 0 || !saving.IsDone() || save->HasUnsavedChanges(0) || SaveManager::isReadingWriting());
           ++i) {
        worstExtra = std::max(worstExtra, first + FrameUs(game) - median);
        first = 0;
        ++frames;
      }
      if (!saving.IsDone() || save->HasUnsavedChanges(0)) {
        state.SkipWithError("the slot was never written");
        break;
      }
    }
    allocations.Report(state, bench::Heap::MayAllocate);
    state.counters["baseline_frame_us"] = median;
    state.counters["worst_extra_frame_us"] = worstExtra;
    state.counters["save_call_us"] = worstCall;
    state.counters["frames_per_save"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    if (!game.error().empty()) state.SkipWithError(game.error().c_str());
    if (kBudgetCounts && worstExtra > kFrameBudgetUs) {
      const std::string why = "a frame took " + std::to_string(int(worstExtra)) +
                              " us longer while a slot was saved (the call " + std::to_string(int(worstCall)) +
                              " us), over 1 ms";
      state.SkipWithError(why.c_str());
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SlotSavedDuringDemoFrames)->Unit(benchmark::kMillisecond);

}  // namespace
