// The grid path search corner to corner on 32 x 32 and 64 x 64 graphs, open and a maze of long
// walls with alternating gaps (the route snakes through every row pair), beside its peer: a plain
// binary-heap A* written here over a flat grid, with the same step costs and the same heuristic
// (Manhattan: these grids have no stairs); both report their route cost and the nodes they closed.
// Then the map manager's step test over every cell of a 64 x 64 live graph. After a warm-up
// search, searches must allocate nothing: the records and the open set are kept between them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
bool IsWall(int size, int x, int y, bool maze) {
  return maze && y % 4 == 2 && (((y / 4) % 2 == 0) ? x != size - 1 : x != 0);
}

void Fill(MapGraph& g, int size, bool maze) {
  g.Reset({0, 0, size, size});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      MapNode* n = g.GetOrCreateNode({x, y});
      n->isOutsidePaper = false;
      if (IsWall(size, x, y, maze)) n->walkMask = NodeWalkFlags::None;
    }
}

// The peer: A* on a flat grid of walkable cells, four straight steps of 10, the Manhattan
// heuristic, ties to the lower heuristic; a binary heap with stale entries skipped on pop.
class PlainAStar {
 public:
  explicit PlainAStar(int size, bool maze) : m_Size(size), m_Walkable(size_t(size) * size_t(size)) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) m_Walkable[Cell(x, y)] = !IsWall(size, x, y, maze);
    m_G.resize(m_Walkable.size());
    m_From.resize(m_Walkable.size());
    m_Stamp.resize(m_Walkable.size());
    m_Closed.resize(m_Walkable.size());
    m_Open.reserve(m_Walkable.size() * 4);
  }
  // The route's cost, -1 when unreachable; `closed` counts the nodes taken from the open set.
  int Find(int fromX, int fromY, int toX, int toY, int& closed) {
    ++m_Search;
    m_Open.clear();
    closed = 0;
    const int start = Cell(fromX, fromY), target = Cell(toX, toY);
    auto h = [&](int cell) { return 10 * (std::abs(cell % m_Size - toX) + std::abs(cell / m_Size - toY)); };
    Touch(start);
    m_G[size_t(start)] = 0;
    Push({h(start), h(start), start});
    while (!m_Open.empty()) {
      std::pop_heap(m_Open.begin(), m_Open.end(), Worse);
      const Entry e = m_Open.back();
      m_Open.pop_back();
      if (m_Closed[size_t(e.cell)] == m_Search) continue;
      m_Closed[size_t(e.cell)] = m_Search;
      ++closed;
      if (e.cell == target) return m_G[size_t(e.cell)];
      const int x = e.cell % m_Size, y = e.cell / m_Size;
      const int steps[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
      for (const auto& d : steps) {
        const int nx = x + d[0], ny = y + d[1];
        if (nx < 0 || ny < 0 || nx >= m_Size || ny >= m_Size) continue;
        const int n = Cell(nx, ny);
        if (!m_Walkable[size_t(n)] || m_Closed[size_t(n)] == m_Search) continue;
        const int g = m_G[size_t(e.cell)] + 10;
        if (Touch(n) || g < m_G[size_t(n)]) {
          m_G[size_t(n)] = g;
          m_From[size_t(n)] = e.cell;
          Push({g + h(n), h(n), n});
        }
      }
    }
    return -1;
  }

 private:
  struct Entry {
    int f, h, cell;
  };
  static bool Worse(const Entry& a, const Entry& b) { return a.f != b.f ? a.f > b.f : a.h > b.h; }
  size_t Cell(int x, int y) const { return size_t(x) + size_t(y) * size_t(m_Size); }
  // True when the cell is first met in this search.
  bool Touch(int cell) {
    if (m_Stamp[size_t(cell)] == m_Search) return false;
    m_Stamp[size_t(cell)] = m_Search;
    return true;
  }
  void Push(Entry e) {
    m_Open.push_back(e);
    std::push_heap(m_Open.begin(), m_Open.end(), Worse);
  }
  int m_Size;
  std::vector<uint8_t> m_Walkable;
  std::vector<int> m_G, m_From;
  std::vector<uint32_t> m_Stamp, m_Closed;
  std::vector<Entry> m_Open;
  uint32_t m_Search = 0;
};

void PlainAStarCornerToCorner(benchmark::State& state, bool maze) {
  const int size = int(state.range(0));
  PlainAStar search(size, maze);
  int closed = 0, cost = search.Find(0, 0, size - 1, size - 1, closed);
  if (cost < 0) return state.SkipWithError("no route");
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    cost = search.Find(0, 0, size - 1, size - 1, closed);
    benchmark::DoNotOptimize(cost);
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["cost"] = cost;
  state.counters["closed"] = closed;
}

void BM_PlainAStarOpen(benchmark::State& state) { PlainAStarCornerToCorner(state, false); }
void BM_PlainAStarMaze(benchmark::State& state) { PlainAStarCornerToCorner(state, true); }
BENCHMARK(BM_PlainAStarOpen)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAStarMaze)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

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
  int cost = 0, closed = 0;
  for (MapNode* n : path) cost += AIMapGraphBehaviour::kStraightStep + 2 * std::max(0, n->cost);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (const AIMapNode* r = AIMapGraphBehaviour::KnownNode({x, y}); r && r->visited) ++closed;
  state.counters["cost"] = cost;
  state.counters["closed"] = closed;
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
