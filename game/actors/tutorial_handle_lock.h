#pragma once
// TutorialHandleLock: the player manager's word to the level's tutorial, which the story declares
// after the actors: block (true) or unblock every paper handle of the level. The tutorial
// controller listens while it is enabled; without one nothing is blocked.

#include "engine/base/event.h"

struct TutorialHandleLock {
  static inline engine::Event<bool> onBlockAllPaperHandles;
};
