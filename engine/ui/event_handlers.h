#pragma once
// The receivers of the UI event system's pointer events: a component implements the ones it
// wants; an event goes to the first object up the hierarchy from the one under the pointer that
// has a receiver for it (ExecuteEvents).

namespace engine {

class BaseEventData;
class AxisEventData;
class PointerEventData;

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct IDropHandler {
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
// Sent each frame to the selected object.
struct IUpdateSelectedHandler {
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
// Navigation and submit, sent to the selected object.
struct IMoveHandler {
  virtual ~IMoveHandler() = default;
  virtual void OnMove(AxisEventData& eventData) = 0;
};
struct ISubmitHandler {
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& eventData) = 0;
};
struct ICancelHandler {
  virtual ~ICancelHandler() = default;
  virtual void OnCancel(BaseEventData& eventData) = 0;
};
// The event system's selection moved onto, or off, the object.
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& eventData) = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};

}  // namespace engine
