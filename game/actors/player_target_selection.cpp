// The half of the player manager that turns input into the player's target: a click or tap names
// any node of the live map; the move axes name a neighbouring node, accepted only one or two
// steps away (otherwise the character just turns to face it).

#include "game/actors/actor_manager.h"
#include "game/actors/menu_highlights.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/map/ai_map_graph_behaviour.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"

namespace {

bool InGameplayLevel() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  return levels && levels->isInGameplayLevel();
}

// The menus (above this folder) know whether a UI item holds the selection, and mark the chosen
// cell with its sound.
bool IsSelectingCanvasItem() {
  const MenuHighlights* menus = MenuHighlights::Bound();
  return menus && menus->IsSelectingCanvasItem();
}
void InvokeCellHighlight(const MapPosition& position) {
  if (MenuHighlights* menus = MenuHighlights::Bound()) menus->InvokeCellHighlight(position);
}

// The visible actors, in the registry's order, may rewrite a tapped node (a door to its
// entrance, a pushable to where the player leans); the first that says so ends the scan.
void OverrideTargetByActors(engine::Vector2Int& selected) {
  ActorManager* actors = GlobalManagers::WhilePlaying<ActorManager>();
  if (!actors) return;
  // Walked in place (the visible-actor list would be a new list per click).
  for (size_t i = 0; i < actors->actorCount(); ++i) {
    GameActor* actor = actors->GetActor(i);
    if (actor && actor->IsVisibleByCamera(false) && actor->OverrideTargetNodePosition(selected)) return;
  }
}

}  // namespace

void PlayerManager::OnPlayerClick() {
  InputManager* input = GlobalManagers::inputManager();
  if (!input || !canMoveInteract() || input->cursorChangedNodeWhilePressed() || !InGameplayLevel() ||
      IsSelectingCanvasItem())
    return;
  SelectTargetPlayerPosition(input->cursorNodePosition());
}

void PlayerManager::OnMove() {
  InputManager* input = GlobalManagers::inputManager();
  if (!input || input->isUsingOnJoyDrag()) return;
  SelectTargetPlayerPositionByDirection(input->moveAxis());
}

void PlayerManager::SelectTargetPlayerPositionByDirection(engine::Vector2 direction) {
  PlayerActor* player = playerActor();
  const MapTransform* m = player ? player->mapTransform() : nullptr;
  if (!m || !canMoveInteract() || !InGameplayLevel()) return;
  const engine::Vector2Int step = MathUtils::RoundToInt(direction);
  SelectTargetPosition(m->mapPosition().nodePosition + step, false, true);
}

void PlayerManager::SelectTargetPlayerPosition(engine::Vector2Int nodePosition) {
  if (!InGameplayLevel()) return;
  SelectTargetPosition(nodePosition, true, false);
  MapManager* map = GlobalManagers::mapManager();
  MapGraph* graph = map ? map->mapGraph() : nullptr;
  MapNode* node = nullptr;
  if (graph && graph->HasNode(nodePosition, node)) InvokeCellHighlight(MapPosition(nodePosition, WorldSide::Paper));
}

void PlayerManager::SelectTargetPosition(engine::Vector2Int selected, bool canBeModified, bool isDirection) {
  PlayerActor* player = playerActor();
  const MapTransform* m = player ? player->mapTransform() : nullptr;
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapGraph* graph = map ? map->mapGraph() : nullptr;
  if (!m) return;
  const engine::Vector2Int p = m->mapPosition().nodePosition;
  PlayerAnimationController* animation = player->animationController();
  auto turnOnly = [&] {
    if (animation) animation->ChangeBodyDirection(engine::Vector2(selected - p));
  };

  if (isDirection) {
    // The move axes accept a neighbour reached in one step, or a diagonal one reached round a
    // corner in two; anything farther (or nothing) only turns the character.
    if (!AIMapGraphBehaviour::FindPath(graph, m_Path, p, selected, player->walkMask(), false)) m_Path.clear();
    const bool reached = !m_Path.empty() || selected == p;
    if (!reached || m_Path.size() >= 3) {
      turnOnly();
      return;
    }
    if (m_Path.size() == 2) selected = m_Path.front()->position();
  }

  if (canBeModified) OverrideTargetByActors(selected);

  MapNode* node = nullptr;
  if (!graph || !graph->HasNode(selected, node) || !node) return;

  player->CancelPushOrPull();
  player->SetTargetPosition(selected);
  if (node->isClimbable || selected != p) return;

  // A tap on the character's own node is for what stands there; each owner turns the body to
  // the zero offset, which faces right.
  if (player->InteractAt(selected) > 0) turnOnly();
}
