#pragma once
// LevelAnalytics: the analytics events of a level's course, to the analytics manager, which is
// declared after the levels and binds itself while it plays: the level instance reports its
// checkpoints and its end, a level's origami when one is found (with its achievements), the save
// manager a return to an earlier checkpoint, the player manager the end of the main game, and the
// menus a quit and a restart. Play times are whole seconds on gameplay levels.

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
  virtual void PushBacktrackingEvent(LevelEnum level, const std::string& checkpointName,
                                     const std::string& prevCheckpointName, int playTime) = 0;
  virtual void PushExitGameEvent(LevelEnum level, int playTime) = 0;
  virtual void PushRestartLevelEvent(LevelEnum level, int playTime) = 0;
  virtual void PushGameCompleteEvent(int playTime) = 0;

  // What the events report of where the player is: the current level's world (Other when none)
  // and the whole seconds played on gameplay levels.
  static LevelEnum CurrentLevel();
  static int PlayTime();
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
