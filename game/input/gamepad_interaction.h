#pragma once
// What the gamepad interaction prompts need of the actors and of the player, which come later in
// the build order. GamepadInteractionActor is the actor a prompt belongs to (the actor base
// implements it); GamepadInteractionPlayer is the player's side, bound by the player manager. The
// camera the prompts scale with is the paper's player camera (PaperLinks::PlayerCamera).

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/core/bound_interface.h"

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

// What the prompts need of the player; the player manager binds itself while it plays. Nothing
// bound: no player, so no prompt ever shows.
class GamepadInteractionPlayer : public BoundInterface<GamepadInteractionPlayer> {
 public:
  virtual ~GamepadInteractionPlayer() = default;
  // The character, once it stands on the map.
  virtual bool hasPlayer() const = 0;
  virtual engine::Vector2Int playerCell() const = 0;
  // The player actor's world position; false without one.
  virtual bool playerWorldPosition(engine::Vector3& out) const = 0;
  virtual int playerRotationRounded() const = 0;
  // Points away from where the player faces.
  virtual engine::Vector2 playerVisualFacingDirection() const = 0;
  virtual bool canInteract() const = 0;
  // The player's move (completed ones included); false when there is none.
  virtual bool FindPlayerTransaction(GamepadPlayerTransaction& out) const = 0;
};
