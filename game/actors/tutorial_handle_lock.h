#pragma once
// TutorialHandleLock: what the player manager asks of the level's tutorial, which the story
// declares after the actors: blocking and unblocking every paper handle of the level. The tutorial
// controller binds itself while it is enabled.

#include "game/core/bound_interface.h"

class TutorialHandleLock : public BoundInterface<TutorialHandleLock> {
 public:
  virtual void BlockAllPaperHandles(bool block) = 0;

 protected:
  ~TutorialHandleLock() = default;
};
