#include "game/puzzles/power_line_controller.h"

#include <algorithm>
#include <cmath>

#include "game/actors/actor_puzzles.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/map/map_manager.h"
#include "game/puzzles/power_consumers.h"
#include "game/puzzles/power_line_description.h"
#include "game/puzzles/power_source_actor.h"

namespace {

class PowerLinePlayHooks final : public ActorPuzzles {
 public:
  void OnActorsBeginPlay() override { PowerLineController::Start(); }
  void OnActorsEndPlay() override { PowerLineController::End(); }
};

template <class T>
void Remove(std::vector<engine::Ref<T>>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

ActorPuzzles& PowerLineController::PlayHooks() {
  static PowerLinePlayHooks s_Hooks;
  return s_Hooks;
}

void PowerLineController::Start() {
  End();
  MapManager* map = GlobalManagers::mapManager();
  if (!map) return;
  s_Map = map;
  s_Subscriptions.Add(map->onEarlyMapChanged, [] { OnEarlyMapChanged(); });
}

bool PowerLineController::started() { return s_Map.Get() != nullptr; }

void PowerLineController::End() {
  s_Subscriptions.Clear();
  s_Map = nullptr;
}

void PowerLineController::Register(PowerLineDescription* line) {
  if (line) s_LineDescriptors.emplace_back(line);
}

void PowerLineController::Unregister(PowerLineDescription* line) {
  Remove(s_LineDescriptors, line);
  // Its edges name its sheet; they go with it rather than wait for the next solve.
  if (!line) return;
  const uint32_t id = line->InstanceId();
  std::erase_if(s_ActivePowerLineEdges, [id](const PowerLineEdgeInfo& e) { return e.fromNode.lineId == id; });
  BuildEdgeIndex();
}

void PowerLineController::Register(PowerLineNode* node) {
  if (node) s_Nodes.emplace_back(node);
}

void PowerLineController::Unregister(PowerLineNode* node) { Remove(s_Nodes, node); }

void PowerLineController::FeedActivePowerLineEdges() {
  s_ActivePowerLineEdges.clear();
  for (const auto& line : s_LineDescriptors)
    if (PowerLineDescription* l = line.Get()) l->SolveLines();
  for (const auto& line : s_LineDescriptors)
    if (PowerLineDescription* l = line.Get()) l->GetActiveEdges(s_ActivePowerLineEdges);
  BuildEdgeIndex();
}

void PowerLineController::BuildEdgeIndex() {
  EdgeGrid& g = s_Grid;
  g.width = g.height = 0;
  if (s_ActivePowerLineEdges.empty()) return;
  const float margin = PowerSourceActor::kConnectDistance;
  float xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
  for (const PowerLineEdgeInfo& e : s_ActivePowerLineEdges)
    for (const PowerLineNodeInfo* n : {&e.fromNode, &e.toNode}) {
      xMin = std::min(xMin, n->x);
      yMin = std::min(yMin, n->y);
      xMax = std::max(xMax, n->x);
      yMax = std::max(yMax, n->y);
    }
  if (!std::isfinite(xMin) || !std::isfinite(yMin) || !std::isfinite(xMax) || !std::isfinite(yMax)) return;
  g.x0 = xMin - margin;
  g.y0 = yMin - margin;
  // Unit cells, coarser where the lines spread over more than this many.
  constexpr float kMaxCells = 1 << 16;
  const float w = xMax - xMin + 2 * margin, h = yMax - yMin + 2 * margin;
  g.cell = std::max(1.0f, std::sqrt(w * h / kMaxCells));
  g.perCell = 1.0f / g.cell;
  g.width = int32_t(std::floor(w / g.cell)) + 1;
  g.height = int32_t(std::floor(h / g.cell)) + 1;
  const size_t cells = size_t(g.width) * size_t(g.height);
  g.start.assign(cells + 1, 0);
  // Each edge's cells, its box grown by the margin, found once for both passes.
  s_EdgeCells.resize(s_ActivePowerLineEdges.size());
  for (size_t i = 0; i < s_ActivePowerLineEdges.size(); ++i) {
    const PowerLineEdgeInfo& e = s_ActivePowerLineEdges[i];
    const float ex0 = std::min(e.fromNode.x, e.toNode.x) - margin, ex1 = std::max(e.fromNode.x, e.toNode.x) + margin;
    const float ey0 = std::min(e.fromNode.y, e.toNode.y) - margin, ey1 = std::max(e.fromNode.y, e.toNode.y) + margin;
    s_EdgeCells[i] = {g.CellOf(ex0, g.x0, g.width), g.CellOf(ey0, g.y0, g.height), g.CellOf(ex1, g.x0, g.width),
                      g.CellOf(ey1, g.y0, g.height)};
  }
  auto forCells = [&](size_t i, auto&& f) {
    const EdgeCells& r = s_EdgeCells[i];
    for (int32_t y = r.y0; y <= r.y1; ++y)
      for (int32_t x = r.x0; x <= r.x1; ++x) f(size_t(y) * size_t(g.width) + size_t(x));
  };
  // A counting sort: the count of each cell, its start, then the items in edge order.
  for (size_t i = 0; i < s_EdgeCells.size(); ++i) forCells(i, [&](size_t c) { ++g.start[c + 1]; });
  for (size_t c = 0; c < cells; ++c) g.start[c + 1] += g.start[c];
  g.items.resize(g.start[cells]);
  for (size_t i = 0; i < s_EdgeCells.size(); ++i) forCells(i, [&](size_t c) { g.items[g.start[c]++] = uint32_t(i); });
  // Filling moved each start to the next cell's: shift them back.
  for (size_t c = cells; c > 0; --c) g.start[c] = g.start[c - 1];
  g.start[0] = 0;
}

PowerLineDescription* PowerLineController::GetPowerLineDescriptionCloseToBack(engine::Vector2 nodePosition) {
  for (const auto& line : s_LineDescriptors) {
    PowerLineDescription* l = line.Get();
    if (l && l->worldSide() == WorldSide::Back && l->IsCloseTo(nodePosition + MathUtils::halfDirOne)) return l;
  }
  return nullptr;
}

namespace {

// The completed edges of a source's paths in runs of a few, each run with its box grown by the
// close distance: a node far from a run's box is far from all of its edges.
struct EdgeRun {
  size_t section = 0, begin = 0, end = 0;
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
constexpr size_t kRunLength = 16;
std::vector<EdgeRun> s_Runs;
// What the runs were made of: the source, its paths and their completed edges.
struct RunsOf {
  const PowerSourceActor* source = nullptr;
  size_t sections = 0, edges = 0;
  bool operator==(const RunsOf&) const = default;
};
RunsOf s_RunsOf;

size_t CompletedEdges(const PowerLineEndSection& s) { return s.powerLineEdges.size() + (s.completed() ? 1 : 0); }

const PowerLineEdgeInfo& CompletedEdge(const PowerLineEndSection& s, size_t i) {
  return i < s.powerLineEdges.size() ? s.powerLineEdges[i] : s.edgeInfo;
}

RunsOf RunsOfSource(const PowerSourceActor& source) {
  RunsOf of{&source, source.activeEndSections().size(), 0};
  for (const PowerLineEndSection& s : source.activeEndSections()) of.edges += CompletedEdges(s);
  return of;
}

void BuildRuns(const PowerSourceActor& source) {
  constexpr float r = PowerLineDescription::kCloseDistance;
  s_Runs.clear();
  s_RunsOf = RunsOfSource(source);
  const auto& sections = source.activeEndSections();
  for (size_t k = 0; k < sections.size(); ++k) {
    const size_t n = CompletedEdges(sections[k]);
    for (size_t begin = 0; begin < n; begin += kRunLength) {
      EdgeRun run{k, begin, std::min(n, begin + kRunLength), INFINITY, INFINITY, -INFINITY, -INFINITY};
      for (size_t i = run.begin; i < run.end; ++i) {
        const PowerLineEdgeInfo& e = CompletedEdge(sections[k], i);
        run.xMin = std::min({run.xMin, e.fromNode.x, e.toNode.x});
        run.yMin = std::min({run.yMin, e.fromNode.y, e.toNode.y});
        run.xMax = std::max({run.xMax, e.fromNode.x, e.toNode.x});
        run.yMax = std::max({run.yMax, e.fromNode.y, e.toNode.y});
      }
      run.xMin -= r;
      run.yMin -= r;
      run.xMax += r;
      run.yMax += r;
      s_Runs.push_back(run);
    }
  }
}

}  // namespace

bool PowerLineController::NearAnEdge(const PowerLineNode& node, const PowerSourceActor& source) {
  const engine::Vector2 c = node.gameplayPosition();
  constexpr float r = PowerLineDescription::kCloseDistance;
  // A listener of a node powered before may have changed the paths: the runs follow.
  if (!(s_RunsOf == RunsOfSource(source))) BuildRuns(source);
  const auto& sections = source.activeEndSections();
  for (const EdgeRun& run : s_Runs) {
    if (c.x < run.xMin || c.x > run.xMax || c.y < run.yMin || c.y > run.yMax) continue;
    for (size_t i = run.begin; i < run.end; ++i) {
      const PowerLineEdgeInfo& e = CompletedEdge(sections[run.section], i);
      const engine::Vector2 a = e.fromNode.position(), b = e.toNode.position();
      // Outside the edge's box grown by the distance, the point is farther from it.
      if (c.x < std::min(a.x, b.x) - r || c.x > std::max(a.x, b.x) + r || c.y < std::min(a.y, b.y) - r ||
          c.y > std::max(a.y, b.y) + r)
        continue;
      if (MathUtils::PointLineShortestDistance(a, b, c) < r) return true;
    }
  }
  return false;
}

void PowerLineController::PowerNodesInPowerSource(PowerSourceActor* source) {
  if (!source) return;
  BuildRuns(*source);
  // Powering a node runs its listeners, which may enable or disable other nodes: walk by index
  // over the list as it stands.
  for (size_t i = 0; i < s_Nodes.size(); ++i) {
    PowerLineNode* node = s_Nodes[i].Get();
    if (!node) continue;
    if (source->isPoweredOn() && node->IsNodeVisible() && NearAnEdge(*node, *source))
      node->Power(source);
    else
      node->Release(source);
  }
}

void PowerLineController::UpdateVisualNodesInPowerSource(PowerSourceActor* source) {
  if (!source || !source->isPoweredOn()) return;
  BuildRuns(*source);
  for (size_t i = 0; i < s_Nodes.size(); ++i)
    if (PowerLineNode* node = s_Nodes[i].Get()) node->VisualActivate(source, NearAnEdge(*node, *source));
}
