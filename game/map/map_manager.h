#pragma once
// MapManager: the manager of the walkable grid rebuilt from the folded paper and of every actor's
// moves. Interim: the late update the host calls is empty; the map graph, its rebuild and the
// map-changed events come with the map.

#include "game/core/math_utils.h"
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
  // Interim: counts the requests to rebuild an area (a sheet's bounds after a fold) and keeps the last.
  void SetMapDirty(const MathUtils::SimpleRectInt& rect, bool extend) {
    (void)extend;
    ++m_AreaDirtyRequests;
    m_LastDirtyArea = rect;
  }
  int areaDirtyRequests() const { return m_AreaDirtyRequests; }
  const MathUtils::SimpleRectInt& lastDirtyArea() const { return m_LastDirtyArea; }

 private:
  friend struct TestAccess;

  bool m_MapDirty = false;
  int m_LiveTransactions = 0;
  int m_MapGraphResets = 0;
  int m_AllMapDirtyRequests = 0;

 private:
  int m_AreaDirtyRequests = 0;
  MathUtils::SimpleRectInt m_LastDirtyArea;
};
