// The gamepad prompts' view of the player, filled from the player manager, its character and the
// map's moves (the input folder, which owns the prompts, comes before all three). Like the paper's
// binding it installs itself when the program starts and asks the host at every call, so it
// follows the managers and the character as they come and go (the defaults while one is missing).

#include "engine/scene/transform.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/input/gamepad_interaction_hooks.h"
#include "game/map/map_manager.h"
#include "game/map/map_transactions.h"
#include "game/map/map_transform.h"

namespace {

class PlayerGamepadInteractionHooks : public GamepadInteractionHooks {
 public:
  bool hasPlayer() override { return Player() != nullptr; }
  engine::Vector2Int playerCell() override {
    PlayerActor* player = Player();
    return player ? player->interactionNodePosition() : engine::Vector2Int();
  }
  bool playerWorldPosition(engine::Vector3& out) override {
    PlayerActor* player = Player();
    if (!player) return false;
    out = player->transform().position();
    return true;
  }
  int playerRotationRounded() override {
    PlayerActor* player = Player();
    return player ? player->rotationRounded() : 0;
  }
  engine::Vector2 playerVisualFacingDirection() override {
    PlayerActor* player = Player();
    if (!player) return {};
    // The body's facing already points away from where the character looks; the drawn facing of
    // the moves points along the walk, so it is turned round where there is no body.
    if (PlayerAnimationController* animation = player->animationController()) return animation->visualFacingDirection();
    return -player->visualFacingDirection();
  }
  bool canInteract() override {
    PlayerManager* players = GlobalManagers::playerManager();
    return players && players->canInteract();
  }
  bool FindPlayerTransaction(GamepadPlayerTransaction& out) override {
    PlayerActor* player = Player();
    MapManager* map = GlobalManagers::mapManager();
    const MapTransactions* moves = map ? map->mapTransactions() : nullptr;
    const ActorTransaction* move = player && moves ? moves->FindActorTransactionByActor(player, true) : nullptr;
    if (!move) return false;
    out.targetCell = move->moveInfo.targetPosition;
    out.multipleActor = dynamic_cast<const GamepadInteractionActor*>(move->moveInfo.multipleActor.Get());
    return true;
  }
  engine::Camera* playerCamera() override {
    PlayerManager* players = GlobalManagers::playerManager();
    return players ? players->camera() : nullptr;
  }

 private:
  // The character, once it stands on the map.
  static PlayerActor* Player() {
    PlayerManager* players = GlobalManagers::playerManager();
    PlayerActor* player = players ? players->playerActor() : nullptr;
    return player && player->mapTransform() ? player : nullptr;
  }
};

PlayerGamepadInteractionHooks s_Hooks;
[[maybe_unused]] const bool s_Installed = (GamepadInteractionHooks::Install(&s_Hooks), true);

}  // namespace
