#pragma once
// LevelPlayer: what the levels need of the player manager, which is declared after them: the spawn
// position a level change and a level's start position set and apply, the play time and the main
// game's completion that checkpoints, saves and completion events read, and the player's part of a
// level's saved state. The player manager binds itself while it plays.

#include "engine/math/vector2.h"
#include "game/core/bound_interface.h"
#include "game/core/save_records.h"

class LevelPlayer : public BoundInterface<LevelPlayer> {
 public:
  virtual void SetSpawnPosition(engine::Vector2Int nodePosition, float rotation, int priority) = 0;
  virtual engine::Vector2Int spawnPosition() const = 0;
  // Places the character at the spawn position.
  virtual void ApplySpawnPosition() = 0;
  // Seconds played on gameplay levels.
  virtual float timeOnGameplayLevel() const = 0;
  virtual bool mainGameCompleted() const = 0;
  virtual void CaptureLevelSaveState(SaveRecords::LevelStateData& state) = 0;
  virtual void RestoreLevelSaveState(const SaveRecords::LevelStateData& state) = 0;

 protected:
  ~LevelPlayer() = default;
};
