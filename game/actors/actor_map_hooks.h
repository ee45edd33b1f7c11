#pragma once
// The map manager as the platforms reach it: its move list.

#include "game/host/global_managers.h"
#include "game/map/map_manager.h"

// The live map's moves; null outside a level.
inline MapTransactions* MapMoves() {
  MapManager* map = GlobalManagers::mapManager();
  return map ? map->mapTransactions() : nullptr;
}
