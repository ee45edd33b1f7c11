#pragma once
// What the gamepad interaction prompts need of the actors and of the player, which come later in
// the build order. GamepadInteractionActor is the actor a prompt belongs to (the actor base
// implements it); GamepadInteractionHooks is the player's side (the actors folder's binding
// installs itself when the program starts). The defaults report no player, so no prompt ever shows.

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
}

class GamepadInteractionActor {
 public:
  virtual ~GamepadInteractionActor() = default;
  // The cells the actor covers, in map-side cells.
  virtual engine::RectInt GetWorldCollisionsRect() const = 0;
  // The actor's map cell (for the player's facing test).
  virtual engine::Vector2Int interactionNodePosition() const = 0;
  // Its logical rotation in whole quarter turns.
  virtual int rotationRounded() const = 0;
  virtual bool isCoveredByFold() const = 0;
  // A move of the actor runs (completed ones included).
  virtual bool hasTransaction() const = 0;
  virtual void OnJoyInteractStart() {}
  virtual void OnJoyInteractEnd() {}
  virtual void OnJoyInteractCancel() {}
};

// The player's move as the prompts see it.
struct GamepadPlayerTransaction {
  engine::Vector2Int targetCell;
  // The actor the move takes along (a push or a pull), or none.
  const GamepadInteractionActor* multipleActor = nullptr;
};

class GamepadInteractionHooks {
 public:
  virtual ~GamepadInteractionHooks() = default;

  virtual bool hasPlayer() { return false; }
  virtual engine::Vector2Int playerCell() { return {}; }
  // The player actor's world position; false without one.
  virtual bool playerWorldPosition(engine::Vector3& out) {
    (void)out;
    return false;
  }
  virtual int playerRotationRounded() { return 0; }
  // Points away from where the player faces.
  virtual engine::Vector2 playerVisualFacingDirection() { return {}; }
  virtual bool canInteract() { return false; }
  // The player's move (completed ones included); false when there is none.
  virtual bool FindPlayerTransaction(GamepadPlayerTransaction& out) {
    (void)out;
    return false;
  }
  // The camera that follows the player, for the prompt's screen-size scaling; null for none.
  virtual engine::Camera* playerCamera() { return nullptr; }

  static GamepadInteractionHooks& Get();
  // The caller keeps ownership; null restores the defaults. Returns the hooks it replaced.
  static GamepadInteractionHooks* Install(GamepadInteractionHooks* hooks);
};
