/*
 * Computes sizes for menu rectangles from text, children or a parent and writes them back.
 * TextSizer, FitByChildrenContent and HorizontalSizeFitter do so inside the layout's horizontal
 * and vertical passes, noting the driven axis in a tracker before they set it.
 * MenuElementContainer and ChildAspectRatioFitter stand outside those passes and check their size
 * every frame. The first two share MarkDirty, which puts off requests made during a rebuild, and
 * MenuTextScale, which divides their paddings.
 */
#include "game/ui/layout_helpers.h"

#include <algorithm>

#include "engine/async/wait.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/routine_starter.h"
#include "game/ui/menu_manager.h"

PF_REGISTER_TYPE(TextSizer, "Project.TextSizer", engine::Component)
PF_REGISTER_TYPE(FitByChildrenContent, "Project.FitByChildrenContent", engine::Component)
PF_DEFINE_TYPE(HorizontalSizeFitter, "Project.HorizontalSizeFitter", engine::Component)
PF_REGISTER_TYPE(MenuElementContainer, "Project.MenuElementContainer", engine::Component)
PF_REGISTER_TYPE(ChildAspectRatioFitter, "Project.ChildAspectRatioFitter", engine::Component)

using engine::LayoutRebuilder;
using engine::LayoutUtility;
using engine::RectTransform;
using engine::Vector2;

namespace {
// Falls back to 1 when there is no menu manager, so paddings and minimums then apply as given.
float MenuTextScale() {
  const MenuManager* menu = GlobalManagers::menuManager();
  return menu ? menu->menuTextScale() : 1;
}

// A rebuild asked for while the layout is being rebuilt waits a frame.
void MarkDirty(engine::Component& owner, RectTransform* rect) {
  // A request from a disabled owner is dropped, not queued. TextSizer and FitByChildrenContent
  // make up for it by forcing a rebuild in OnEnable.
  if (!rect || !owner.isActiveAndEnabled()) return;
  if (!LayoutRebuilder::isRebuilding()) {
    LayoutRebuilder::MarkLayoutForRebuild(*rect);
    return;
  }
  // A Ref is carried over the wait instead of the raw pointer, because the rectangle may be
  // destroyed before the next frame. It goes in as a parameter, which the coroutine frame copies;
  // a lambda capture would die with the temporary lambda while the routine is still suspended.
  engine::Ref<RectTransform> later = rect;
  StartRoutine(
      [](engine::Ref<RectTransform> r) -> engine::Routine {
        co_await engine::NextFrame{};
        if (RectTransform* target = r.Get()) LayoutRebuilder::MarkLayoutForRebuild(*target);
      }(later),
      &owner);
}
}  // namespace

void TextSizer::DeclareFields(engine::Fields<TextSizer>& f) {
  f.Add("text", &TextSizer::text)
      .Add("scaleWithFontSize", &TextSizer::scaleWithFontSize)
      .Add("padding", &TextSizer::padding)
      .Add("maxSize", &TextSizer::maxSize)
      .Add("minSize", &TextSizer::minSize)
      .Add("controlAxes", &TextSizer::controlAxes);
}

void FitByChildrenContent::DeclareFields(engine::Fields<FitByChildrenContent>& f) {
  f.Add("m_Padding", &FitByChildrenContent::m_Padding)
      .Add("m_SumChildrenVertically", &FitByChildrenContent::m_SumChildrenVertically)
      .Add("m_Vertical", &FitByChildrenContent::m_Vertical)
      .Add("m_PreferredVertical", &FitByChildrenContent::m_PreferredVertical)
      .Add("m_Horizontal", &FitByChildrenContent::m_Horizontal)
      .Add("m_DeltaHorizontal", &FitByChildrenContent::m_DeltaHorizontal)
      .Add("m_PreferredHorizontal", &FitByChildrenContent::m_PreferredHorizontal)
      .Add("m_RectTransforms", &FitByChildrenContent::m_RectTransforms)
      .Add("m_Graphics", &FitByChildrenContent::m_Graphics);
}

void MenuElementContainer::DeclareFields(engine::Fields<MenuElementContainer>& f) {
  f.Add("m_LayoutGroup", &MenuElementContainer::m_LayoutGroup)
      .Add("padding", &MenuElementContainer::padding)
      .Add("m_ControlHeight", &MenuElementContainer::m_ControlHeight);
}

void ChildAspectRatioFitter::DeclareFields(engine::Fields<ChildAspectRatioFitter>& f) {
  f.Add("parentFitter", &ChildAspectRatioFitter::parentFitter);
}

// --- TextSizer ---

void TextSizer::Awake() {
  m_RectTransform = GetComponent<RectTransform>();
  // The subscription lasts until OnDestroy, so scale changes also arrive while disabled.
  // ForceRebuild ignores those, and the rebuild in OnEnable picks up the scale of that moment.
  m_TextScaleSubscription.Add(GlobalManagers::menuManager(), &MenuManager::onTextScaleChange,
                              [this] { ForceRebuild(); });
}

void TextSizer::OnDestroy() { m_TextScaleSubscription.Clear(); }

// At a text scale of 2 a padding of 20 becomes 10, while a minimum of 100 becomes 200. maxSize is
// not scaled.
Vector2 TextSizer::Padding() const { return scaleWithFontSize ? padding * (1 / MenuTextScale()) : padding; }
Vector2 TextSizer::MinSize() const { return scaleWithFontSize ? minSize * MenuTextScale() : minSize; }

// On an axis that is not controlled, minimum and maximum are the same value: the rectangle's
// present size less the padding. The other three bounds follow the same pattern.
float TextSizer::MinX() const {
  if (controlAxes & Horizontal) return MinSize().x;
  return (m_RectTransform ? m_RectTransform->size().x : 0) - Padding().x;
}
float TextSizer::MaxX() const {
  if (controlAxes & Horizontal) return maxSize.x;
  return (m_RectTransform ? m_RectTransform->size().x : 0) - Padding().x;
}
float TextSizer::MinY() const {
  if (controlAxes & Vertical) return MinSize().y;
  return (m_RectTransform ? m_RectTransform->size().y : 0) - Padding().y;
}
float TextSizer::MaxY() const {
  if (controlAxes & Vertical) return maxSize.y;
  return (m_RectTransform ? m_RectTransform->size().y : 0) - Padding().y;
}

float TextSizer::preferredWidth() const {
  const engine::UIText* t = text.Get();
  // An axis that is not controlled, or a sizer without a text, reports the rectangle's present
  // size, and 0 without a rectangle.
  if (!(controlAxes & Horizontal) || !t) return m_RectTransform ? m_RectTransform->size().x : 0;
  // A minimum above the maximum leaves the maximum in charge.
  return std::min(std::max(t->preferredWidth(), MinX()), MaxX()) + Padding().x;
}

float TextSizer::preferredHeight() const {
  const engine::UIText* t = text.Get();
  if (!(controlAxes & Vertical) || !t) return m_RectTransform ? m_RectTransform->size().y : 0;
  // Padding is added after the clamp, so the result may pass maxSize by that much. A text 40 high
  // with a minimum of 60 and a padding of 10 gives 70.
  return std::min(std::max(t->preferredHeight(), MinY()), MaxY()) + Padding().y;
}

float TextSizer::minWidth() const { return text.Get() ? text.Get()->minWidth() : -1; }
float TextSizer::flexibleWidth() const { return text.Get() ? text.Get()->flexibleWidth() : -1; }
float TextSizer::minHeight() const { return text.Get() ? text.Get()->minHeight() : -1; }
float TextSizer::flexibleHeight() const { return text.Get() ? text.Get()->flexibleHeight() : -1; }
int TextSizer::layoutPriority() const { return text.Get() ? text.Get()->layoutPriority() : 1; }

void TextSizer::SetLayoutHorizontal() {
  // The same conditions make preferredWidth return the present size, so leaving here keeps the
  // width untouched and out of the tracker.
  if (!m_RectTransform || !text.Get() || !(controlAxes & Horizontal)) return;
  m_Tracker.Add(this, m_RectTransform, engine::DrivenRectTransformTracker::SizeDeltaX);
  m_RectTransform->SetSizeWithCurrentAnchors(0, preferredWidth());
}

void TextSizer::SetLayoutVertical() {
  if (!m_RectTransform || !text.Get() || !(controlAxes & Vertical)) return;
  m_Tracker.Add(this, m_RectTransform, engine::DrivenRectTransformTracker::SizeDeltaY);
  m_RectTransform->SetSizeWithCurrentAnchors(1, preferredHeight());
}

void TextSizer::SetDirty() { MarkDirty(*this, m_RectTransform); }

void TextSizer::ForceRebuild() {
  if (!isActiveAndEnabled() || !m_RectTransform) return;
  SetDirty();
  // An immediate rebuild is not started from within a running one; in that case only the mark that
  // SetDirty put off to the next frame remains.
  if (!LayoutRebuilder::isRebuilding()) LayoutRebuilder::ForceRebuildLayoutImmediate(*m_RectTransform);
}

// --- FitByChildrenContent ---

void FitByChildrenContent::Awake() {
  // The graphics are just another way to name the rectangles. They are converted when no
  // rectangles are listed; otherwise m_Graphics stays as it is and is not measured.
  if (m_RectTransforms.empty() && !m_Graphics.empty()) {
    for (const auto& g : m_Graphics)
      if (engine::Graphic* graphic = g.Get()) m_RectTransforms.push_back(graphic->rectTransform());
    m_Graphics.clear();
  }
  m_RectTransform = GetComponent<RectTransform>();
  if (engine::Transform* parent = transform().parent())
    m_LayoutGroup = parent->gameObject()->GetComponent<engine::LayoutGroup>();
}

float FitByChildrenContent::LargestDelta(int axis) const {
  // Starting from 0 means a negative sizeDelta, as a rectangle stretched by its anchors can have,
  // counts as 0.
  float largest = 0;
  for (const auto& r : m_RectTransforms)
    if (const RectTransform* rect = r.Get())
      largest = std::max(largest, axis == 0 ? rect->sizeDelta.x : rect->sizeDelta.y);
  return largest;
}

void FitByChildrenContent::SetLayoutVertical() {
  if (!m_Vertical || !m_RectTransform) return;
  float h = 0;
  for (const auto& r : m_RectTransforms) {
    const RectTransform* rect = r.Get();
    if (!rect) continue;
    const float child = m_PreferredVertical ? LayoutUtility::GetPreferredHeight(*rect) : rect->sizeDelta.y;
    // With children 40 and 60 high and a padding of 20 at text scale 2, the sum gives 100 + 10 =
    // 110 and the largest gives 60 + 10 = 70. No spacing is added between children, and inactive
    // ones count too.
    h = m_SumChildrenVertically ? h + child : std::max(h, child);
  }
  m_Tracker.Add(this, m_RectTransform, engine::DrivenRectTransformTracker::SizeDeltaY);
  m_RectTransform->SetSizeWithCurrentAnchors(1, h + m_Padding.height / MenuTextScale());
}

void FitByChildrenContent::SetLayoutHorizontal() {
  if (!m_Horizontal || !m_RectTransform) return;
  float w = 0;
  for (const auto& r : m_RectTransforms) {
    const RectTransform* rect = r.Get();
    if (!rect) continue;
    // The preferred width wins over m_DeltaHorizontal when both flags are set; with neither, the
    // child's actual width is used. Widths are compared, not summed, whatever
    // m_SumChildrenVertically says.
    const float child = m_PreferredHorizontal ? LayoutUtility::GetPreferredWidth(*rect)
                        : m_DeltaHorizontal   ? rect->sizeDelta.x
                                              : rect->size().x;
    w = std::max(w, child);
  }
  m_Tracker.Add(this, m_RectTransform, engine::DrivenRectTransformTracker::SizeDeltaX);
  m_RectTransform->SetSizeWithCurrentAnchors(0, w + m_Padding.width / MenuTextScale());
}

void FitByChildrenContent::SetDirty() { MarkDirty(*this, m_RectTransform); }

void FitByChildrenContent::ForceRebuild() {
  if (!isActiveAndEnabled() || !m_RectTransform) return;
  SetDirty();
  if (!LayoutRebuilder::isRebuilding()) LayoutRebuilder::ForceRebuildLayoutImmediate(*m_RectTransform);
}

// --- HorizontalSizeFitter ---

RectTransform* HorizontalSizeFitter::rectTransform() {
  // Looked up on first use, as this type has no Awake to do it and OnEnable already needs it.
  if (!m_Rect) m_Rect = GetComponent<RectTransform>();
  return m_Rect;
}

void HorizontalSizeFitter::SetLayoutHorizontal() {
  // Cleared here because this type is no layout element and so has no input calculation step in
  // which to do it.
  m_Tracker.Clear();
  RectTransform* own = rectTransform();
  if (!own) return;
  float sum = 0;
  for (engine::Transform* child : transform().children()) {
    RectTransform* rect = child->gameObject()->GetComponent<RectTransform>();
    if (!rect || !child->gameObject()->activeInHierarchy()) continue;
    // Active children of 100, 150 and 50 give a width of 300. Gaps are not counted, and inactive
    // children take no room.
    sum += LayoutUtility::GetPreferredWidth(*rect);
  }
  m_Tracker.Add(this, own, engine::DrivenRectTransformTracker::SizeDeltaX);
  own->SetSizeWithCurrentAnchors(0, sum);
}

void HorizontalSizeFitter::SetLayoutVertical() {
  // Registers the rectangle with no driven property, so the height stays free to be set elsewhere.
  if (RectTransform* own = rectTransform()) m_Tracker.Add(this, own, engine::DrivenRectTransformTracker::None);
}

void HorizontalSizeFitter::OnEnable() {
  if (RectTransform* own = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*own);
}

void HorizontalSizeFitter::OnDisable() {
  // The width is released before the rebuild is asked for, so the new pass does not find it still
  // marked as driven by this component.
  m_Tracker.Clear();
  if (RectTransform* own = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*own);
}

// --- MenuElementContainer ---

Vector2 MenuElementContainer::GetElementsSize() const {
  const engine::LayoutGroup* group = m_LayoutGroup.Get();
  // Without a group the size is zero. A group that is neither vertical nor grid adds nothing for
  // its children, so only its offsets count.
  if (!group) return {};
  float w = 0, h = 0;
  const auto* vertical = dynamic_cast<const engine::VerticalLayoutGroup*>(group);
  const auto* grid = dynamic_cast<const engine::GridLayoutGroup*>(group);
  for (engine::Transform* child : group->transform().children()) {
    if (!child->gameObject()->activeInHierarchy()) continue;
    const RectTransform* rect = child->gameObject()->GetComponent<RectTransform>();
    if (!rect) continue;
    if (vertical) {
      w = std::max(w, rect->sizeDelta.x);
      // Spacing goes between children, so it waits until some height has gathered: three children
      // 50 high with a spacing of 10 give 50 + 60 + 60 = 170.
      if (h > 0) h += vertical->spacing;
      h += rect->sizeDelta.y;
    } else if (grid) {
      w = std::max(grid->cellSize.x, rect->sizeDelta.x);
      if (h > 0) h += grid->spacing.y;
      h += rect->sizeDelta.y;
    }
  }
  if (grid && grid->constraint == engine::GridLayoutGroup::Constraint::FixedColumnCount) {
    // A constraint count below 1 is taken as one column, which avoids dividing by zero. The width
    // grows from one cell to a full row: cells 80 wide, a spacing of 10 and 3 columns give 240 +
    // 20 = 260.
    const int c = std::max(1, grid->constraintCount);
    h /= float(c);
    w = w * float(c) + grid->spacing.x * float(c - 1);
  }
  // The group's own rectangle offsets: its lower-left and upper-right corners from its anchors.
  const RectTransform* groupRect = group->GetComponent<RectTransform>();
  Vector2 offsetMin, offsetMax;
  if (groupRect) {
    offsetMin = groupRect->anchoredPosition -
                Vector2{groupRect->sizeDelta.x * groupRect->pivot.x, groupRect->sizeDelta.y * groupRect->pivot.y};
    offsetMax = offsetMin + groupRect->sizeDelta;
  }
  // The lower offset less the upper one is minus the group's sizeDelta. A group stretched over its
  // container with an inset of 10 on each side has a sizeDelta of -20, so the result is 20 larger
  // than the contents.
  return {w + offsetMin.x - offsetMax.x, h + offsetMin.y - offsetMax.y};
}

void MenuElementContainer::AdjustRect() {
  if (!m_RectTransform) m_RectTransform = GetComponent<RectTransform>();
  if (!m_RectTransform || !m_LayoutGroup.Get() || !m_ControlHeight) return;
  const float height = GetElementsSize().y + float(padding.bottom + padding.top);
  const Vector2 now = m_RectTransform->size();
  const Vector2 wanted{now.x, height};
  // This runs every frame, so the size is written only when it differs by at least 0.00001 units
  // (the limit is squared). Otherwise an unchanged menu would have its size set again each frame.
  if ((wanted - now).SqrMagnitude() >= 1e-10f) m_RectTransform->SetSize(wanted);
}

// --- ChildAspectRatioFitter ---

void ChildAspectRatioFitter::Awake() {
  m_RectTransform = GetComponent<RectTransform>();
  // Taken once, before any fit. Fit runs each frame and always starts from this size; starting
  // from the current one would compound the scaling frame after frame.
  if (m_RectTransform) m_OriginalSize = m_RectTransform->size();
}

void ChildAspectRatioFitter::Fit() {
  const engine::AspectRatioFitter* parent = parentFitter.Get();
  if (!parent || !m_RectTransform) return;
  const RectTransform* parentRect = parent->GetComponent<RectTransform>();
  if (!parentRect) return;
  const Vector2 size = parentRect->size();
  const float W = size.x, H = size.y, ox = m_OriginalSize.x, oy = m_OriginalSize.y;
  // A size of zero on either side leaves the child alone, since the ratios below divide by these
  // values.
  if (W <= 0 || H <= 0 || ox <= 0 || oy <= 0) return;
  using Mode = engine::AspectRatioFitter::AspectMode;
  switch (parent->aspectMode) {
    // For a child of 200 by 100 under a parent of 400 by 300, the width stays and the height
    // becomes 100 * 400 / 300, about 133. The opposite mode keeps the height and makes the width
    // 150.
    case Mode::WidthControlsHeight: m_RectTransform->SetSize({ox, oy * W / H}); break;
    case Mode::HeightControlsWidth: m_RectTransform->SetSize({ox * H / W, oy}); break;
    case Mode::EnvelopeParent: {
      // Takes the smaller of the two scales, so the child stays within the parent in its own
      // proportions. 200 by 100 in 400 by 300 is the wider shape, so k is 400 / 200 = 2 and the
      // child becomes 400 by 200.
      const float k = ox / oy > W / H ? W / ox : H / oy;
      m_RectTransform->SetSize({ox * k, oy * k});
      break;
    }
    default: break;
  }
}
