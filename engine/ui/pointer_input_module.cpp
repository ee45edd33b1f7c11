/*
 * Turns raw mouse and touch state into UI events, one pointer at a time. Each pointer keeps a
 * PointerEventData between frames; every frame it is raycast first, then goes through press or
 * release, hover and drag, and each stage reads what the earlier ones left in that data. Handlers
 * receive the same object, so what they change in it steers the later stages. Data of lifted
 * fingers goes to a spare list and is reused.
 */
#include "engine/ui/pointer_input_module.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/runtime/frame_driver.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"

namespace engine {

PF_REGISTER_TYPE(PointerInputModule, "Engine.PointerInputModule", BaseInputModule)
PF_REGISTER_TYPE(StandaloneInputModule, "Engine.StandaloneInputModule", PointerInputModule)

// ---- Input -------------------------------------------------------------------------------------

InputState* PointerInputModule::RawInput() const {
  FrameDriver* driver = FrameDriver::current();
  // Without a frame driver this is null, and the readers below answer with no mouse, a zero
  // position, no buttons and no touches.
  return driver ? &driver->input() : nullptr;
}

bool PointerInputModule::mousePresent() const {
  InputState* in = RawInput();
  return in && in->MousePresent();
}
Vector2 PointerInputModule::mousePosition() const {
  InputState* in = RawInput();
  return in ? in->MousePosition() : Vector2();
}
bool PointerInputModule::GetMouseButtonDown() const {
  InputState* in = RawInput();
  return in && in->GetMouseButtonDown(MouseButton::Left);
}
bool PointerInputModule::GetMouseButtonUp() const {
  InputState* in = RawInput();
  return in && in->GetMouseButtonUp(MouseButton::Left);
}
std::span<const Touch> PointerInputModule::touches() const {
  InputState* in = RawInput();
  return in ? in->Touches() : std::span<const Touch>();
}

// ---- Pointer data ------------------------------------------------------------------------------

PointerEventData* PointerInputModule::GetPointerData(int64_t pointerId) {
  for (auto& p : m_Pointers)
    if (p->pointerId == pointerId) return p.get();
  return nullptr;
}

// The data lives on the heap, so the returned reference stays good while m_Pointers grows. A
// recycled object is set back to defaults before it gets its new id, so nothing of the earlier
// pointer shows through.
PointerEventData& PointerInputModule::GetOrCreate(int64_t pointerId, bool& created) {
  created = false;
  if (PointerEventData* p = GetPointerData(pointerId)) return *p;
  created = true;
  std::unique_ptr<PointerEventData> data;
  if (!m_Spare.empty()) {
    data = std::move(m_Spare.back());
    m_Spare.pop_back();
    *data = PointerEventData();
  } else {
    data = std::make_unique<PointerEventData>();
  }
  data->pointerId = pointerId;
  m_Pointers.push_back(std::move(data));
  return *m_Pointers.back();
}

void PointerInputModule::Remove(int64_t pointerId) {
  for (size_t i = 0; i < m_Pointers.size(); ++i)
    if (m_Pointers[i]->pointerId == pointerId) {
      // The object is moved out before its slot is erased, so the data itself outlives the
      // removal.
      m_Spare.push_back(std::move(m_Pointers[i]));
      m_Pointers.erase(m_Pointers.begin() + std::ptrdiff_t(i));
      return;
    }
}

// ---- Frame -------------------------------------------------------------------------------------

bool PointerInputModule::ProcessTouches() {
  bool any = false;
  for (const Touch& touch : touches()) {
    if (touch.type == TouchType::Indirect) continue;
    any = true;
    bool created = false;
    PointerEventData& data = GetOrCreate(touch.fingerId, created);
    const bool pressed = touch.phase == TouchPhase::Began;
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    // A new finger starts where it touches, so its first delta is zero. Left at the origin, a
    // touch at (200, 300) would count as a move of that length.
    if (created) data.position = touch.position;
    ProcessPointer(data, touch.position, pressed, released);
    if (released) {
      // A lifted finger is over nothing, so the exits must go out while its data still names what
      // it had entered.
      HandlePointerExitAndEnter(data, nullptr);
      Remove(touch.fingerId);
    }
  }
  return any;
}

void PointerInputModule::Process() {
  ProcessTouches();
  bool created = false;
  // The mouse's data is not removed on release, so lastPress and clickTime are still there when
  // the next press is counted.
  PointerEventData& mouse = GetOrCreate(PointerEventData::kMouseLeftId, created);
  if (created) mouse.position = mousePosition();
  ProcessPointer(mouse, mousePosition(), GetMouseButtonDown(), GetMouseButtonUp());
}

void PointerInputModule::UpdatePointerRaycast(PointerEventData& data, Vector2 position) {
  data.Reset();
  // The delta needs the old position, so it is taken before the position is overwritten.
  data.delta = position - data.position;
  data.position = position;
  if (EventSystem* system = eventSystem())
    system->RaycastAll(data, m_RaycastResultCache);
  else
    m_RaycastResultCache.clear();
  data.pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
  // The cache is shared by all pointers; the first hit has been copied out by now.
  m_RaycastResultCache.clear();
}

// The order matters: press and hover both read the fresh raycast, and the drag step needs the
// receiver that the press chose. A press and a release in the same frame are both handled, press
// first.
void PointerInputModule::ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released) {
  UpdatePointerRaycast(data, position);
  ProcessPress(data, pressed, released);
  ProcessMove(data);
  ProcessDrag(data);
}

void PointerInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released) {
  GameObject* over = data.pointerCurrentRaycast.gameObject;
  if (pressed) {
    data.eligibleForClick = true;
    // A zero delta also makes ProcessDrag return early, so no drag starts in the frame of the
    // press.
    data.delta = Vector2();
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    data.pressEventCamera =
        data.pointerCurrentRaycast.module ? data.pointerCurrentRaycast.module->eventCamera() : nullptr;
    // A press on another receiver deselects the selected object; a press on what takes no press (a
    // panel, the background) keeps it, so a pad's press beside a menu's controls does not lose them.
    if (EventSystem* system = eventSystem(); system && system->currentSelectedGameObject()) {
      GameObject* taker = ExecuteEvents::GetEventHandler<IPointerDownHandler>(over);
      if (!taker) taker = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
      if (taker && taker != system->currentSelectedGameObject()) system->SetSelectedGameObject(nullptr);
    }
    // A finger arrives without hovering first, so the object is entered before it gets the
    // pointer-down.
    if (over != data.pointerEnter.Get()) HandlePointerExitAndEnter(data, over);
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that takes clicks but no pointer-down still becomes the pressed one, which the
    // click test at release relies on.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    constexpr double kDoubleClickSeconds = 0.3;
    const double now = Time::unscaledTime();
    // The time runs from the previous press, not from the first. Presses on one object at 10.0 and
    // 10.2 s count 1 and 2; another at 10.6 s comes 0.4 s later and starts again at 1.
    if (press && press == data.lastPress.Get() && now - double(data.clickTime) < kDoubleClickSeconds)
      ++data.clickCount;
    else
      data.clickCount = 1;
    data.clickTime = float(now);
    data.pointerPress = press;
    data.lastPress = press;
    data.rawPointerPress = over;
    data.pointerClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // The drag receiver may be an ancestor of the pressed object. It is told at once, before any
    // distance is tested, so it can still clear useDragThreshold.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = data.pointerDrag.Get())
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
  if (released) {
    // The handlers run in the order up, click, drop, end-drag, and the press and drag fields are
    // cleared only afterwards because the handlers may read them.
    GameObject* press = data.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // The click receiver under the pointer now must be the pressed object: a press on one button
    // released over another gives the first its pointer-up and neither a click.
    if (press && press == clickHandler && data.eligibleForClick)
      ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    // The drop goes to what lies under the pointer, and reaches it before the dragged object hears
    // that the drag has ended.
    if (data.pointerDrag && data.dragging)
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
    data.dragging = false;
    data.pointerDrag = nullptr;
    // Hover was held during the press, so it catches up here with where the pointer was released.
    if (over != data.pointerEnter.Get()) HandlePointerExitAndEnter(data, over);
  }
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
  // While pressed, the pointer stays with what it entered until the release.
  if (data.pointerPress) return;
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject);
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
  // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 and
  // starts the drag; (6, 7) gives 85 and does not.
  return !useDragThreshold || (pressPos - currentPos).SqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
  // A pointer that rests during a drag sends no drag event in that frame.
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  EventSystem* system = eventSystem();
  const float threshold = system ? float(system->pixelDragThreshold) : 10.0f;
  // The distance is measured from the press point, not from the last frame, so slow movement adds
  // up to a drag.
  if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(),
                                              [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
    // A release after a drag is the end of the drag, not a click.
    data.eligibleForClick = false;
  }
  if (!data.dragging) return;
  // When another object takes the drag, the pressed one is let go now, so the later release sends
  // it neither a second pointer-up nor a click. Clearing pointerPress also lets ProcessMove send
  // enter and exit again while the drag goes on.
  if (data.pointerPress.Get() != data.pointerDrag.Get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

// Moving from C in A/B/C to D in A/D finds A as the common ancestor: C and then B are left, D is
// entered, and A hears nothing. With a null on either side there is no common ancestor, so the
// walk runs up to the root.
void PointerInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  GameObject* old = data.pointerEnter.Get();
  if (old == newEnter) return;
  // The common ancestor keeps the pointer: only the objects below it are left or entered.
  Transform* common = nullptr;
  if (old && newEnter)
    for (Transform* t = &newEnter->transform(); t && !common; t = t->parent())
      if (old->transform().IsChildOf(t) || &old->transform() == t) common = t;
  for (Transform* t = old ? &old->transform() : nullptr; t && t != common; t = t->parent())
    ExecuteEvents::Execute<IPointerExitHandler>(t->gameObject(),
                                                [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  // Exit handlers still see the old object in pointerEnter; enter handlers see the new one.
  data.pointerEnter = newEnter;
  for (Transform* t = newEnter ? &newEnter->transform() : nullptr; t && t != common; t = t->parent())
    ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(),
                                                 [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

// Drags under way are ended and hovered objects left while the list is still whole; only then does
// the data move to the spare list, where GetOrCreate resets it on reuse.
void PointerInputModule::OnDisable() {
  for (auto& p : m_Pointers) {
    if (GameObject* drag = p->pointerDrag.Get(); drag && p->dragging)
      ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(*p); });
    HandlePointerExitAndEnter(*p, nullptr);
  }
  for (auto& p : m_Pointers) m_Spare.push_back(std::move(p));
  m_Pointers.clear();
}

}  // namespace engine
