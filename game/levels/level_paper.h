#pragma once
// LevelPaper: what the levels need of the paper manager, which is declared after them: where each
// side of a section sits and how far the camera stands, the drags a checkpoint counts, and the
// paper's part of a level's saved state. The paper manager binds itself while it plays.

#include "engine/base/event.h"
#include "engine/math/vector2.h"
#include "game/core/bound_interface.h"
#include "game/core/save_records.h"
#include "game/levels/paper_side.h"

class PaperHandle;
class PaperSheet;

class LevelPaper : public BoundInterface<LevelPaper> {
 public:
  virtual engine::Vector2Int GetPaperSideOffset(PaperSide side) const = 0;
  virtual float cameraDistance() const = 0;
  // Raised when a drag of a paper handle begins.
  virtual engine::Event<PaperSheet*, PaperHandle*>& beginDragEvent() = 0;
  virtual void CaptureSaveState(SaveRecords::LevelStateData& levelData) = 0;
  virtual void RestoreSaveState(const SaveRecords::LevelStateData& levelData) = 0;

 protected:
  ~LevelPaper() = default;
};
