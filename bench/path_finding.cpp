// The grid path search corner to corner on 32 x 32 and 64 x 64 graphs, open and a maze of long
// walls with alternating gaps (the route snakes through every row pair), and the map manager's
// step test over every cell of a 64 x 64 live graph. After a warm-up search, searches must
// allocate nothing: the records and the open set are kept between them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/map/ai_map_graph_behaviour.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"

namespace {

using engine::Vector2Int;

// Open, or every fourth row a wall with a gap at alternating ends.
void Fill(MapGraph& g, int size, bool maze) {
  g.Reset({0, 0, size, size});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      MapNode* n = g.GetOrCreateNode({x, y});
      n->isOutsidePaper = false;
      const bool wall = maze && y % 4 == 2 && (((y / 4) % 2 == 0) ? x != size - 1 : x != 0);
      if (wall) n->walkMask = NodeWalkFlags::None;
    }
}

void FindPathCornerToCorner(benchmark::State& state, bool maze) {
  const int size = int(state.range(0));
  MapGraph graph;
  Fill(graph, size, maze);
  std::vector<MapNode*> path;
  path.reserve(size_t(size) * size_t(size));
  const Vector2Int from(0, 0), to(size - 1, size - 1);
  if (!AIMapGraphBehaviour::FindPath(&graph, path, from, to, NodeWalkFlags::Player, false, 0)) {
    state.SkipWithError("no route");
    return;
  }
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    AIMapGraphBehaviour::FindPath(&graph, path, from, to, NodeWalkFlags::Player, false, 0);
    benchmark::DoNotOptimize(path.data());
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["route"] = double(path.size());
}

void BM_FindPathOpen(benchmark::State& state) { FindPathCornerToCorner(state, false); }
void BM_FindPathMaze(benchmark::State& state) { FindPathCornerToCorner(state, true); }
BENCHMARK(BM_FindPathOpen)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathMaze)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// Every cell's step to the right, on the live graph of a map manager in play.
void BM_StepTest(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  auto map = std::make_unique<MapManager>();
  map->BeginPlay();
  MapGraph* live = map->mapGraph();
  if (!live) {
    bench::NotRunHere(state, "the map manager made no live graph");
    return;
  }
  Fill(*live, 64, true);
  bench::AllocationMeter allocations;
  int allowed = 0;
  for (auto _ : state)
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 63; ++x) allowed += map->CanMoveFromTo({x, y}, {x + 1, y}, NodeWalkFlags::Player, nullptr);
  allocations.Report(state, bench::Heap::MustNotAllocate);
  benchmark::DoNotOptimize(allowed);
  state.counters["steps"] = benchmark::Counter(64.0 * 63.0, benchmark::Counter::kIsIterationInvariantRate);
  map->EndPlay();
  engine::World::Get().Shutdown();
}
BENCHMARK(BM_StepTest)->Unit(benchmark::kMicrosecond);

}  // namespace
