#pragma once
// The map manager as the platforms, portals and detectors reach it: its move list, and an actor's
// subscription to its late map event (after each map rebuild), held while the actor's section is
// active and dropped when it is not.

#include <functional>
#include <utility>

#include "engine/base/event_token.h"
#include "engine/base/object.h"
#include "game/host/global_managers.h"
#include "game/map/map_manager.h"

// The live map's moves; null outside a level.
inline MapTransactions* MapMoves() {
  MapManager* map = GlobalManagers::mapManager();
  return map ? map->mapTransactions() : nullptr;
}

class LateMapListener {
 public:
  void Subscribe(const engine::Object* owner, std::function<void()> handler) {
    Unsubscribe();
    MapManager* map = GlobalManagers::mapManager();
    if (!map) return;
    m_Map = engine::Ref<MapManager>(map);
    m_Token = map->onLateMapChanged.Add(std::move(handler), owner);
  }
  void Unsubscribe() {
    if (MapManager* map = m_Map.Get()) map->onLateMapChanged.Remove(m_Token);
    m_Map = {};
  }

 private:
  engine::Ref<MapManager> m_Map;
  engine::EventToken m_Token;
};
