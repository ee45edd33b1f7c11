#pragma once
// TutorialAnalytics: what a completed tutorial task reports, to the analytics manager, which is
// declared after the story and binds itself while it plays.

#include <string>

#include "game/core/bound_interface.h"
#include "game/levels/level_enum.h"

class TutorialAnalytics : public BoundInterface<TutorialAnalytics> {
 public:
  // "tutorialComplete": the level and the task's name.
  virtual void PushTutorialCompleteEvent(LevelEnum level, const std::string& tutorialName) = 0;

 protected:
  ~TutorialAnalytics() = default;
};
