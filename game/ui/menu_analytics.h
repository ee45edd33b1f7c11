#pragma once
// MenuAnalytics: the analytics events the menus report (leaving the game, restarting a level), to
// the analytics manager, which is declared after the menus and binds itself while it plays.

#include "game/core/bound_interface.h"
#include "game/levels/level_enum.h"

class MenuAnalytics : public BoundInterface<MenuAnalytics> {
 public:
  virtual void PushExitGameEvent(LevelEnum level, int playTime) = 0;
  virtual void PushRestartLevelEvent(LevelEnum level, int playTime) = 0;

 protected:
  ~MenuAnalytics() = default;
};
