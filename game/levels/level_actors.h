#pragma once
// LevelActors: what a level instance needs of the actor manager, which is declared after the
// levels: the actors' part of the level's saved state. The actor manager binds itself while it plays.

#include "game/core/bound_interface.h"
#include "game/core/save_records.h"

class LevelActors : public BoundInterface<LevelActors> {
 public:
  virtual void CaptureSaveState(SaveRecords::LevelStateData& levelData) const = 0;
  virtual void RestoreSaveState(const SaveRecords::LevelStateData& levelData) = 0;

 protected:
  ~LevelActors() = default;
};
