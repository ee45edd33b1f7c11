#pragma once
// HintScreen: the screen that draws an open hint's folds. The menus, declared after the story,
// implement it and bind it while they play; the hint system opens it when a hint opens and closes
// it when the hint closes. Without it a hint opens and closes all the same, only unseen.

#include "game/core/bound_interface.h"

class HintScreen : public BoundInterface<HintScreen> {
 public:
  virtual void OpenHintScreen() = 0;
  virtual void CloseHintScreen() = 0;

 protected:
  ~HintScreen() = default;
};
