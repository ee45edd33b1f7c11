// A light beam retraced after a fold: a level of one 40 x 40 section with an emitter in the
// bottom-left corner whose beam climbs a staircase of ten mirrors and runs on to the paper's edge.
// Each iteration folds the top-right corner (its flap cuts the beam's last stretch) or unfolds it,
// rebuilds the map (not timed), then times the emitter's trace and the path's update.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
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
#include "game/map/map_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/puzzles/light_beam.h"
#include "game/puzzles/light_beam_actors.h"

namespace fs = std::filesystem;
using engine::Format;

namespace {

constexpr int kHalf = 20;  // the sheet spans -20 to 20 each way
constexpr int kMirrors = 10;

struct Level : bench::PlayedLevel {
  bool Start() {
    root = fs::temp_directory_path() / ("pf_bench_beams_" + std::to_string(::getpid()));
    fs::remove_all(root);
    bench::WriteLevelFolderBase(root, "Bench", PF_BENCH_DATA_DIR);
    std::string section = bench::WriteOpenSquareLevel(root, "Bench", kHalf);
    section +=
        "  - name: Emitter\n    components:\n      - type: Project.MapTransform\n"
        "        m_MapPosition: {nodePosition: [-19, -19], worldSide: 0}\n"
        "      - type: Project.LightBeamEmitterActor\n        m_GUID: Bench/Emitter\n        m_LightDirection: 3\n"
        "        m_IsBeamActive: true\n        m_LinePath: 90\n        m_PaperCollidable: false\n"
        "      - type: Project.LightBeamPath\n        id: 90\n";
    // A staircase: each mirror turns Right to Up or Up to Right, three cells apart.
    for (int i = 0; i < kMirrors; ++i) {
      const int x = -16 + 3 * (i / 2), y = -19 + 3 * ((i + 1) / 2);
      section += Format(
          "  - name: Mirror{0}\n    components:\n      - type: Project.MapTransform\n"
          "        m_MapPosition: {{nodePosition: [{1}, {2}], worldSide: 0}}\n"
          "      - type: Project.LightBeamReflector\n        m_GUID: Bench/Mirror{0}\n        m_InitialSlopeSign: "
          "true\n"
          "        m_PaperCollidable: false\n      - type: Project.MapModifier\n        m_IsBlocker: true\n",
          i, x, y);
    }
    bench::WriteFile(root, "Scenes/Bench_S0.scene", section);

    if (!Play("Bench")) return false;
    for (int i = 0; i < 20; ++i) driver->Step(0.05f);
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

void BM_BeamRetraceAfterFold(benchmark::State& state) {
  if (!TheLevel()) return state.SkipWithError("the bench level did not load");
  LevelSectionReference* section = GlobalManagers::levelManager()->GetActiveSection();
  PaperSheet* sheet = section ? section->paperSheet() : nullptr;
  LightBeamEmitterActor* emitter = Find<LightBeamEmitterActor>();
  MapManager* map = GlobalManagers::mapManager();
  if (!sheet || !emitter || !map) return state.SkipWithError("the bench level has no sheet or no emitter");
  // The start, ten mirrors and the open end.
  if (emitter->lightPositions().size() != kMirrors + 2) {
    static std::string s_Why;
    s_Why = Format("the beam did not climb the mirrors: {0} points", emitter->lightPositions().size());
    return state.SkipWithError(s_Why.c_str());
  }
  bool folded = false;
  auto fold = [&] {
    folded = !folded;
    sheet->GetPointAt(0)->SetGameplayPositionOffset(folded ? engine::Vector2Int(-24, -24) : engine::Vector2Int());
    sheet->UpdateGameplayColliders();
    map->SetMapDirty(sheet->boundsRect(), false);
    map->LateUpdate();
  };
  for (int i = 0; i < 4; ++i) {
    fold();
    emitter->OnLateMapChanged();
  }
  // The map's rebuild (paused) logs and may allocate: only the trace itself is counted.
  uint64_t traceAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fold();
    state.ResumeTiming();
    const uint64_t before = bench::AllocationCount();
    emitter->OnLateMapChanged();
    traceAllocations += bench::AllocationCount() - before;
  }
  state.counters["allocs/iter"] = double(traceAllocations) / double(std::max<int64_t>(state.iterations(), 1));
  if (traceAllocations != 0) state.SkipWithError("the trace allocated; it must not");
  state.counters["points"] = double(emitter->lightPositions().size());
  if (folded) fold();
}
BENCHMARK(BM_BeamRetraceAfterFold)->Unit(benchmark::kMicrosecond);

}  // namespace
