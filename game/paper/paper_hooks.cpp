/*
 * Answers the paper code's questions about camera and cursor through one replaceable object,
 * falling back to a built-in default when none is installed.
 */
#include "game/paper/paper_hooks.h"

#include <utility>
#include <vector>

#include "engine/runtime/drawable.h"
#include "engine/runtime/frame_driver.h"
#include "engine/scene/world.h"

namespace {
PaperHooks*& Installed() {
  static PaperHooks* installed = nullptr;
  return installed;
}
}  // namespace

PaperHooks& PaperHooks::Get() {
  static PaperHooks defaults;
  PaperHooks* installed = Installed();
  return installed ? *installed : defaults;
}

// Returns the previous hooks so a caller can put them back; null restores the defaults. The
// pointer is not owned.
PaperHooks* PaperHooks::Install(PaperHooks* hooks) { return std::exchange(Installed(), hooks); }

engine::Camera* PaperHooks::playerCamera() {
  static std::vector<engine::Camera*> cameras;  // reused: asked every frame while a handle is held
  cameras.clear();
  engine::World::Get().FindObjectsOfType(cameras);
  engine::Camera* best = nullptr;
  for (engine::Camera* c : cameras)
    if (c->isActiveAndEnabled() && (!best || c->depth < best->depth)) best = c;
  return best;
}

engine::Vector2 PaperHooks::cursorScreenPosition() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  return driver ? driver->input().MousePosition() : engine::Vector2();
}
