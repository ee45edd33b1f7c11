#pragma once
// PointerEventData: what the UI event system tells a receiver about one pointer (the mouse or a
// finger): where it is and moved by, where and through which camera it was pressed, the object
// pressed and the object dragged, whether a release still counts as a click, whether a drag is
// under way. A receiver may use the event (mark it handled) or reset it.
//
// BaseEventData: what every UI event carries (used or not); AxisEventData: a navigation move
// (its raw vector and the direction it counts as).

#include <cstdint>

#include "engine/base/object.h"
#include "engine/math/vector2.h"
#include "engine/runtime/drawable.h"
#include "engine/scene/game_object.h"

namespace engine {

class BaseRaycaster;

// One object under a pointer, as a raycaster found it.
struct RaycastResult {
  GameObject* gameObject = nullptr;
  BaseRaycaster* module = nullptr;
  Vector2 worldPosition;
  float distance = 0;
  int sortingOrder = 0;
  bool isValid() const { return gameObject != nullptr; }
};

class BaseEventData {
 public:
  bool used() const { return m_Used; }
  void Use() { m_Used = true; }
  void Reset() { m_Used = false; }

 private:
  bool m_Used = false;
};

enum class MoveDirection : uint8_t { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
 public:
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData {
 public:
  static constexpr int64_t kMouseLeftId = -1;
  static constexpr int64_t kMouseRightId = -2;
  static constexpr int64_t kMouseMiddleId = -3;
  enum class InputButton : uint8_t { Left, Right, Middle };

  int64_t pointerId = kMouseLeftId;
  Vector2 position;  // screen pixels, origin top-left, y down
  Vector2 delta;  // moved since the previous event of this pointer
  Vector2 pressPosition;  // where the press began
  Ref<Camera> pressEventCamera;
  Ref<GameObject> pointerPress;  // the object that took the press (or would take the click)
  Ref<GameObject> rawPointerPress;  // the object under the pointer at the press
  Ref<GameObject> pointerDrag;  // the object that receives the drag events
  Ref<GameObject> pointerEnter;  // the object the pointer is over
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  InputButton button = InputButton::Left;
  Vector2 scrollDelta;
  Ref<GameObject> pointerClick;  // the object that takes the click
  Ref<GameObject> lastPress;  // the press object of the pointer's previous press
  int clickCount = 0;
  float clickTime = 0;  // unscaled seconds of the last click

  bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
  bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
};

}  // namespace engine
