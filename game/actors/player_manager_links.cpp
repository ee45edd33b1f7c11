// What the paper, the gamepad prompts and the map ask of the player manager, which binds itself as
// their interfaces while it plays.

#include "engine/scene/transform.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_transactions.h"
#include "game/map/map_transform.h"

void PlayerManager::BindLinks(bool bind) {
  if (bind) {
    PaperPlayer::Bind(this);
    GamepadInteractionPlayer::Bind(this);
    MapReverseView::Bind(this);
  } else {
    PaperPlayer::Unbind(this);
    GamepadInteractionPlayer::Unbind(this);
    MapReverseView::Unbind(this);
  }
}

PlayerActor* PlayerManager::mappedPlayer() const {
  PlayerActor* player = m_PlayerActor.Get();
  return player && player->mapTransform() ? player : nullptr;
}

void PlayerManager::SetDraggingFoldLock(bool locked) {
  if (locked)
    Lock(PlayerLocksFlags::DraggingFold);
  else
    Unlock(PlayerLocksFlags::DraggingFold);
}

bool PlayerManager::isCameraPanning() const {
  const PlayerCamera* cam = m_PlayerCamera.Get();
  return cam && cam->isPanning();
}

engine::Vector2Int PlayerManager::playerCell() const {
  PlayerActor* player = mappedPlayer();
  return player ? player->interactionNodePosition() : engine::Vector2Int();
}

bool PlayerManager::playerWorldPosition(engine::Vector3& out) const {
  PlayerActor* player = mappedPlayer();
  if (!player) return false;
  out = player->transform().position();
  return true;
}

int PlayerManager::playerRotationRounded() const {
  PlayerActor* player = mappedPlayer();
  return player ? player->rotationRounded() : 0;
}

engine::Vector2 PlayerManager::playerVisualFacingDirection() const {
  PlayerActor* player = mappedPlayer();
  if (!player) return {};
  // The body's facing already points away from where the character looks; the drawn facing of the
  // moves points along the walk, so it is turned round where there is no body.
  if (PlayerAnimationController* animation = player->animationController()) return animation->visualFacingDirection();
  return -player->visualFacingDirection();
}

bool PlayerManager::FindPlayerTransaction(GamepadPlayerTransaction& out) const {
  PlayerActor* player = mappedPlayer();
  MapManager* map = GlobalManagers::mapManager();
  const MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  const ActorTransaction* move = player && moves ? moves->FindActorTransactionByActor(player, true) : nullptr;
  if (!move) return false;
  out.targetCell = move->moveInfo.targetPosition;
  out.multipleActor = dynamic_cast<const GamepadInteractionActor*>(move->moveInfo.multipleActor.Get());
  return true;
}

bool PlayerManager::isReverseViewShowing() const { return MapOfTheReverseController::IsShowingNow(); }
