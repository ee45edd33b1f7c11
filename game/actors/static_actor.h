#pragma once
// StaticActor: an actor whose state is never saved (scenery that folds and blocks, but that the
// save data does not need to know about).

#include "game/actors/game_actor.h"

class StaticActor : public GameActor {
  PF_OBJECT(StaticActor, GameActor)

 public:
  bool ShouldSerialize() const override { return false; }
};
