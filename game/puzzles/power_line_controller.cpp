#include "game/puzzles/power_line_controller.h"

#include <algorithm>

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
  s_EarlyMapToken = map->onEarlyMapChanged.Add([] { OnEarlyMapChanged(); });
}

void PowerLineController::End() {
  if (MapManager* map = s_Map.Get()) map->onEarlyMapChanged.Remove(s_EarlyMapToken);
  s_Map = nullptr;
  s_EarlyMapToken = {};
}

void PowerLineController::Register(PowerLineDescription* line) {
  if (line) s_LineDescriptors.emplace_back(line);
}

void PowerLineController::Unregister(PowerLineDescription* line) {
  Remove(s_LineDescriptors, line);
  // Its edges name its sheet; they go with it rather than wait for the next solve.
  std::erase_if(s_ActivePowerLineEdges, [line](const PowerLineEdgeInfo& e) {
    return e.fromNode.lineDescription.Get() == line || !e.fromNode.lineDescription;
  });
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
}

PowerLineDescription* PowerLineController::GetPowerLineDescriptionCloseToBack(engine::Vector2 nodePosition) {
  for (const auto& line : s_LineDescriptors) {
    PowerLineDescription* l = line.Get();
    if (l && l->worldSide() == WorldSide::Back && l->IsCloseTo(nodePosition + MathUtils::halfDirOne)) return l;
  }
  return nullptr;
}

bool PowerLineController::NearAnEdge(const PowerLineNode& node, const std::vector<PowerLineEdgeInfo>& edges) {
  const engine::Vector2 centre = node.gameplayPosition();
  for (const PowerLineEdgeInfo& e : edges)
    if (MathUtils::PointLineShortestDistance(e.fromNode.position(), e.toNode.position(), centre) <
        PowerLineDescription::kCloseDistance)
      return true;
  return false;
}

void PowerLineController::PowerNodesInPowerSource(PowerSourceActor* source) {
  if (!source) return;
  ListPool<PowerLineEdgeInfo>::List edges = ListPool<PowerLineEdgeInfo>::Get();
  const bool powered = source->GetEdges(*edges);
  // Powering a node runs its listeners, which may enable or disable other nodes: walk by index
  // over the list as it stands.
  for (size_t i = 0; i < s_Nodes.size(); ++i) {
    PowerLineNode* node = s_Nodes[i].Get();
    if (!node) continue;
    if (powered && source->isPoweredOn() && node->IsNodeVisible() && NearAnEdge(*node, *edges))
      node->Power(source);
    else
      node->Release(source);
  }
  ListPool<PowerLineEdgeInfo>::Release(edges);
}

void PowerLineController::UpdateVisualNodesInPowerSource(PowerSourceActor* source) {
  if (!source) return;
  ListPool<PowerLineEdgeInfo>::List edges = ListPool<PowerLineEdgeInfo>::Get();
  if (source->GetEdges(*edges))
    for (size_t i = 0; i < s_Nodes.size(); ++i)
      if (PowerLineNode* node = s_Nodes[i].Get()) node->VisualActivate(source, NearAnEdge(*node, *edges));
  ListPool<PowerLineEdgeInfo>::Release(edges);
}
