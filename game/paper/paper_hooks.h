#pragma once
// PaperHooks: what folding needs of the subsystems built on top of the paper: the map (mark it
// dirty over a sheet, rebuild it at once, tell when it was rebuilt), the player (the fold lock,
// whether folding is allowed, the pause, the player camera; and for the input, whether the cursor
// may highlight), the input (the selected handle, the cursor, the cursor constraints, interact and
// cursor-up) and the sound. Those subsystems come later in the build order, so the paper cannot
// call them; they fill these hooks instead (one binding installs itself when the program starts).
// The defaults, used when nothing is installed or a manager is missing, do nothing and let every
// fold through.

#include <cstdint>
#include <string_view>

#include "engine/event/event.h"
#include "engine/math/vector2.h"
#include "game/core/math_utils.h"

namespace engine {
class Camera;
}
class PaperHandle;

enum class PaperSoundAction { Play, Stop, SetPitch, SetVolume };

class PaperHooks {
 public:
  virtual ~PaperHooks() = default;

  // Map.
  virtual void SetMapDirty(const MathUtils::SimpleRectInt& rect, bool extend) { (void)rect, (void)extend; }
  // The map's late update, run at once.
  virtual void UpdateMapNow() {}

  // Player.
  virtual bool canFoldInteract() { return true; }
  // Whether the cursor may highlight what lies under it.
  virtual bool canHighlight() { return true; }
  virtual bool isPaused() { return false; }
  virtual void SetDraggingFoldLock(bool locked) { (void)locked; }
  // The camera the player sees through; by default the drawn camera (the enabled one of lowest
  // depth).
  virtual engine::Camera* playerCamera();

  // Input.
  virtual PaperHandle* selectedPaperHandle() { return nullptr; }
  virtual bool isUsingJoystickAsCursor() { return false; }
  // A finger is the cursor: nothing hovers, so the handle visuals keep their touch sizes.
  virtual bool isUsingTouchAsCursor() { return false; }
  // By default the mouse.
  virtual engine::Vector2 cursorScreenPosition();
  virtual engine::Vector2 cursorInputAxis() { return {}; }
  virtual void AddCursorConstrain(PaperHandle* handle) { (void)handle; }
  virtual void RemoveCursorConstrain(PaperHandle* handle) { (void)handle; }
  virtual void MarkUseDrag() {}

  // Sound.
  virtual void PostSound(std::string_view event, PaperSoundAction action, float value) {
    (void)event, (void)action, (void)value;
  }

  // Raised by the map after each late rebuild.
  engine::Event<> onLateMapChanged;
  // Raised by the input when the interact action goes down, and when the cursor is released.
  engine::Event<> onInteractDown;
  engine::Event<> onCursorUp;

  static PaperHooks& Get();
  // The caller keeps ownership; null restores the defaults. Returns the hooks it replaced.
  static PaperHooks* Install(PaperHooks* hooks);
};
