#pragma once
// LadderActor: its map modifier makes its cells climbable for the character only, along the axis
// its rotation gives (upright: climbed vertically; a quarter turn: crossed horizontally). A fold
// laying a flap over a front-side ladder covers it; any fold change may uncover it again. Never
// saved.

#include "game/actors/game_actor.h"
#include "game/map/map_types.h"

class LadderActor : public GameActor {
  PF_OBJECT(LadderActor, GameActor)

 public:
  MapNodeAxis GetMapAxis() const;
  bool ShouldSerialize() const override { return false; }
  void CheckForFoldChange(const MapNode& node) override;
  bool UpdateMapModifier() override;
};
