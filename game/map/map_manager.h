#pragma once
// MapManager: the manager of the walkable grid rebuilt from the folded paper and of every actor's
// moves. Interim: the late update the host calls is empty; the map graph, its rebuild and the
// map-changed events come with the map.

#include "game/host/global_managers.h"

class MapManager : public GlobalManagers::Manager {
  PF_OBJECT(MapManager, GlobalManagers::Manager)

 public:
  // The host's late step: rebuilds the dirty part of the map and advances the moves.
  virtual void LateUpdate() {}

  // Interim: the dirty flag, the live move count and the graph reset stand in for the map graph and the move transactions.
  bool mapDirty() const { return m_MapDirty; }
  bool hasTransactions() const { return m_LiveTransactions > 0; }
  void ResetMapGraph() { ++m_MapGraphResets; }
  // Interim: counts the requests to rebuild the whole map.
  void SetAllMapDirty() { ++m_AllMapDirtyRequests; }

 private:
  friend struct TestAccess;

  bool m_MapDirty = false;
  int m_LiveTransactions = 0;
  int m_MapGraphResets = 0;
  int m_AllMapDirtyRequests = 0;
};
