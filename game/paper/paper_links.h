#pragma once
// What folding needs of the subsystems declared after the paper, one interface per subsystem that
// serves it, each bound by that subsystem's manager while it plays: the map (`PaperMap`: mark it
// dirty over a sheet, rebuild it at once, its late rebuild event), the player (`PaperPlayer`:
// folding and highlighting allowed, the pause, the dragging-fold lock, the player camera), the
// input (`PaperInput`: the selected handle, the cursor, its constraints, its interact-down and
// cursor-up events). Sound needs no interface: the paper posts its drag and release sounds to
// `engine::AudioMiddleware`, as every other part does. The events the paper only listens to stay
// the managers' own, reached through their interface.
//
// The paper asks through PaperLinks, which keeps the defaults while nothing is bound: every fold
// let through, the mouse as the cursor, the drawn camera. The player camera has one home,
// `PaperPlayer::camera()` (the player manager's `PlayerCamera`); `PaperLinks::PlayerCamera()` falls
// back to the drawn camera (the enabled one of lowest depth) while there is none. The paper
// manager's visibility pass reads it while it pans; the paper pass draws whatever game camera it is
// given.

#include <string>

#include "engine/base/event.h"
#include "engine/math/vector2.h"
#include "game/core/bound_interface.h"
#include "game/core/cursor_constrain.h"
#include "game/core/math_utils.h"

namespace engine {
class Camera;
}
class PaperHandle;

// The map manager.
class PaperMap : public BoundInterface<PaperMap> {
 public:
  virtual ~PaperMap() = default;
  virtual void SetMapDirty(const MathUtils::SimpleRectInt& rect, bool extend) = 0;
  // The map's late update, run at once.
  virtual void UpdateMapNow() = 0;
  // Raised after each late rebuild of the map.
  virtual engine::Event<>& lateMapChangedEvent() = 0;
};

// The player manager.
class PaperPlayer : public BoundInterface<PaperPlayer> {
 public:
  virtual ~PaperPlayer() = default;
  // Holding a fold (and the tutorial's movement lock) does not stop folding.
  virtual bool canFoldInteract() const = 0;
  // Whether the cursor may highlight what lies under it.
  virtual bool canHighlight() const = 0;
  virtual bool isPaused() const = 0;
  virtual void SetDraggingFoldLock(bool locked) = 0;
  // The engine camera of the player camera; null while there is none.
  virtual engine::Camera* camera() const = 0;
  // Whether the player camera pans (the view moves under the paper).
  virtual bool isCameraPanning() const = 0;
};

// The input manager.
class PaperInput : public BoundInterface<PaperInput> {
 public:
  virtual ~PaperInput() = default;
  virtual PaperHandle* selectedPaperHandle() const = 0;
  virtual bool isUsingJoystickAsCursor() const = 0;
  // A finger is the cursor: nothing hovers, so the handle visuals keep their touch sizes.
  virtual bool isUsingTouchAsCursor() const = 0;
  virtual engine::Vector2 cursorScreenPosition() const = 0;
  virtual engine::Vector2 cursorAxis() const = 0;
  virtual void AddCursorConstrain(ICursorConstrain* constrain) = 0;
  virtual void RemoveCursorConstrain(ICursorConstrain* constrain) = 0;
  virtual void MarkUseDrag() = 0;
  // Raised when the interact action goes down, and when the cursor is released.
  virtual engine::Event<>& interactDownEvent() = 0;
  virtual engine::Event<>& cursorUpEvent() = 0;
};

// The paper's calls through those interfaces, with the defaults while nothing is bound.
namespace PaperLinks {

void SetMapDirty(const MathUtils::SimpleRectInt& rect, bool extend);
void UpdateMapNow();

bool CanFoldInteract();
bool CanHighlight();
bool IsPaused();
void SetDraggingFoldLock(bool locked);
// The camera the player sees through: the player camera, else the drawn camera (the enabled one of
// lowest depth).
engine::Camera* PlayerCamera();

PaperHandle* SelectedPaperHandle();
bool IsUsingJoystickAsCursor();
bool IsUsingTouchAsCursor();
// The input's cursor; the mouse without an input.
engine::Vector2 CursorScreenPosition();
engine::Vector2 CursorInputAxis();
void AddCursorConstrain(ICursorConstrain* constrain);
void RemoveCursorConstrain(ICursorConstrain* constrain);
void MarkUseDrag();

// The events of what is bound; null while nothing is.
engine::Event<>* LateMapChangedEvent();
engine::Event<>* InteractDownEvent();
engine::Event<>* CursorUpEvent();

}  // namespace PaperLinks
