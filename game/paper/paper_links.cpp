/*
 * Looks up the bound manager afresh at each call and forwards to it, so a manager may bind or
 * unbind between two calls. While nothing is bound, commands are dropped, questions get an answer
 * that leaves folding open, and the event getters give null, which a subscriber has to test for.
 * Only the player camera keeps state between calls, the result of a search.
 */
#include "game/paper/paper_links.h"

#include <vector>

#include "engine/base/time.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/frame_driver.h"
#include "engine/scene/world.h"

namespace PaperLinks {

void SetMapDirty(const MathUtils::SimpleRectInt& rect, bool extend) {
  if (PaperMap* map = PaperMap::Bound()) map->SetMapDirty(rect, extend);
}

void UpdateMapNow() {
  if (PaperMap* map = PaperMap::Bound()) map->UpdateMapNow();
}

// No player counts as yes here and as no in IsPaused: both answers let a fold through.
bool CanFoldInteract() {
  const PaperPlayer* player = PaperPlayer::Bound();
  return !player || player->canFoldInteract();
}

bool CanHighlight() {
  const PaperPlayer* player = PaperPlayer::Bound();
  return !player || player->canHighlight();
}

bool IsPaused() {
  const PaperPlayer* player = PaperPlayer::Bound();
  return player && player->isPaused();
}

void SetDraggingFoldLock(bool locked) {
  if (PaperPlayer* player = PaperPlayer::Bound()) player->SetDraggingFoldLock(locked);
}

// A bound player whose camera is null falls through to the search too.
engine::Camera* PlayerCamera() {
  const PaperPlayer* player = PaperPlayer::Bound();
  if (engine::Camera* camera = player ? player->camera() : nullptr) return camera;
  // Without a player, the world's first camera by depth: looked for once a frame (every handle
  // asks while one is held), the frame's answer kept while it is still enabled.
  static std::vector<engine::Camera*> cameras;  // reused
  static engine::Ref<engine::Camera> s_Found;
  static uint64_t s_FoundFrame = ~0ull;
  // Null is a valid search result, so this flag, not the reference, tells that a search has run.
  static bool s_Searched = false;
  const uint64_t frame = engine::Time::frameCount();
  if (s_Searched && s_FoundFrame == frame) {
    engine::Camera* found = s_Found.Get();
    // A null answer also holds for the rest of the frame: a camera enabled later in it is found
    // from the next frame on. A camera disabled since the search causes a new one at once.
    if (!found || found->isActiveAndEnabled()) return found;
  }
  cameras.clear();
  engine::World::Get().FindObjectsOfType(cameras);
  engine::Camera* best = nullptr;
  // The comparison is strict, so of equal depths the first listed wins: depths 0, -1, -1 give the
  // second camera.
  for (engine::Camera* c : cameras)
    if (c->isActiveAndEnabled() && (!best || c->depth < best->depth)) best = c;
  s_Found = engine::Ref<engine::Camera>(best);
  s_FoundFrame = frame;
  s_Searched = true;
  return best;
}

PaperHandle* SelectedPaperHandle() {
  const PaperInput* input = PaperInput::Bound();
  return input ? input->selectedPaperHandle() : nullptr;
}

bool IsUsingJoystickAsCursor() {
  const PaperInput* input = PaperInput::Bound();
  return input && input->isUsingJoystickAsCursor();
}

bool IsUsingTouchAsCursor() {
  const PaperInput* input = PaperInput::Bound();
  return input && input->isUsingTouchAsCursor();
}

// With neither an input nor a frame driver the cursor sits at the default vector.
engine::Vector2 CursorScreenPosition() {
  if (const PaperInput* input = PaperInput::Bound()) return input->cursorScreenPosition();
  engine::FrameDriver* driver = engine::FrameDriver::current();
  return driver ? driver->input().MousePosition() : engine::Vector2();
}

engine::Vector2 CursorInputAxis() {
  const PaperInput* input = PaperInput::Bound();
  return input ? input->cursorAxis() : engine::Vector2();
}

void AddCursorConstrain(ICursorConstrain* constrain) {
  if (PaperInput* input = PaperInput::Bound()) input->AddCursorConstrain(constrain);
}

void RemoveCursorConstrain(ICursorConstrain* constrain) {
  if (PaperInput* input = PaperInput::Bound()) input->RemoveCursorConstrain(constrain);
}

void MarkUseDrag() {
  if (PaperInput* input = PaperInput::Bound()) input->MarkUseDrag();
}

// The pointer leads into the bound manager's own event, so it must not be used once that manager
// is gone.
engine::Event<>* LateMapChangedEvent() {
  PaperMap* map = PaperMap::Bound();
  return map ? &map->lateMapChangedEvent() : nullptr;
}

engine::Event<>* InteractDownEvent() {
  PaperInput* input = PaperInput::Bound();
  return input ? &input->interactDownEvent() : nullptr;
}

engine::Event<>* CursorUpEvent() {
  PaperInput* input = PaperInput::Bound();
  return input ? &input->cursorUpEvent() : nullptr;
}

}  // namespace PaperLinks
