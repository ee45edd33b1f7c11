#pragma once
// One frame of the world's own steps, as the frame driver runs them, for tests without a driver.

#include "engine/scene/world.h"

namespace engine {

inline void StepWorldFrame() {
  World& w = World::Get();
  w.RunPendingStarts();
  w.RunUpdates();
  w.RunLateUpdates();
  w.RunDeferredDestroys();
}

}  // namespace engine
