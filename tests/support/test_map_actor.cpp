/*
 * Builds an actor on a grid node whose world rectangle is its footprint shifted by that node, and
 * answers step tests from a fixed value or from the live map.
 */
#include "tests/support/test_map_actor.h"

#include "game/host/global_managers.h"
#include "game/map/map_manager.h"

PF_DEFINE_TYPE(TestMapActor, "Test.TestMapActor", MapActor)

TestMapActor* TestMapActor::Create(const std::string& name, MapPosition position) {
  engine::GameObject* o = engine::GameObject::Create(name);
  MapTransform* m = o->AddComponent<MapTransform>();
  m->SetMapPosition(position);
  m->SetVisualNodePosition(engine::Vector2(position.nodePosition));
  TestMapActor* a = o->AddComponent<TestMapActor>();
  a->ComputeWorldCollisionsRect();
  return a;
}

// GetWorldCollisionsRect only returns the cached result, so call this again after changing the
// footprint or the node.
engine::RectInt TestMapActor::ComputeWorldCollisionsRect() {
  const MapTransform* m = mapTransform();
  const engine::Vector2Int n = m ? m->mapPosition().nodePosition : engine::Vector2Int();
  m_World = {footprint.x + n.x, footprint.y + n.y, footprint.width, footprint.height};
  return m_World;
}

bool TestMapActor::CanMoveFromTo(engine::Vector2Int from, engine::Vector2Int to) const {
  // Negative means no fixed answer; 0 refuses the step, a positive value allows it.
  if (canMove >= 0) return canMove != 0;
  const MapManager* map = GlobalManagers::mapManager();
  return !map || !map->mapGraph() || map->CanMoveFromTo(from, to, mask, gameObject());
}
