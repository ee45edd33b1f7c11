/*
 * Opens a dropdown's options as a temporary list of buttons under the canvas, and scrolls a
 * content rectangle inside a viewport. Show builds the list and Hide destroys it; a clicked row
 * goes through Choose, which sets the value and then hides. The reference to the list tells Hide
 * whether there is anything to close. Scrolling shifts the content's world position, where y grows
 * upward, and the input handlers finish with Clamp so that no avoidable gap opens.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

PF_REGISTER_TYPE(Dropdown, "Engine.Dropdown", Selectable)
PF_REGISTER_TYPE(ScrollRect, "Engine.ScrollRect", Component)

void Dropdown::DeclareFields(Fields<Dropdown>& f) {
  f.Add("m_Options", &Dropdown::options)
      .Add("m_CaptionText", &Dropdown::captionText)
      .Add("m_Value", &Dropdown::m_Value)
      .Add("m_RowHeight", &Dropdown::rowHeight);
}

void ScrollRect::DeclareFields(Fields<ScrollRect>& f) {
  f.Add("m_Content", &ScrollRect::content)
      .Add("m_Viewport", &ScrollRect::viewport)
      .Add("m_Horizontal", &ScrollRect::horizontal)
      .Add("m_Vertical", &ScrollRect::vertical)
      .Add("m_ScrollSensitivity", &ScrollRect::scrollSensitivity);
}

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  // The value is a declared field that can be loaded without passing through SetValue, so the
  // caption is brought in line here.
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // The list hangs under the canvas, not under this object, so it would stay on screen if it were
  // not closed here.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::SetValue(int value, bool notify) {
  if (options.empty()) return;
  // With three options a value of 7 becomes 2; if 2 was already chosen, nothing is raised. The
  // caption is updated before listeners run.
  value = std::clamp(value, 0, static_cast<int>(options.size()) - 1);
  if (value == m_Value) return;
  m_Value = value;
  RefreshShownValue();
  if (notify) onValueChanged.Raise(value);
}

void Dropdown::RefreshShownValue() {
  UIText* caption = captionText.Get();
  if (!caption) return;
  const bool valid = m_Value >= 0 && m_Value < static_cast<int>(options.size());
  // A value outside the options blanks the caption rather than indexing past the end.
  caption->SetText(valid ? options[size_t(m_Value)] : std::string());
}

// Hook for subclasses: Show calls it for each row once the label has its text and style. The base
// adds nothing.
void Dropdown::CreateItem(int, GameObject&, UIText&) {}

void Dropdown::Show() {
  if (isExpanded() || !IsInteractable() || options.empty()) return;
  RectTransform* own = rectTransform();
  Canvas* canvas = own ? own->canvas() : nullptr;
  if (!canvas) return;
  // Parented to the canvas so that a RectMask between the canvas and the dropdown cannot cull the
  // list.
  GameObject* list = GameObject::Create("Dropdown List", &canvas->transform());
  m_List = list;
  auto* listRect = list->AddComponent<RectTransform>();
  const Rect r = own->GetWorldRect();
  const float scale = own->worldScale().y;
  listRect->anchorMin = listRect->anchorMax = {0, 0};
  // The pivot is the list's top-left corner and is placed on the dropdown's lower-left corner, so
  // the list hangs below.
  listRect->pivot = {0, 1};
  // World width over scale gives the width in local units: 300 at scale 1.5 is 200. The floor
  // avoids dividing by a zero scale.
  listRect->sizeDelta = {r.width / std::max(scale, 1e-4f), rowHeight * float(options.size())};
  listRect->SetWorldPosition({r.xMin(), r.yMin()});
  list->AddComponent<Image>()->color = listColor;
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  m_Rows.clear();
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* row = GameObject::Create(options[i], &list->transform());
    row->AddComponent<RectTransform>();
    auto* element = row->AddComponent<LayoutElement>();
    element->m_PreferredHeight = rowHeight;
    auto* back = row->AddComponent<Image>();
    back->color = listColor;
    auto* button = row->AddComponent<Button>();
    button->targetGraphic = back;
    button->colors.selectedColor = button->colors.highlightedColor = {0.85f, 0.9f, 1, 1};
    // Captured by value, because the loop counter is gone by the time the row is clicked.
    const int index = static_cast<int>(i);
    button->onClick.Add([this, index] { Choose(index); }, this);
    GameObject* labelObject = GameObject::Create("Label", &row->transform());
    auto* labelRect = labelObject->AddComponent<RectTransform>();
    // Anchors in opposite corners with a zero sizeDelta stretch the label over the whole row.
    labelRect->anchorMin = {0, 0};
    labelRect->anchorMax = {1, 1};
    labelRect->sizeDelta = {0, 0};
    auto* label = labelObject->AddComponent<UIText>();
    label->SetText(options[i]);
    label->color = rowTextColor;
    // Otherwise the label, drawn above the row, would be hit ahead of the graphic that belongs to
    // the button.
    label->raycastTarget = false;
    if (captionText.Get()) label->fontSize = captionText.Get()->fontSize;
    CreateItem(index, *row, *label);
    m_Rows.push_back(button);
  }
  // Rows are placed now instead of at the canvas's next late step, so the one selected below
  // already has its final rectangle.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*listRect);
  if (m_Value >= 0 && m_Value < static_cast<int>(m_Rows.size())) m_Rows[size_t(m_Value)].Get()->Select();
}

void Dropdown::Hide() {
  GameObject* list = m_List.Get();
  if (!list) return;
  // Cleared before the destruction, so a nested Hide returns at the check above.
  m_List = nullptr;
  m_Rows.clear();
  Destroy(list);
  // The selected row is going away, so selection returns to the dropdown, unless it is itself
  // inactive or disabled.
  if (isActiveAndEnabled()) Select();
}

void Dropdown::Choose(int index) {
  // Listeners run while the list is still open. Choosing the current value raises nothing but
  // still closes it.
  SetValue(index);
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (isExpanded())
    Hide();
  else
    Show();
}

void Dropdown::OnSubmit(BaseEventData&) {
  if (isExpanded())
    Hide();
  else
    Show();
}

// --- ScrollRect ---

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

// The share of the hidden height that lies below the viewport. Content 500 high in a viewport of
// 200 hides 300; with its top 75 above the viewport's, the result is 1 - 75/300 = 0.75. Content
// that fits reads as 1, a missing rectangle as 0.
float ScrollRect::verticalNormalizedPosition() const {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return 0;
  const Rect cr = c->GetWorldRect(), vr = v->GetWorldRect();
  const float range = cr.height - vr.height;
  if (range <= 0) return 1;
  // At the top the content's top meets the viewport's top.
  return std::clamp(1 - (cr.yMax() - vr.yMax()) / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return;
  const Rect cr = c->GetWorldRect(), vr = v->GetWorldRect();
  const float range = std::max(0.0f, cr.height - vr.height);
  // t = 1: content top at the viewport top; t = 0: content bottom at the viewport bottom.
  const float wantedTop = vr.yMax() + (1 - std::clamp(t, 0.0f, 1.0f)) * range;
  // Moving by the difference between wanted and current top works for any pivot. With 300 hidden,
  // t = 0.25 puts the content's top 225 above the viewport's.
  const Vector2 p = c->worldPosition();
  c->SetWorldPosition({p.x, p.y + wantedTop - cr.yMax()});
}

void ScrollRect::Clamp() {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return;
  const Rect cr = c->GetWorldRect(), vr = v->GetWorldRect();
  // Content that fits is pinned to the top; taller content is moved just enough to close a gap at
  // either end. With a viewport from 0 to 200 and a content top at 180, it rises by 20.
  float dy = 0;
  if (cr.height <= vr.height)
    dy = vr.yMax() - cr.yMax();
  else if (cr.yMax() < vr.yMax())
    dy = vr.yMax() - cr.yMax();
  else if (cr.yMin() > vr.yMin())
    dy = vr.yMin() - cr.yMin();
  if (!vertical) dy = 0;
  if (dy != 0) {
    const Vector2 p = c->worldPosition();
    c->SetWorldPosition({p.x, p.y + dy});
  }
}

void ScrollRect::ScrollTo(const RectTransform& element) {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v || !vertical) return;
  const Rect er = element.GetWorldRect(), vr = v->GetWorldRect();
  // The smallest move that brings the nearer edge into line: for a viewport from 0 to 200, a row
  // from -30 to 10 lifts the content by 30. A row already inside moves nothing.
  float dy = 0;
  if (er.yMax() > vr.yMax())
    dy = vr.yMax() - er.yMax();
  else if (er.yMin() < vr.yMin())
    dy = vr.yMin() - er.yMin();
  if (dy == 0) return;
  const Vector2 p = c->worldPosition();
  c->SetWorldPosition({p.x, p.y + dy});
  Clamp();
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  RectTransform* c = content.Get();
  if (!c || !vertical) return;
  const Vector2 p = c->worldPosition();
  // Wheel up shows what lies above: the content moves down.
  c->SetWorldPosition({p.x, p.y - eventData.scrollDelta.y * scrollSensitivity});
  Clamp();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* c = content.Get();
  if (!c || !vertical) return;
  const Canvas* canvas = c->canvas();
  // The drag arrives in window pixels and the content moves in canvas units: 30 pixels at scale
  // 1.5 are 20 units.
  const float scale = canvas ? canvas->scaleFactor() : 1;
  const Vector2 p = c->worldPosition();
  // Screen y grows downward.
  c->SetWorldPosition({p.x, p.y - eventData.delta.y / scale});
  Clamp();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  // Keeps the selected descendant in view, so moving the selection by keyboard or pad scrolls the
  // list along. The content object itself is excluded, as it is what moves.
  if (EventSystem* system = EventSystem::current())
    if (GameObject* selected = system->currentSelectedGameObject();
        selected && selected->transform().IsChildOf(&c->transform()) && selected != c->gameObject())
      if (const RectTransform* rt = selected->GetComponent<RectTransform>()) ScrollTo(*rt);
  // Runs even without a selection, since the content or viewport may have changed size with no
  // scroll input.
  Clamp();
}

}  // namespace engine
