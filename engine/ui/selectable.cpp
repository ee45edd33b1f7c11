/*
 * Turns pointer, selection and move events into control state, and shows that state as a tint. The
 * handlers in the base record flags and then go through EvaluateAndTransitionToSelectionState,
 * which ranks the flags into one state and hands it to DoStateTransition. A list of enabled
 * selectables, kept by OnEnable and OnDisable, feeds the search for neighbours. Toggle and Slider
 * run the base OnEnable first and then bring their visuals in line with the stored value. User
 * input and calls by code meet in the same setters, which do nothing when the value is unchanged.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/directed_navigation.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

PF_REGISTER_TYPE(Selectable, "Engine.Selectable", Component)
PF_REGISTER_TYPE(Button, "Engine.Button", Selectable)
PF_REGISTER_TYPE(Toggle, "Engine.Toggle", Selectable)
PF_REGISTER_TYPE(Slider, "Engine.Slider", Selectable)

namespace {
// A function-local static is built on first use, so the list does not depend on initialisation
// order between source files. It holds raw pointers and owns nothing.
std::vector<Selectable*>& Selectables() {
  static std::vector<Selectable*> all;
  return all;
}
Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
}  // namespace

void Selectable::DeclareFields(Fields<Selectable>& f) {
  f.Add("m_Interactable", &Selectable::m_Interactable).Add("m_TargetGraphic", &Selectable::targetGraphic);
}

void Button::DeclareFields(Fields<Button>& f) { f.Add("m_OnClick", &Button::m_OnClick); }

void Toggle::DeclareFields(Fields<Toggle>& f) { f.Add("m_IsOn", &Toggle::m_IsOn).Add("m_Graphic", &Toggle::graphic); }

void Slider::DeclareFields(Fields<Slider>& f) {
  f.Add("m_MinValue", &Slider::minValue)
      .Add("m_MaxValue", &Slider::maxValue)
      .Add("m_WholeNumbers", &Slider::wholeNumbers)
      .Add("m_Value", &Slider::m_Value)
      .Add("m_FillRect", &Slider::fillRect)
      .Add("m_HandleRect", &Slider::handleRect);
}

// This is the live list, not a copy: enabling or disabling a selectable while iterating over it
// invalidates the iterators.
const std::vector<Selectable*>& Selectable::all() { return Selectables(); }

RectTransform* Selectable::rectTransform() const { return GetComponent<RectTransform>(); }

void Selectable::Awake() {
  // An authored target is kept; only an empty one falls back to the graphic on the same object.
  if (!targetGraphic.Get()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  Selectables().push_back(this);
  // The selection may have moved on while it was off: one that left with it must not come back
  // showing it.
  const EventSystem* system = EventSystem::current();
  m_HasSelection = system && system->currentSelectedGameObject() == gameObject();
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDisable() {
  auto& all = Selectables();
  // Must undo the push in OnEnable, or FindSelectable would go on dereferencing this pointer.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  m_PointerInside = m_PointerDown = m_HasSelection = false;
  // Calls the transition directly, because EvaluateAndTransitionToSelectionState returns early
  // unless the component is active and enabled. The tint therefore goes back to normal, whatever
  // was showing.
  DoStateTransition(SelectionState::Normal, true);
}

void Selectable::SetInteractable(bool on) {
  if (m_Interactable == on) return;
  // Changed before the selection is cleared, so a state evaluated during the deselect already
  // comes out as Disabled.
  m_Interactable = on;
  if (!on)
    if (EventSystem* system = EventSystem::current(); system && system->currentSelectedGameObject() == gameObject())
      system->SetSelectedGameObject(nullptr);
  EvaluateAndTransitionToSelectionState();
}

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::IsInteractable(gameObject()); }

// The order of the tests is the priority. A control that is hovered, selected and pressed shows
// Pressed; on release it shows Selected, and hover shows only when the control is not selected.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_PointerDown) return SelectionState::Pressed;
  if (m_HasSelection) return SelectionState::Selected;
  if (m_PointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  // The flags stay recorded even when nothing is shown.
  if (!isActiveAndEnabled()) return;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::DoStateTransition(SelectionState state, bool) {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  Color c = colors.normalColor;
  switch (state) {
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    case SelectionState::Normal: break;
  }
  // The multiplier scales red, green and blue but not alpha: the default disabled colour with a
  // multiplier of 0.5 gives 0.39 grey, still at alpha 0.5.
  g->tint = {c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier, c.a};
}

// Scores the enabled, interactable selectables on the same canvas and returns the best one lying
// ahead. The direction may have any length but zero, since it is normalised here. Candidates whose
// navigation mode is None are never found this way.
Selectable* Selectable::FindSelectable(Vector2 dir) const {
  const RectTransform* own = rectTransform();
  if (!own || dir.SqrMagnitude() == 0) return nullptr;
  dir = dir.Normalized();
  const Rect r = own->GetWorldRect();
  const Vector2 c = Centre(r);
  // From the edge of the own rectangle in that direction, so a wide neighbour beside it counts.
  const Vector2 from{c.x + dir.x * r.width * 0.5f, c.y + dir.y * r.height * 0.5f};
  const Canvas* canvas = own->canvas();
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : Selectables()) {
    if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
    const RectTransform* rt = s->rectTransform();
    if (!rt || rt->canvas() != canvas) continue;
    const Vector2 to = Centre(rt->GetWorldRect()) - from;
    const float along = Vector2::Dot(dir, to);
    // Drops what lies behind or exactly sideways. It also drops a centre that coincides with the
    // starting point, which would make the division below zero by zero.
    if (along <= 0) continue;
    // Nearer and straighter wins: along / distance squared is the cosine over the distance.
    const float score = along / to.SqrMagnitude();
    // With direction (1, 0), a centre 100 straight ahead scores 100 / 10000 = 0.01, and one at
    // offset (60, 80), just as far, scores 0.006. One 50 straight ahead scores 0.02 and wins. The
    // strict comparison leaves a tie with the one enabled earlier.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
  // An explicit neighbour is returned as named, even if null or disabled; OnMove checks whether it
  // can be used.
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.Get();
  if (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Automatic)
    return FindSelectable({-1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.Get();
  if (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Automatic)
    return FindSelectable({1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.Get();
  if (navigation.mode == Navigation::Mode::Vertical || navigation.mode == Navigation::Mode::Automatic)
    return FindSelectable({0, 1});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.Get();
  if (navigation.mode == Navigation::Mode::Vertical || navigation.mode == Navigation::Mode::Automatic)
    return FindSelectable({0, -1});
  return nullptr;
}

// In explicit mode a DirectedNavigation component replaces the four named neighbours completely: a
// null from it is final and does not fall back to them.
Selectable* Selectable::FindSelectableOn(MoveDirection direction) const {
  // Neighbours named by a directed-navigation component are looked up as the move comes, so they
  // follow the layout as it is then.
  if (navigation.mode == Navigation::Mode::Explicit)
    if (const auto* directed = GetComponent<DirectedNavigation>()) return directed->Find(direction);
  switch (direction) {
    case MoveDirection::Left: return FindSelectableOnLeft();
    case MoveDirection::Right: return FindSelectableOnRight();
    case MoveDirection::Up: return FindSelectableOnUp();
    case MoveDirection::Down: return FindSelectableOnDown();
    case MoveDirection::None: break;
  }
  return nullptr;
}

void Selectable::Select() {
  // Skipped while the event system is in the middle of changing the selection, so a selection
  // handler cannot start another change from inside it.
  if (EventSystem* system = EventSystem::current(); system && !system->alreadySelecting())
    system->SetSelectedGameObject(gameObject());
}

void Selectable::OnMove(AxisEventData& eventData) {
  Selectable* next = FindSelectableOn(eventData.moveDir);
  // The event is used only when there is a neighbour able to take the selection; otherwise it
  // stays unused.
  if (next && next->isActiveAndEnabled() && next->IsInteractable()) {
    eventData.Use();
    next->Select();
  }
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_PointerInside = true;
  EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerExit(PointerEventData&) {
  m_PointerInside = false;
  EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) Select();
  // Set even when the control is not interactable. Disabled outranks Pressed, so the press shows
  // only if the control becomes interactable while still held.
  m_PointerDown = true;
  EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  m_PointerDown = false;
  EvaluateAndTransitionToSelectionState();
}
void Selectable::OnSelect(BaseEventData&) {
  m_HasSelection = true;
  EvaluateAndTransitionToSelectionState();
}
void Selectable::OnDeselect(BaseEventData&) {
  m_HasSelection = false;
  EvaluateAndTransitionToSelectionState();
}

// --- Button ---

void Button::Press() {
  // Clicks, submits and calls by code all pass this one check. Listeners added in code then run
  // before the authored ones.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Raise();
  m_OnClick.Raise();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

// --- Toggle ---

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowGraphic();
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (m_IsOn == on) return;
  m_IsOn = on;
  // The graphic is updated before the event, so listeners see the new state both in isOn and on
  // screen.
  ShowGraphic();
  if (notify) onValueChanged.Raise(on);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  SetIsOn(!m_IsOn);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!m_IsOn);
}

// --- Slider ---

void Slider::OnEnable() {
  Selectable::OnEnable();
  // The stored value may lie outside the bounds, so it is brought into range before it is shown.
  // No change event is raised for this.
  m_Value = ClampValue(m_Value);
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  // Bounds given the wrong way round still make a range.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // std::clamp requires its lower bound not to exceed the upper one, hence the sorted pair.
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero. Reversed bounds work, since both differences change sign:
  // from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return std::clamp((m_Value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetValue(float v, bool notify) {
  v = ClampValue(v);
  if (v == m_Value) return;
  m_Value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(v);
}

// Places both parts through anchors, as fractions of their parent. At 0.25 the fill spans the left
// quarter, with a zero sizeDelta so that it matches the anchors exactly. The handle's two x
// anchors coincide at 0.25 and its sizeDelta is left alone, so it keeps its own width.
void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {t, 1};
    fill->sizeDelta = {0, 0};
    fill->anchoredPosition = {0, 0};
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin = {t, 0};
    handle->anchorMax = {t, 1};
    handle->anchoredPosition = {0, 0};
  }
}

void Slider::OnMove(AxisEventData& eventData) {
  if (!IsInteractable() || (eventData.moveDir != MoveDirection::Left && eventData.moveDir != MoveDirection::Right)) {
    Selectable::OnMove(eventData);
    return;
  }
  // Without whole numbers the step carries the sign of the range. With bounds 10 and 0 it is -1,
  // so Right still moves toward maxValue.
  const float step = wholeNumbers ? 1 : (maxValue - minValue) * 0.1f;
  SetValue(m_Value + (eventData.moveDir == MoveDirection::Right ? step : -step));
  // Used even when the value is already at its bound, so a sideways move never carries the
  // selection off an interactable slider.
  eventData.Use();
}

// Measures the parent of the fill or handle rather than the part itself, because UpdateVisuals
// moves and resizes those parts as the value changes.
RectTransform* Slider::trackRect() const {
  for (const Ref<RectTransform>* part : {&fillRect, &handleRect})
    if (const RectTransform* rect = part->Get())
      if (Transform* parent = rect->transform().parent())
        if (auto* track = parent->gameObject()->GetComponent<RectTransform>()) return track;
  return rectTransform();
}

bool Slider::IsOnTrack(Vector2 screenPosition) const {
  const RectTransform* track = trackRect();
  const Canvas* canvas = track ? track->canvas() : nullptr;
  if (!canvas) return false;
  const Vector2 p = canvas->ScreenToCanvas(screenPosition);
  Rect r = track->GetWorldRect();
  if (const RectTransform* handle = handleRect.Get()) {
    const Rect h = handle->GetWorldRect();
    if (h.Contains(p)) return true;
    const float grow = std::max(0.0f, (h.height - r.height) * 0.5f);
    // A 200 by 10 track at the origin with a 20 by 30 handle grows by (30 - 10) / 2 = 10 above and
    // below, giving a rectangle at (-10, -10) of 220 by 30.
    r = Rect(r.x - h.width * 0.5f, r.y - grow, r.width + h.width, r.height + 2 * grow);
  }
  return r.Contains(p);
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
  const RectTransform* track = trackRect();
  const Canvas* canvas = track ? track->canvas() : nullptr;
  if (!canvas) return;
  const Vector2 p = canvas->ScreenToCanvas(eventData.position);
  const Rect r = track->GetWorldRect();
  if (r.width <= 0) return;
  // A pointer at x 150 on a track starting at 100 and 200 wide gives 0.25. Positions past either
  // end are clamped by SetNormalizedValue.
  SetNormalizedValue((p.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  // Rewritten on every press, so a press with another button or off the track also stops later
  // drags from setting the value.
  m_TrackPressed = eventData.button == PointerEventData::InputButton::Left && IsOnTrack(eventData.position);
  if (IsInteractable() && m_TrackPressed) SetFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  // Tests where the press began, not where the pointer is now, so a drag may wander off the track
  // and still move the value.
  if (IsInteractable() && m_TrackPressed) SetFromPointer(eventData);
}

}  // namespace engine
