// The map rebuild: one full pass and one dirty pass (after one fold commit) for 1 to 9 active
// sections of 20 x 20 cells, a whole fold commit (offset, gameplay solve, pass), and the cost by
// the size of the dirty area. The level is played for real: a host, a level of nine sections
// whose faces carry authored maps, loaded through the level manager. Section k lists sections 0
// to k - 1 as neighbours, so making it active puts k + 1 sections in the pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/level_folder.h"
#include "bench/played_level.h"
#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

namespace fs = std::filesystem;
using engine::Format;

namespace {

constexpr int kSections = 9;
constexpr int kSize = 20;

// The large section: one 40 x 40 sheet beside the others, neighbour to none.
constexpr int kLargeSize = 40;
constexpr int kLargeSection = kSections;

// Rows of a size x size face: walls and one-way cells scattered so the pass copies real content.
std::string FaceRows(int seed, int size = kSize) {
  std::string rows =
      "          legend: {w: {walk: None}, u: {axis: ForwardUp}, v: {axis: Vertical}}\n          rows:\n";
  for (int y = 0; y < size; ++y) {
    std::string row;
    for (int x = 0; x < size; ++x) {
      const int h = (x * 7 + y * 13 + seed) % 17;
      row += h == 0 ? 'w' : h == 1 ? 'u' : h == 2 ? 'v' : '#';
    }
    rows += "            - \"" + row + "\"\n";
  }
  return rows + "          edges:\n            - {cell: [3, 3], direction: Up, walk: None}\n";
}

struct Level : bench::PlayedLevel {
  bool Start() {
    root = fs::temp_directory_path() / ("pf_bench_map_" + std::to_string(::getpid()));
    fs::remove_all(root);
    bench::WriteLevelFolderBase(root, "Bench", PF_SOURCE_DATA_DIR);
    std::string main = "objects:\n",
                asset =
                    "type: Project.LevelReference\nm_Level: 1\nm_SceneReference: Scenes/Bench\nm_SceneDependencies:\n";
    for (int i = 0; i <= kLargeSection; ++i) {
      const bool large = i == kLargeSection;
      const int size = large ? kLargeSize : kSize;
      const int x = large ? 3 * kSize : (i % 3) * kSize, y = large ? 0 : (i / 3) * kSize;
      std::string neighbours;
      for (int j = 0; j < i && !large; ++j) neighbours += Format("{0}{1}", j ? ", " : "", 100 + j);
      main += Format(
          "  - name: Bench_S{0}\n    components:\n      - type: Project.LevelSectionReference\n        id: {1}\n"
          "        m_SceneReference: Scenes/Bench_S{0}\n"
          "        m_SectionNeighbors: [{5}]\n"
          "    children:\n      - name: Paper\n        components:\n          - type: Project.PaperSheet\n"
          "            m_PaperPoints: [{{m_StartPosition: [{6}, {7}]}}, {{m_StartPosition: [{2}, {7}]}}, "
          "{{m_StartPosition: [{2}, {3}]}}, {{m_StartPosition: [{6}, {3}]}}]\n"
          "            m_BoundsRect: {{x: {2}, y: {3}, width: {4}, height: {4}}}\n",
          i, 100 + i, x, y, size, neighbours, x + size, y + size);
      asset += Format("  - m_SceneReference: Scenes/Bench_S{0}\n", i);
      std::string section = bench::kSectionSceneHead;
      for (int side = 0; side < 2; ++side)
        section += bench::SectionSideHead(side) +
                   Format(
                       "        m_PaperSideMap: {0}\n      - type: Project.PaperSideMap\n        id: {0}\n"
                       "        m_SectionSide: {1}\n        m_MapGraph:\n",
                       6 + side, 3 + 2 * side) +
                   FaceRows(i * 2 + side, size);
      bench::WriteFile(root, Format("Scenes/Bench_S{0}.scene", i), section);
    }
    bench::WriteFile(root, "Scenes/Bench.scene", main);
    bench::WriteFile(root, "Levels/Bench.asset", asset);

    return Play("Bench");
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

// Makes section count - 1 active: count sections take part in every pass (the large section,
// kLargeSection + 1, takes part alone).
PaperSheet* Activate(benchmark::State& state, int count) {
  Level* level = TheLevel();
  if (!level) {
    state.SkipWithError("the bench level did not load");
    return nullptr;
  }
  LevelManager& levels = *GlobalManagers::levelManager();
  LevelSectionReference* section = levels.GetLevelSectionReferenceByName(Format("Bench_S{0}", count - 1));
  levels.SetActiveSectionReference(section);
  return section ? section->paperSheet() : nullptr;
}

void BM_FullPass(benchmark::State& state) {
  if (!Activate(state, int(state.range(0)))) return;
  MapManager& map = *GlobalManagers::mapManager();
  map.SetAllMapDirty();
  map.UpdateMapGraph();  // warm: copies and nodes exist from here on
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    map.SetAllMapDirty();
    map.UpdateMapGraph();
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["cells"] = double(map.mapGraph()->nodeCount());
}
BENCHMARK(BM_FullPass)->DenseRange(1, kSections)->Unit(benchmark::kMicrosecond);

// One sheet dirty, as after one fold commit: its cells, grown by nothing.
void BM_DirtyPass(benchmark::State& state) {
  PaperSheet* sheet = Activate(state, int(state.range(0)));
  if (!sheet) return;
  MapManager& map = *GlobalManagers::mapManager();
  sheet->GetPointAt(0)->SetGameplayPositionOffset({-6, -6});
  sheet->UpdateGameplayColliders();
  map.SetMapDirty(sheet->boundsRect(), false);
  map.UpdateMapGraph();
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    map.SetMapDirty(sheet->boundsRect(), false);
    map.UpdateMapGraph();
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  sheet->GetPointAt(0)->SetGameplayPositionOffset({0, 0});
  sheet->UpdateGameplayColliders();
}
BENCHMARK(BM_DirtyPass)->DenseRange(1, kSections)->Unit(benchmark::kMicrosecond);

// Folds and unfolds corner 0 in turn: the offset, the commit `commit` makes of it, then its pass.
template <class Commit>
void TimeCommits(benchmark::State& state, PaperSheet& sheet, Commit commit) {
  MapManager& map = *GlobalManagers::mapManager();
  bool folded = false;
  auto one = [&] {
    folded = !folded;
    sheet.GetPointAt(0)->SetGameplayPositionOffset(folded ? engine::Vector2Int(-6, -6) : engine::Vector2Int());
    commit();
    map.UpdateMapGraph();
  };
  one();
  one();
  bench::AllocationMeter allocations;
  for (auto _ : state) one();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  if (folded) one();
}

// A whole commit as a release makes it (the sheet's bounds marked, the gameplay solve), then its
// pass.
void BM_FoldCommitToRebuiltMap(benchmark::State& state) {
  PaperSheet* sheet = Activate(state, int(state.range(0)));
  if (!sheet) return;
  MapManager& map = *GlobalManagers::mapManager();
  TimeCommits(state, *sheet, [&] {
    map.SetMapDirty(sheet->boundsRect(), false);
    sheet->UpdateGameplayColliders();
  });
}
BENCHMARK(BM_FoldCommitToRebuiltMap)->Arg(1)->Arg(9)->Unit(benchmark::kMicrosecond);

// The same commit as the paper manager makes it (it marks the map dirty where the folds change
// it), on one section's 20 x 20 sheet with no other fold, or with its three other corners folded.
void FoldCommitThroughPaperManager(benchmark::State& state, int section, int depth) {
  PaperSheet* sheet = Activate(state, section);
  PaperManager* paper = GlobalManagers::paperManager();
  if (!sheet) return;
  if (!paper) return state.SkipWithError("no paper manager");
  MapManager& map = *GlobalManagers::mapManager();
  const engine::Vector2Int others[3] = {{depth, -depth}, {depth, depth}, {-depth, depth}};
  auto foldOthers = [&](bool fold) {
    for (int i = 1; i <= 3; ++i) {
      sheet->GetPointAt(i)->SetGameplayPositionOffset(fold ? others[i - 1] : engine::Vector2Int());
      paper->NotifyChangePaperPoint(sheet, i);
    }
    map.UpdateMapGraph();
  };
  foldOthers(state.range(0) != 0);
  TimeCommits(state, *sheet, [&] { paper->NotifyChangePaperPoint(sheet, 0); });
  state.counters["other folds"] = double(state.range(0));
  foldOthers(false);
}
void BM_FoldCommitThroughPaperManager(benchmark::State& state) { FoldCommitThroughPaperManager(state, 1, 4); }
BENCHMARK(BM_FoldCommitThroughPaperManager)->ArgName("others")->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
// The same on the 40 x 40 sheet, its other corners folded 8 cells deep.
void BM_FoldCommitThroughPaperManager40(benchmark::State& state) {
  FoldCommitThroughPaperManager(state, kLargeSection + 1, 8);
}
BENCHMARK(BM_FoldCommitThroughPaperManager40)->ArgName("others")->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// One section; a dirty square of k x k cells in its middle.
void BM_DirtyArea(benchmark::State& state) {
  PaperSheet* sheet = Activate(state, 1);
  if (!sheet) return;
  MapManager& map = *GlobalManagers::mapManager();
  const int k = int(state.range(0));
  const engine::RectInt area(sheet->boundsRect().xMin + (kSize - k) / 2, sheet->boundsRect().yMin + (kSize - k) / 2, k,
                             k);
  map.SetMapDirty(area, false);
  map.UpdateMapGraph();
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    map.SetMapDirty(area, false);
    map.UpdateMapGraph();
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
}
BENCHMARK(BM_DirtyArea)->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

// The per-cell point test side by side with a plain crossing-number loop, on regular polygons of
// n points and points spread over their bounding box.
std::vector<engine::Vector2> Polygon(int n) {
  std::vector<engine::Vector2> p;
  for (int i = 0; i < n; ++i) {
    const float a = 2 * engine::Mathf::kPi * (float(i) + 0.5f) / float(n);
    p.push_back({10 * std::cos(a), 10 * std::sin(a)});
  }
  return p;
}

int PlainCrossing(const std::vector<engine::Vector2>& poly, engine::Vector2 p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      inside = !inside;
  return inside ? 1 : -1;
}

template <bool kTolerant>
void BM_PointInPolygon(benchmark::State& state) {
  const std::vector<engine::Vector2> poly = Polygon(int(state.range(0)));
  int sum = 0;
  for (auto _ : state) {
    for (int y = -10; y < 10; ++y)
      for (int x = -10; x < 10; ++x) {
        const engine::Vector2 p(float(x) + 0.5f, float(y) + 0.5f);
        sum += kTolerant ? MathUtils::PointInsidePolygon(poly, p, {}, 0.4f, false) : PlainCrossing(poly, p);
      }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["points"] = 400;
}
BENCHMARK(BM_PointInPolygon<true>)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointInPolygon<false>)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
