/*
 * Tracks how close the cursor is to one hoverable object and moves that object between plain, soft
 * highlighted, highlighted and selected. PrepareFrame refreshes the overlap and closeness, while
 * the highlight and select methods keep the flags here in step with the host's current and
 * selected highlighter. The host may be unbound, so it is looked up on each use and tested for
 * null.
 */
#include "game/core/ui_highlighter.h"

#include <climits>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"

PF_REGISTER_TYPE(UIHighlighter, "Project.UIHighlighter", engine::Component)

void UIHighlighter::DeclareFields(engine::Fields<UIHighlighter>& f) {
  f.Add("initialState", &UIHighlighter::initialState)
      .Add("onHighlight", &UIHighlighter::onHighlight)
      .Add("onDehighlight", &UIHighlighter::onDehighlight);
}

int UIHighlighter::priority() const {
  // The negated test also catches NaN, which must not reach the cast. A closeness of 0.756 gives
  // 75.
  if (!(m_CursorDistance <= 1.0f)) return INT_MIN;
  return static_cast<int>(std::floor(m_CursorDistance * 100));
}

void UIHighlighter::Start() {
  // With initialState true, the flag makes Dehighlight raise onDehighlight, so listeners begin in
  // the dehighlighted state.
  m_Highlighted = initialState;
  Dehighlight();
}

void UIHighlighter::OnEnable() {
  if (UIHighlighterHost* host = UIHighlighterHost::Bound()) host->AddHiglighter(this);
}

// Disabling ends a highlight but leaves a selection in place; OnDestroy releases that while a host
// is bound.
void UIHighlighter::OnDisable() {
  if (UIHighlighterHost* host = UIHighlighterHost::Bound()) host->RemoveHiglighter(this);
  Dehighlight();
}

void UIHighlighter::OnDestroy() {
  if (UIHighlighterHost::Bound()) Deselect();
}

void UIHighlighter::NotHoverable() {
  m_IsCursorOverlaped = false;
  m_CursorDistance = kNotHoverable;
  transform().localPosition = engine::Vector3(0, 0, 0);
  Dehighlight();
}

void UIHighlighter::PrepareFrame() {
  UIHighlighterHost* host = UIHighlighterHost::Bound();
  const bool joystick = host && host->isUsingJoystickAsCursor();
  if (!isVisible() || (joystick && (host->gamepadCursorVisiblity() < 0.05f || isIgnoredByJoystickCursor()))) {
    NotHoverable();
    return;
  }
  const engine::Vector2 c = host ? host->cursorWorldPosition() : engine::Vector2();
  SetCursorDistance(c);
  // A collider, when set, decides the overlap alone and the rectangle is ignored.
  if (engine::Collider2D* collider = m_Collider.Get()) {
    m_IsCursorOverlaped = collider->OverlapPoint(c);
  } else {
    m_IsCursorOverlaped = m_SelectionRect.Contains(c);
    // A rectangle of zero size means no area was set, so the closeness just computed is discarded.
    if (m_SelectionRect.width == 0 && m_SelectionRect.height == 0) {
      NotHoverable();
      return;
    }
  }
  // A fold shifts along z with closeness: 0.8 puts it at -4.
  transform().localPosition = engine::Vector3(0, 0, isFold() ? -5 * m_CursorDistance : 0);
}

void UIHighlighter::SetCursorDistance(engine::Vector2 cursorPosition) {
  // Despite the name, larger means nearer: a distance of 0.25 gives 0.75, and one unit or more
  // gives 0.
  m_CursorDistance = 1 - engine::Mathf::Clamp01(engine::Vector2::Distance(cursorPosition, position()));
}

void UIHighlighter::SetSelectionRect(engine::Rect boundsRect, engine::Vector2 position) {
  // An empty rectangle is not padded, otherwise PrepareFrame would take it for a real area.
  if (boundsRect.width != 0 || boundsRect.height != 0) {
    boundsRect = engine::Rect::MinMaxRect(
        boundsRect.xMin() - MathUtils::halfDirOne.x, boundsRect.yMin() - MathUtils::halfDirOne.y,
        boundsRect.xMax() + MathUtils::halfDirOne.x, boundsRect.yMax() + MathUtils::halfDirOne.y);
  }
  m_SelectionRect = boundsRect;
  m_Position = position;
}

void UIHighlighter::Highlight() {
  if (m_Highlighted) return;
  m_Highlighted = true;
  m_SoftHighlighted = true;
  if (UIHighlighterHost* host = UIHighlighterHost::Bound()) host->SetCurrentHighlighter(this);
  OnHighlight();
}

void UIHighlighter::SoftHighlight() {
  if (m_SoftHighlighted) return;
  m_SoftHighlighted = true;
  OnHighlight();
}

void UIHighlighter::Dehighlight() {
  if (m_Highlighted) {
    UIHighlighterHost* host = UIHighlighterHost::Bound();
    // Another highlighter may have become current meanwhile; its entry must not be cleared.
    if (host && host->currentHighlighter() == this) host->SetCurrentHighlighter(nullptr);
    m_Highlighted = false;
    OnDehighlight();
  }
  if (m_SoftHighlighted) {
    m_SoftHighlighted = false;
    OnDehighlight();
  }
}

bool UIHighlighter::Select() {
  UIHighlighterHost* host = UIHighlighterHost::Bound();
  // Only a highlighted object can be selected, and the host allows one selection at a time.
  if (m_Selected || !m_Highlighted || (host && host->selectedHighlighter())) return false;
  m_Selected = true;
  if (host) host->SetSelectedHighlighter(this);
  OnSelect();
  return true;
}

void UIHighlighter::Deselect() {
  if (!m_Selected) return;
  // Cleared before OnDeselect runs, so a nested Deselect returns at once.
  m_Selected = false;
  UIHighlighterHost* host = UIHighlighterHost::Bound();
  if (host && host->selectedHighlighter() == this) host->SetSelectedHighlighter(nullptr);
  OnDeselect();
}

void UIHighlighter::OnHighlight() {
  if (onHighlight.Count() > 0) onHighlight.Raise();
}

void UIHighlighter::OnDehighlight() {
  if (onDehighlight.Count() > 0) onDehighlight.Raise();
}
