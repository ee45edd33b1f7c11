/*
 * Draws a translucent square for each on-paper node of the current map graph, then a bar for each
 * edge whose walk mask is not All. Update flips visibility on the toggle key, and Draw returns
 * early unless it is visible, a graph exists and a gameplay level is running. Both passes refill
 * the same point buffer, so each shape has to be submitted before the next assign.
 */
#include "game/map/map_debug_overlay.h"

#include "engine/input/input_state.h"
#include "engine/render/render_device.h"
#include "engine/runtime/frame_driver.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_utils.h"

using engine::Color;
using engine::Vector2;

PF_DEFINE_TYPE(MapDebugOverlay, "Project.MapDebugOverlay", engine::Drawable)

engine::GameObject* MapDebugOverlay::Create() {
  engine::GameObject* o = engine::GameObject::Create("[Map Debug]");
  // Keeps the object across scene loads. Each call makes another one, as no existing overlay is
  // looked for.
  engine::DontDestroyOnLoad(o);
  o->AddComponent<MapDebugOverlay>()->sortingOrder = 1000;
  return o;
}

void MapDebugOverlay::Update() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  if (driver && driver->input().GetKeyDown(kToggleKey)) m_Visible = !m_Visible;
}

void MapDebugOverlay::Draw(engine::RenderDevice& device) {
  MapManager* map = GlobalManagers::mapManager();
  const MapGraph* graph = map ? map->mapGraph() : nullptr;
  LevelManager* levels = GlobalManagers::levelManager();
  if (!m_Visible || !graph || !levels || !levels->isInGameplayLevel()) return;
  const Color walkable(0.2f, 0.75f, 0.3f, 0.45f), blocked(0.85f, 0.2f, 0.2f, 0.45f), folded(0.25f, 0.45f, 0.9f, 0.5f);
  const Color edgeColor(0.9f, 0.1f, 0.1f, 0.9f), axisColor(0.1f, 0.1f, 0.1f, 0.9f);
  auto centre = [](engine::Vector2Int p) {
    // A position names a cell by integers, so half a cell is added to reach its middle: (3, 2)
    // becomes (3.5, 2.5) before the conversion to world space.
    const engine::Vector3 w =
        MapUtils::GetWorldNodePosition(Vector2(p) + Vector2(0.5f, 0.5f), WorldSide::Paper, nullptr);
    return Vector2(w.x, w.y);
  };
  for (const MapNode* n : graph->nodes()) {
    if (n->isOutsidePaper) continue;
    const Vector2 c = centre(n->position());
    const float h = 0.3f;
    m_Points.assign({{c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}});
    // A Horizontal axis counts as blocked here even when the mask lets the player through.
    const bool canWalk =
        n->IsMaskWalkable(NodeWalkFlags::Player) && !n->isFoldBlocked && n->axis() != MapNodeAxis::Horizontal;
    device.DrawPolygon(m_Points, !canWalk ? blocked : (n->hasFold() ? folded : walkable));
    if (n->axis() != MapNodeAxis::HorizontalNVertical) {
      float v, hz;
      bool forward;
      MapUtils::GetDirectionsFromNodeAxis(n->axis(), v, hz, forward);
      m_Points.assign({c, c + Vector2(hz, v) * 0.4f});
      device.DrawLines(m_Points, false, axisColor, 0.06f);
    }
  }
  for (const MapEdge* e : graph->edges()) {
    if (e->walkMask == NodeWalkFlags::All) continue;
    const Vector2 c = centre(e->edgeKey().position);
    // The border above the owner, or to its right.
    const bool up = e->edgeKey().direction == MapEdgeDirection::Up;
    // With c at (0, 0), Up runs from (-0.5, 0.5) to (0.5, 0.5) and Right from (0.5, -0.5) to (0.5,
    // 0.5); both end at the upper right corner.
    const Vector2 a = up ? c + Vector2(-0.5f, 0.5f) : c + Vector2(0.5f, -0.5f);
    m_Points.assign({a, c + Vector2(0.5f, 0.5f)});
    device.DrawLines(m_Points, false, edgeColor, 0.1f);
  }
}
