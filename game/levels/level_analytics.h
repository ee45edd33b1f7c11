#pragma once
// LevelAnalytics: the analytics events a level instance reports at its checkpoints and its end, and
// a level's origami reports when one is found (with its achievements), to the analytics manager,
// which is declared after the levels and binds itself while it plays.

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
  virtual void PushOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID, float levelProgress,
                                         float globalProgress, int playTime) = 0;
  virtual void PushAllLevelOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID,
                                                 float globalProgress, int playTime) = 0;
  virtual void PushAllOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID, int playTime) = 0;
  virtual void UnlockOrigamiAchievement(LevelEnum level) = 0;
  virtual bool GrantAchievement(const std::string& achievementName) = 0;

 protected:
  ~LevelAnalytics() = default;
};
