#pragma once
// ActorPuzzles: what the actor manager starts and ends with play in the puzzle elements, which are
// declared after the actors (the power-line controller subscribes to the map's early change when
// play begins, before any level component does). The composition root binds the controller's hooks
// when the host wakes.

#include "game/core/bound_interface.h"

class ActorPuzzles : public BoundInterface<ActorPuzzles> {
 public:
  virtual void OnActorsBeginPlay() = 0;
  virtual void OnActorsEndPlay() = 0;

 protected:
  ~ActorPuzzles() = default;
};
