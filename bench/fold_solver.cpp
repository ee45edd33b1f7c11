// The fold solver's hot paths: the visual solve of one drag frame (sheets of 4 to 32 points with
// 0 to 8 folds) and a commit, the gameplay solve with its cell set (bounds 10x10 to 64x64).
// Must not allocate: every list comes from the pools, so a warm solve makes none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/paper/paper_sheet.h"

namespace {

using engine::Vector2;
using engine::Vector2Int;

// A sheet read from an authored object node, as a level has it.
PaperSheet* ReadSheet(const std::string& points, int x, int y, int width, int height) {
  std::string yaml = engine::Format(
      "name: Sheet\ncomponents:\n  - type: Project.PaperSheet\n    m_PaperPoints: [{0}]\n"
      "    m_BoundsRect: {{x: {1}, y: {2}, width: {3}, height: {4}}}\n",
      points, x, y, width, height);
  YAML::Node node;
  std::string error;
  engine::GameObject* object = nullptr;
  if (engine::ParseYaml(yaml, "bench", node, error))
    object = engine::InstantiateNode(node, "bench", nullptr, nullptr, error);
  if (!object) {
    engine::Log::Error("fold solver bench: {0}", error);
    return nullptr;
  }
  return object->GetComponent<PaperSheet>();
}

// A regular polygon of radius 1000 cells: large enough that whole-cell corners stay convex.
// The bounds are not read by the visual solve, so they stay one cell.
PaperSheet* RoundSheet(int points) {
  std::string list;
  for (int i = 0; i < points; ++i) {
    double a = 2 * double(engine::Mathf::kPi) * (i + 0.5) / points;
    list += engine::Format("{0}{{m_StartPosition: [{1}, {2}]}}", i ? ", " : "", std::lround(1000 * std::cos(a)),
                           std::lround(1000 * std::sin(a)));
  }
  return ReadSheet(list, 0, 0, 1, 1);
}

Vector2 Inward(const PaperPoint& p) { return {std::cos(p.internalAngle()), std::sin(p.internalAngle())}; }

// One frame of a drag: the dragged corner moves, the visual solution follows.
void BM_VisualSolveDragFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const int points = int(state.range(0));
  const int folds = int(state.range(1));
  PaperSheet* sheet = RoundSheet(points);
  if (!sheet) {
    state.SkipWithError("the sheet could not be read");
    return;
  }
  // Folded corners spread around the outline; the first of them is the one being dragged.
  for (int f = 0; f < folds; ++f) {
    PaperPoint* p = sheet->GetPointAt(f * points / folds);
    p->SetVisualPositionOffset(Inward(*p) * 300.0f);
  }
  PaperPoint* dragged = sheet->GetPointAt(0);
  const Vector2 direction = folds > 0 ? Inward(*dragged) : Vector2();
  sheet->UpdateVisualColliders(true);  // warm the pools, as a running game has
  float step = 0;
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    step = step > 40 ? 0 : step + 1;
    dragged->SetVisualPositionOffset(direction * (260.0f + step));
    sheet->UpdateVisualColliders(false);
    benchmark::DoNotOptimize(sheet->collisions()->visualPolylinePaper->data());
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  int valid = 0;
  for (const PaperCollisionFold& f : *sheet->collisions()->visualCollisionFolds) valid += f.isValid() ? 1 : 0;
  state.counters["valid folds"] = valid;
  engine::World::Get().Shutdown();
}
BENCHMARK(BM_VisualSolveDragFrame)
    ->ArgNames({"points", "folds"})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({4, 2})
    ->Args({4, 4})
    ->Args({8, 0})
    ->Args({8, 2})
    ->Args({8, 4})
    ->Args({8, 8})
    ->Args({16, 0})
    ->Args({16, 2})
    ->Args({16, 4})
    ->Args({16, 8})
    ->Args({32, 0})
    ->Args({32, 2})
    ->Args({32, 4})
    ->Args({32, 8});

// A commit on a square sheet of size x size cells holding two folds: the released corner
// alternates between two fold lengths, and each commit solves the gameplay folds and rebuilds
// the cells the front still covers.
void BM_CommitGameplaySolve(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const int size = int(state.range(0));
  PaperSheet* sheet = ReadSheet(engine::Format("{{m_StartPosition: [{0}, {0}]}}, {{m_StartPosition: [0, {0}]}}, "
                                               "{{m_StartPosition: [0, 0]}}, {{m_StartPosition: [{0}, 0]}}",
                                               size),
                                0, 0, size, size);
  if (!sheet) {
    state.SkipWithError("the sheet could not be read");
    return;
  }
  sheet->GetPointAt(2)->SetGameplayPositionOffset({size / 4, size / 4});
  PaperPoint* released = sheet->GetPointAt(0);
  const Vector2Int offsets[2] = {{-size / 2, -size / 2}, {-size / 3, -size / 3}};
  sheet->UpdateGameplayColliders();
  int i = 0;
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    released->SetGameplayPositionOffset(offsets[i ^= 1]);
    sheet->UpdateGameplayColliders();
    benchmark::DoNotOptimize(sheet->collisions()->NodePointInsideGameplayFrontPolygon({1, 1}));
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["cells"] = double(size * size);
  engine::World::Get().Shutdown();
}
BENCHMARK(BM_CommitGameplaySolve)->ArgName("size")->Arg(10)->Arg(16)->Arg(32)->Arg(64);

}  // namespace
