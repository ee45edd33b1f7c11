#pragma once
// LevelAnalytics: the analytics events a level instance reports at its checkpoints and its end, to
// the analytics manager, which is declared after the levels and binds itself while it plays.

#include <string>

#include "game/core/bound_interface.h"
#include "game/levels/level_enum.h"

class LevelAnalytics : public BoundInterface<LevelAnalytics> {
 public:
  virtual void PushLevelCompleteEvent(LevelEnum level, int playTime) = 0;
  virtual void PushLoadLevelEvent(LevelEnum level, const std::string& checkpointName, bool firstTime) = 0;
  virtual void PushReachedCheckpointEvent(LevelEnum level, const std::string& checkpointName, int playTime) = 0;
  virtual void PushSectionCompletedEvent(LevelEnum level, const std::string& checkpointName, int foldCount,
                                         int reverseCount, int hintCount, int time, int averageFrameRate) = 0;

 protected:
  ~LevelAnalytics() = default;
};
