// Power propagation after a fold: a level of one 20 x 20 section whose front carries one line of
// 200 edges, a serpentine over ten rows, with a source at its start and a consumer point on every
// tenth of its points. Each iteration folds the top-right corner (its flap cuts the top row's
// line) or unfolds it, then times what the map's rebuild and the next late update do for the
// power: every line solved again and the active edges gathered, the source's path traced again
// over the new edges and run out to its end, and the consumers powered along it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/level_folder.h"
#include "bench/played_level.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/puzzles/power_consumers.h"
#include "game/puzzles/power_line_controller.h"
#include "game/puzzles/power_source_actor.h"

namespace fs = std::filesystem;
using engine::Format;

namespace {

constexpr int kHalf = 10;  // the sheet spans -10 to 10 each way
constexpr int kRows = 10;

// 201 points: ten rows of twenty cell centres, every other row walked back, and one point more.
std::vector<engine::Vector2> SerpentinePoints() {
  std::vector<engine::Vector2> points;
  for (int r = 0; r < kRows; ++r)
    for (int j = 0; j < 2 * kHalf; ++j) {
      const int x = r % 2 == 0 ? j : 2 * kHalf - 1 - j;
      points.push_back({float(x - kHalf) + 0.5f, float(2 * r - kHalf) + 0.5f});
    }
  points.push_back(points.back() + engine::Vector2(0, 1));
  return points;
}

struct Level : bench::PlayedLevel {
  bool Start() {
    root = fs::temp_directory_path() / ("pf_bench_power_" + std::to_string(::getpid()));
    fs::remove_all(root);
    bench::WriteLevelFolderBase(root, "Bench", PF_BENCH_DATA_DIR);
    std::string section = bench::WriteOpenSquareLevel(root, "Bench", kHalf);
    const std::vector<engine::Vector2> points = SerpentinePoints();
    std::string line;
    for (size_t i = 0; i < points.size(); ++i) line += Format("{0}[{1}, {2}]", i ? ", " : "", points[i].x, points[i].y);
    section +=
        "  - name: Line\n    components:\n      - type: Project.PowerLineDescription\n"
        "        m_MapPosition: {nodePosition: [0, 0], worldSide: 0}\n        m_LinePositions: [" +
        line + "]\n";
    section += Format(
        "  - name: Source\n    components:\n      - type: Project.MapTransform\n"
        "        m_MapPosition: {{nodePosition: [{0}, {0}], worldSide: 2}}\n"
        "      - type: Project.PowerSourceActor\n        m_GUID: Bench/Source\n        m_PaperCollidable: false\n",
        -kHalf);
    for (size_t i = 10; i < points.size(); i += 10)
      section += Format(
          "  - name: Node{0}\n    components:\n      - type: Project.PowerLineNode\n"
          "        position: {{nodePosition: [{1}, {2}], worldSide: 2}}\n",
          i, points[i].x - 0.5f, points[i].y - 0.5f);
    bench::WriteFile(root, "Scenes/Bench_S0.scene", section);

    if (!Play("Bench")) return false;
    // The power runs the whole line out in a few seconds.
    for (int i = 0; i < 200; ++i) driver->Step(0.05f);
    return GlobalManagers::levelManager()->GetActiveSection() != nullptr;
  }
};

Level* TheLevel() {
  static std::unique_ptr<Level> s_Level = [] {
    engine::Log::SetConsoleEnabled(false);
    auto level = std::make_unique<Level>();
    if (!level->Start()) level.reset();
    return level;
  }();
  return s_Level.get();
}

template <class T>
T* Find() {
  std::vector<T*> found;
  engine::World::Get().FindObjectsOfType(found);
  return found.empty() ? nullptr : found.front();
}

size_t PathEdges(const PowerSourceActor& source) {
  size_t n = 0;
  for (const PowerLineEndSection& s : source.activeEndSections()) n += s.powerLineEdges.size() + 1;
  return n;
}

void BM_PropagationAfterFold(benchmark::State& state) {
  if (!TheLevel()) return state.SkipWithError("the bench level did not load");
  LevelSectionReference* section = GlobalManagers::levelManager()->GetActiveSection();
  PaperSheet* sheet = section ? section->paperSheet() : nullptr;
  PowerSourceActor* source = Find<PowerSourceActor>();
  if (!sheet || !source) return state.SkipWithError("the bench level has no sheet or no source");
  if (PathEdges(*source) != PowerLineController::ActivePowerLineEdgeInfos().size() || PathEdges(*source) != 200) {
    static std::string s_Why;
    s_Why = Format("the power did not run the line out: {0} of {1} edges", PathEdges(*source),
                   PowerLineController::ActivePowerLineEdgeInfos().size());
    return state.SkipWithError(s_Why.c_str());
  }
  bool folded = false;
  size_t foldedEdges = 0;
  auto fold = [&] {
    folded = !folded;
    sheet->GetPointAt(0)->SetGameplayPositionOffset(folded ? engine::Vector2Int(-4, -4) : engine::Vector2Int());
    sheet->UpdateGameplayColliders();
  };
  auto propagate = [&] {
    PowerLineController::FeedActivePowerLineEdges();
    source->SearchForNewEnds();
    source->SnapUpdatePaths();
    PowerLineController::PowerNodesInPowerSource(source);
    if (folded) foldedEdges = PathEdges(*source);
  };
  // Warm: both states once.
  for (int i = 0; i < 2; ++i) {
    fold();
    propagate();
  }
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    state.PauseTiming();
    fold();
    state.ResumeTiming();
    propagate();
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["edges"] = 200;
  state.counters["edges folded"] = double(foldedEdges);
  if (folded) {
    fold();
    propagate();
  }
}
BENCHMARK(BM_PropagationAfterFold)->Unit(benchmark::kMicrosecond);

}  // namespace
