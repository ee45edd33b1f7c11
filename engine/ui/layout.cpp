/*
 * Measures and places a tree of rectangles, first all widths and then all heights. On each axis
 * sizes are gathered from the leaves up, since a group's needs come from its children, and then
 * set from the root down, since a child's place depends on its parent's final size. Groups cache
 * their child list and their minimum, preferred and flexible totals while measuring, and the
 * placing step reads them back. The fitters size their own rectangle instead of their children.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

bool Codec<RectOffset>::Read(const YAML::Node& n, RectOffset& v, ReadContext& ctx, const std::string& f) {
  float p[4];
  if (!ReadFloats(n, p, 4)) {
    ctx.Error(f, "expected a list of 4 numbers: left, right, top, bottom");
    return false;
  }
  // The conversion drops fractions, so 2.9 becomes 2. On a failed read the old value is left as it
  // was.
  v = {int(p[0]), int(p[1]), int(p[2]), int(p[3])};
  return true;
}

YAML::Node Codec<RectOffset>::Write(const RectOffset& v, WriteContext&) {
  const float p[4] = {float(v.left), float(v.right), float(v.top), float(v.bottom)};
  return WriteFloats(p, 4);
}

// The two groups under PF_DEFINE_TYPE declare no fields of their own; the others each have a
// DeclareFields below.
PF_REGISTER_TYPE(LayoutElement, "Engine.LayoutElement", Component)
PF_REGISTER_TYPE(LayoutGroup, "Engine.LayoutGroup", Component)
PF_REGISTER_TYPE(HorizontalOrVerticalLayoutGroup, "Engine.HorizontalOrVerticalLayoutGroup", LayoutGroup)
PF_DEFINE_TYPE(HorizontalLayoutGroup, "Engine.HorizontalLayoutGroup", HorizontalOrVerticalLayoutGroup)
PF_DEFINE_TYPE(VerticalLayoutGroup, "Engine.VerticalLayoutGroup", HorizontalOrVerticalLayoutGroup)
PF_REGISTER_TYPE(GridLayoutGroup, "Engine.GridLayoutGroup", LayoutGroup)
PF_REGISTER_TYPE(ContentSizeFitter, "Engine.ContentSizeFitter", Component)
PF_REGISTER_TYPE(AspectRatioFitter, "Engine.AspectRatioFitter", Component)

void LayoutElement::DeclareFields(Fields<LayoutElement>& f) {
  f.Add("m_IgnoreLayout", &LayoutElement::ignoreLayout)
      .Add("m_MinWidth", &LayoutElement::m_MinWidth)
      .Add("m_MinHeight", &LayoutElement::m_MinHeight)
      .Add("m_PreferredWidth", &LayoutElement::m_PreferredWidth)
      .Add("m_PreferredHeight", &LayoutElement::m_PreferredHeight)
      .Add("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth)
      .Add("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight)
      .Add("m_LayoutPriority", &LayoutElement::m_LayoutPriority);
}

void LayoutGroup::DeclareFields(Fields<LayoutGroup>& f) {
  f.Add("m_Padding", &LayoutGroup::padding).Add("m_ChildAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::DeclareFields(Fields<HorizontalOrVerticalLayoutGroup>& f) {
  f.Add("m_Spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .Add("m_ChildForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .Add("m_ChildForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
      .Add("m_ChildControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .Add("m_ChildControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

void GridLayoutGroup::DeclareFields(Fields<GridLayoutGroup>& f) {
  f.Add("m_CellSize", &GridLayoutGroup::cellSize)
      .Add("m_Spacing", &GridLayoutGroup::spacing)
      .Add("m_Constraint", &GridLayoutGroup::constraint)
      .Add("m_ConstraintCount", &GridLayoutGroup::constraintCount);
}

void ContentSizeFitter::DeclareFields(Fields<ContentSizeFitter>& f) {
  f.Add("m_HorizontalFit", &ContentSizeFitter::horizontalFit).Add("m_VerticalFit", &ContentSizeFitter::verticalFit);
}

void AspectRatioFitter::DeclareFields(Fields<AspectRatioFitter>& f) {
  f.Add("m_AspectMode", &AspectRatioFitter::aspectMode).Add("m_AspectRatio", &AspectRatioFitter::aspectRatio);
}

// --- LayoutUtility ---

namespace {
enum class Which { Min, Preferred, Flexible };

// Axis 0 reads the width and any other axis the height. The -1 at the end means the same as a
// negative size from an element: nothing stated.
float ElementValue(const ILayoutElement& e, Which which, int axis) {
  switch (which) {
    case Which::Min: return axis == 0 ? e.minWidth() : e.minHeight();
    case Which::Preferred: return axis == 0 ? e.preferredWidth() : e.preferredHeight();
    case Which::Flexible: return axis == 0 ? e.flexibleWidth() : e.flexibleHeight();
  }
  return -1;
}

// The value of the highest-priority element that states one (the largest among equals); `fallback`
// when none does. An element set to ignore layout takes its object out of the reckoning.
float GetLayoutProperty(const RectTransform& rect, Which which, int axis, float fallback) {
  float value = fallback;
  int priority = std::numeric_limits<int>::min();
  for (const auto& c : rect.gameObject()->components()) {
    if (!c->isActiveAndEnabled()) continue;
    auto* e = dynamic_cast<ILayoutElement*>(c.get());
    if (!e) continue;
    // This skips one component only; other layout elements on the same object still count here. It
    // is CollectChildren that leaves the whole object out of a group.
    if (auto* le = dynamic_cast<LayoutElement*>(c.get()); le && le->ignoreLayout) continue;
    const float v = ElementValue(*e, which, axis);
    // A negative value does not compete, whatever its priority. With a group at priority 0 saying
    // 80 and a LayoutElement at priority 1 saying 50, the result is 50; if the LayoutElement holds
    // -1, the 80 stands.
    if (v < 0) continue;
    const int p = e->layoutPriority();
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
  }
  return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return GetLayoutProperty(rect, Which::Min, axis, 0);
}
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  // The preferred size is never below the minimum.
  return std::max(GetMinSize(rect, axis), GetLayoutProperty(rect, Which::Preferred, axis, 0));
}
float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return GetLayoutProperty(rect, Which::Flexible, axis, 0);
}

// --- LayoutRebuilder ---

namespace {
// One flag and one count serve all trees.
bool s_Rebuilding = false;
int s_Requests = 0;

// Visits children before their parent, so a group finds the totals of nested groups ready. An
// inactive object cuts off its whole subtree.
template <class Fn>
void PostOrder(Transform& t, Fn&& fn) {
  if (!t.gameObject()->activeInHierarchy()) return;
  for (Transform* child : t.children()) PostOrder(*child, fn);
  fn(*t.gameObject());
}

// Visits a parent before its children, so a nested group already has its final size when it places
// its own children.
template <class Fn>
void PreOrder(Transform& t, Fn&& fn) {
  if (!t.gameObject()->activeInHierarchy()) return;
  fn(*t.gameObject());
  for (Transform* child : t.children()) PreOrder(*child, fn);
}

template <class Fn>
void ForEach(GameObject& object, Fn&& fn) {
  // By index: a layout component does not add components, but stays safe if one does.
  for (size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c && c->isActiveAndEnabled()) fn(c);
  }
}

void SetControllers(GameObject& object, int axis) {
  // Self-controllers first: a group lays its children out in its final size.
  for (int pass = 0; pass < 2; ++pass)
    ForEach(object, [&](Component* c) {
      auto* controller = dynamic_cast<ILayoutController*>(c);
      if (!controller) return;
      // Pass 0 takes the self-controllers and pass 1 the rest, so each controller runs once per
      // call.
      const bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
      if (self != (pass == 0)) return;
      if (axis == 0)
        controller->SetLayoutHorizontal();
      else
        controller->SetLayoutVertical();
    });
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  // The old value is put back at the end instead of false, so a rebuild started inside another
  // leaves the flag set until the outer one is done.
  const bool was = s_Rebuilding;
  s_Rebuilding = true;
  Transform& t = root.transform();
  PostOrder(t, [](GameObject& o) {
    ForEach(o, [](Component* c) {
      if (auto* e = dynamic_cast<ILayoutElement*>(c)) e->CalculateLayoutInputHorizontal();
    });
  });
  PreOrder(t, [](GameObject& o) { SetControllers(o, 0); });
  // Heights are measured only once widths are set, because the row count of a flexible grid
  // follows from its final width.
  PostOrder(t, [](GameObject& o) {
    ForEach(o, [](Component* c) {
      if (auto* e = dynamic_cast<ILayoutElement*>(c)) e->CalculateLayoutInputVertical();
    });
  });
  PreOrder(t, [](GameObject& o) { SetControllers(o, 1); });
  s_Rebuilding = was;
}

// Only counts calls: marking one rectangle twice gives two pending requests, until ClearRequests.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform&) { ++s_Requests; }
bool LayoutRebuilder::isRebuilding() { return s_Rebuilding; }
int LayoutRebuilder::pendingRequests() { return s_Requests; }
void LayoutRebuilder::ClearRequests() { s_Requests = 0; }

// --- LayoutGroup ---

void LayoutGroup::CollectChildren() {
  // The list is rebuilt only in the horizontal measuring step and reused by the three steps after
  // it, so that step has to run first. It keeps the order of the transform's children, which is
  // the order of placement.
  m_Children.clear();
  for (Transform* child : transform().children()) {
    GameObject* o = child->gameObject();
    if (!o->activeInHierarchy()) continue;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) continue;
    // A disabled LayoutElement does not count, so its child stays in the layout even with
    // ignoreLayout set.
    if (auto* le = o->GetComponent<LayoutElement>(); le && le->isActiveAndEnabled() && le->ignoreLayout) continue;
    m_Children.push_back(rt);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  m_Min[axis] = min;
  m_Preferred[axis] = preferred;
  m_Flexible[axis] = flexible;
}

// Gives 0, 0.5 or 1 for the start, the middle or the end of the axis. Anchor value 5 yields 1
// across and 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + float(axis == 0 ? padding.horizontal() : padding.vertical());
  const RectTransform* r = rect();
  const float available = r ? (axis == 0 ? r->size().x : r->size().y) : 0;
  // With a width of 300, paddings of 10 and 10 and content of 200, the surplus is 80 and centred
  // content starts at 10 + 40 = 50. The surplus may be negative: content of 400 gives -120 and a
  // start of -50, so it overflows equally on both sides of the padded area.
  const float surplus = available - required;
  return float(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  m_Tracker.Add(this, &child,
                DrivenRectTransformTracker::Anchors | DrivenRectTransformTracker::AnchoredPosition |
                    (axis == 0 ? DrivenRectTransformTracker::SizeDeltaX : DrivenRectTransformTracker::SizeDeltaY));
  // Both anchors sit on the parent's top-left corner, which makes sizeDelta the whole size and
  // lets the position be counted from that corner.
  child.anchorMin = child.anchorMax = {0, 1};
  if (axis == 0) {
    child.sizeDelta.x = size;
    child.anchoredPosition.x = pos + size * child.pivot.x;
  } else {
    child.sizeDelta.y = size;
    // Here pos counts down from the top while y grows upwards, hence the minus signs. With pos 20,
    // size 50 and pivot 0.5 the result is -20 - 25 = -45.
    child.anchoredPosition.y = -pos - size * (1 - child.pivot.y);
  }
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  child.anchorMin = child.anchorMax = {0, 1};
  // Read after the anchors are moved, since the size of a stretched child depends on them.
  const Vector2 s = child.size();
  if (axis == 0)
    child.anchoredPosition.x = pos + s.x * child.pivot.x;
  else
    child.anchoredPosition.y = -pos - s.y * (1 - child.pivot.y);
}

// --- Horizontal and vertical groups ---

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  CollectChildren();
  CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  CollectChildren();
  CalcAlongAxis(0, true);
}

// Gives the sizes a group reckons with for one child; measuring and placing both call it with the
// same flags, so they agree. A child whose size is not controlled reports its present size as
// minimum and preferred alike, so its slot is never squeezed below it.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool control, bool expand,
                                                    float& min, float& preferred, float& flexible) const {
  if (!control) {
    min = preferred = axis == 0 ? child.size().x : child.size().y;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Expanding gives a child with no flexible size a share of 1, while a stated 3 keeps its triple
  // share. For an uncontrolled child only the slot grows; the child is then aligned inside it.
  if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = float(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // True when this axis runs across the stacking direction: the width of a vertical group or the
  // height of a horizontal one.
  const bool alongOtherAxis = isVertical != (axis == 1);
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  for (RectTransform* child : m_Children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, control, expand, min, preferred, flexible);
    // Across the stack the largest child decides; along it the children add up. Preferred sizes of
    // 100 and 60 with a combined padding of 20 and a spacing of 10 give 120 across and 190 along.
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // The loop adds a spacing after every child, so the last one is taken off again. An empty group
  // has none to remove.
  if (!alongOtherAxis && !m_Children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* own = rect();
  if (!own) return;
  const float size = axis == 0 ? own->size().x : own->size().y;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = AlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical != (axis == 1);
  const float combinedPadding = float(axis == 0 ? padding.horizontal() : padding.vertical());
  if (alongOtherAxis) {
    const float inner = size - combinedPadding;
    for (RectTransform* child : m_Children) {
      float min, preferred, flexible;
      GetChildSizes(*child, axis, control, expand, min, preferred, flexible);
      // A child without flexible size stops at its preferred size, a flexible one fills the inner
      // space. With size 200, padding 20, minimum 50 and preferred 120, that gives 120 or 180.
      const float required = std::clamp(inner, min, flexible > 0 ? size : std::max(min, preferred));
      const float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        // The child keeps its size and is aligned in its slot: 100 wide in a slot of 180, centred,
        // it sits 40 past the start.
        const float actual = axis == 0 ? child->size().x : child->size().y;
        SetChildAlongAxis(*child, axis, start + (required - actual) * alignment);
      }
    }
    return;
  }
  float pos = float(axis == 0 ? padding.left : padding.top);
  float flexibleMultiplier = 0;
  // The preferred total already includes the padding, so it compares directly with the full size.
  // With size 400, preferred 300 and flexible shares of 1 and 3, the multiplier is 100 / 4 = 25
  // and the children gain 25 and 75.
  const float surplus = size - m_Preferred[axis];
  if (surplus > 0) {
    // With nobody to take the surplus, the whole row or column is moved by the alignment.
    // GetStartOffset adds the padding itself, so it is taken out of the argument first.
    if (m_Flexible[axis] == 0)
      pos = GetStartOffset(axis, m_Preferred[axis] - combinedPadding);
    else if (m_Flexible[axis] > 0)
      flexibleMultiplier = surplus / m_Flexible[axis];
  }
  float minMaxLerp = 0;
  // Below the preferred total all children shrink by the same fraction towards their minimum. With
  // totals of 100 and 300 and a size of 200 the fraction is 0.5, so a child of minimum 20 and
  // preferred 100 gets 60. Equal totals are skipped, as they would divide by zero.
  if (m_Min[axis] != m_Preferred[axis])
    minMaxLerp = std::clamp((size - m_Min[axis]) / (m_Preferred[axis] - m_Min[axis]), 0.0f, 1.0f);
  for (RectTransform* child : m_Children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, control, expand, min, preferred, flexible);
    const float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float actual = axis == 0 ? child->size().x : child->size().y;
      SetChildAlongAxis(*child, axis, pos + (childSize - actual) * alignment);
    }
    // Advances by the slot and not by the child's actual size, so an uncontrolled child does not
    // shift those after it.
    pos += childSize + spacing;
  }
}

// --- Grid ---

void GridLayoutGroup::CellCounts(int& columns, int& rows) const {
  const int n = static_cast<int>(m_Children.size());
  // A count below 1 is taken as 1, which keeps the divisions below from dividing by zero. They
  // round up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  const int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    columns = count;
    rows = (n + count - 1) / count;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    columns = (n + count - 1) / count;
  } else {
    const RectTransform* r = rect();
    const float width = r ? r->size().x : 0;
    const float step = cellSize.x + spacing.x;
    // A row of k cells has k - 1 gaps, so one spacing is added to the width before dividing: 320
    // wide with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns. The 0.001 keeps rounding
    // from losing a column on an exact fit. A step of 0 or less falls back to one column.
    columns =
        step > 0 ? std::max(1, int(std::floor((width - float(padding.horizontal()) + spacing.x + 0.001f) / step))) : 1;
    rows = (n + columns - 1) / columns;
  }
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  CollectChildren();
  const int n = static_cast<int>(m_Children.size());
  const int count = std::max(1, constraintCount);
  int minColumns = 1, preferredColumns = 1;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = count;
  } else if (constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = (n + count - 1) / count;
  } else {
    // Without a constraint the minimum stays at one column and the preferred width aims at a
    // square block: 10 children ask for 4 columns.
    preferredColumns = std::max(1, int(std::ceil(std::sqrt(float(n)))));
  }
  const float pad = float(padding.horizontal());
  // The last column has no gap after it, so one spacing comes off. The -1 states no flexible size,
  // and GetLayoutProperty passes over it.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * float(minColumns) - spacing.x,
                        pad + (cellSize.x + spacing.x) * float(preferredColumns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int columns, rows;
  CellCounts(columns, rows);
  // Minimum and preferred height are the same, because the row count is settled once the width is
  // known.
  const float h = float(padding.vertical()) + (cellSize.y + spacing.y) * float(rows) - spacing.y;
  SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  int columns, rows;
  CellCounts(columns, rows);
  // A fixed row count with no children gives zero columns, and there is nothing to place.
  if (columns == 0) return;
  const float required = axis == 0 ? float(columns) * cellSize.x + float(columns - 1) * spacing.x
                                   : float(rows) * cellSize.y + float(rows - 1) * spacing.y;
  const float start = GetStartOffset(axis, required);
  for (size_t i = 0; i < m_Children.size(); ++i) {
    // Cells fill row by row under every constraint: with 3 columns, index 5 lands in column 2 of
    // row 1.
    const int cell = axis == 0 ? int(i) % columns : int(i) / columns;
    const float step = axis == 0 ? cellSize.x + spacing.x : cellSize.y + spacing.y;
    SetChildAlongAxis(*m_Children[i], axis, start + step * float(cell), axis == 0 ? cellSize.x : cellSize.y);
  }
}

// --- Fitters ---

void ContentSizeFitter::Fit(int axis) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  // Cleared on the horizontal step only, so the vertical step adds to the record without dropping
  // the width. It comes before the mode check, so a fitter set to Unconstrained gives up its
  // earlier claim.
  if (axis == 0) m_Tracker.Clear();
  if (mode == FitMode::Unconstrained) return;
  m_Tracker.Add(this, rt, axis == 0 ? DrivenRectTransformTracker::SizeDeltaX : DrivenRectTransformTracker::SizeDeltaY);
  // Reads what the layout elements on this same object say, such as a group's totals, so this axis
  // must have been measured first.
  const float size =
      mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis, size);
}

// A rebuild calls this in the vertical step, when widths are final. A ratio of 0 or less leaves
// the rectangle alone, and without a parent rectangle its own size stands in for the parent's.
void AspectRatioFitter::UpdateRect() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || aspectRatio <= 0) return;
  const Vector2 s = rt->size();
  Vector2 parent = s;
  if (RectTransform* p = rt->parentRect()) parent = p->size();
  switch (aspectMode) {
    case AspectMode::WidthControlsHeight: rt->SetSizeWithCurrentAnchors(1, s.x / aspectRatio); break;
    case AspectMode::HeightControlsWidth: rt->SetSizeWithCurrentAnchors(0, s.y * aspectRatio); break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      if (parent.y <= 0) return;
      const bool wider = parent.x / parent.y > aspectRatio;
      // Fitting takes the side that runs out first, enveloping the other one. In a 400 by 200
      // parent with ratio 1, fitting goes by height and gives 200 by 200, while enveloping goes by
      // width and gives 400 by 400.
      const bool byHeight = (aspectMode == AspectMode::FitInParent) == wider;
      const Vector2 size =
          byHeight ? Vector2{parent.y * aspectRatio, parent.y} : Vector2{parent.x, parent.x / aspectRatio};
      // Both anchors on the parent's centre make sizeDelta the whole size; whatever an enveloping
      // rectangle has in excess spills over evenly if its pivot is central.
      rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
      rt->anchoredPosition = {0, 0};
      rt->sizeDelta = size;
      break;
    }
    case AspectMode::None: break;
  }
}

}  // namespace engine
