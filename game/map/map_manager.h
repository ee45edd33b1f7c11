#pragma once
// MapManager: the manager of the walkable grid rebuilt from the folded paper and of every actor's
// moves. Interim: the late update the host calls is empty; the map graph, its rebuild and the
// map-changed events come with the map.

#include "game/core/global_managers.h"

class MapManager : public GlobalManagers::Manager {
  PF_OBJECT(MapManager, GlobalManagers::Manager)

 public:
  // The host's late step: rebuilds the dirty part of the map and advances the moves.
  virtual void LateUpdate() {}
};
