#pragma once
// LevelMap: what the level manager and a level instance need of the map manager, which is declared
// after the levels: whether the map has settled (no live move, no dirty area) before a level is
// shown, and the resets a section change and a restored state ask for. The map manager binds itself
// while it plays.

#include "game/core/bound_interface.h"

class LevelMap : public BoundInterface<LevelMap> {
 public:
  virtual bool hasTransactions() const = 0;
  virtual bool mapDirty() const = 0;
  virtual void ResetMapGraph() = 0;
  virtual void SetAllMapDirty() = 0;

 protected:
  ~LevelMap() = default;
};
