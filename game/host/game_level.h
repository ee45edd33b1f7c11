#pragma once
// GameLevel: what the game manager needs of the level manager, which is declared after it: whether
// a menu scene is shown (pausing does nothing there) and the loaded level's dialogue runner (its
// text language, whether a dialogue runs). The level manager binds itself while it plays.

#include "game/core/bound_interface.h"

namespace engine {
class DialogueRunner;
}

class GameLevel : public BoundInterface<GameLevel> {
 public:
  virtual bool isInMenuScene() const = 0;
  // Null outside levels.
  virtual engine::DialogueRunner* levelDialogueRunner() const = 0;

 protected:
  ~GameLevel() = default;
};
