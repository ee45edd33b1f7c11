#pragma once
// The layout components: LayoutElement (sizes an element states for its parent's group), the
// horizontal, vertical and grid layout groups (padding, spacing, child alignment, whether they set
// their children's sizes and stretch them), ContentSizeFitter and AspectRatioFitter (an element's
// own size), LayoutUtility (what an element's layout elements say, the highest priority winning)
// and LayoutRebuilder (the rebuild of a tree of rectangles; a canvas runs it every late step).

#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/render_types.h"
#include "engine/scene/component.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine {

template <class C>
class Fields;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Paddings are authored as [left, right, top, bottom].
template <>
struct Codec<RectOffset> {
  static bool Read(const YAML::Node& n, RectOffset& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const RectOffset& v, WriteContext&);
};

class LayoutElement : public Component, public ILayoutElement {
  PF_OBJECT(LayoutElement, Component)

 public:
  bool ignoreLayout = false;
  float m_MinWidth = -1, m_MinHeight = -1, m_PreferredWidth = -1, m_PreferredHeight = -1;
  float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
  int m_LayoutPriority = 1;

  float minWidth() const override { return m_MinWidth; }
  float preferredWidth() const override { return m_PreferredWidth; }
  float flexibleWidth() const override { return m_FlexibleWidth; }
  float minHeight() const override { return m_MinHeight; }
  float preferredHeight() const override { return m_PreferredHeight; }
  float flexibleHeight() const override { return m_FlexibleHeight; }
  int layoutPriority() const override { return m_LayoutPriority; }

  static void DeclareFields(Fields<LayoutElement>& f);
};

class LayoutUtility {
 public:
  // axis 0: width, 1: height.
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
  static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
};

class LayoutRebuilder {
 public:
  // Rebuilds the layout of the rectangle and everything under it now.
  static void ForceRebuildLayoutImmediate(RectTransform& root);
  // Asks for a rebuild at the next late step (the canvases rebuild each frame anyway; this records
  // the request for the next one).
  static void MarkLayoutForRebuild(RectTransform& rect);
  // True while a rebuild runs: a request made then waits a frame.
  static bool isRebuilding();
  static int pendingRequests();
  static void ClearRequests();
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
  PF_OBJECT(LayoutGroup, Component)

 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  float minWidth() const override { return m_Min[0]; }
  float preferredWidth() const override { return m_Preferred[0]; }
  float flexibleWidth() const override { return m_Flexible[0]; }
  float minHeight() const override { return m_Min[1]; }
  float preferredHeight() const override { return m_Preferred[1]; }
  float flexibleHeight() const override { return m_Flexible[1]; }
  int layoutPriority() const override { return 0; }

  // The children it lays out: active, with a rectangle, not ignoring layout.
  const std::vector<RectTransform*>& rectChildren() const { return m_Children; }

  static void DeclareFields(Fields<LayoutGroup>& f);

 protected:
  void CollectChildren();
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  // Where content of this size starts on the axis, by the alignment (from the left or the top).
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  // Places a child from the parent's left (axis 0) or top (axis 1), with or without its size.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  void SetChildAlongAxis(RectTransform& child, int axis, float pos);
  RectTransform* rect() const { return GetComponent<RectTransform>(); }

  DrivenRectTransformTracker m_Tracker;
  std::vector<RectTransform*> m_Children;
  float m_Min[2] = {0, 0}, m_Preferred[2] = {0, 0}, m_Flexible[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  PF_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup)

 public:
  float spacing = 0;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool childControlWidth = true, childControlHeight = true;

  static void DeclareFields(Fields<HorizontalOrVerticalLayoutGroup>& f);

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& preferred,
                     float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  PF_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  PF_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
  PF_OBJECT(GridLayoutGroup, LayoutGroup)

 public:
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

  static void DeclareFields(Fields<GridLayoutGroup>& f);

 private:
  void CellCounts(int& columns, int& rows) const;
  void SetCellsAlongAxis(int axis);
};

class ContentSizeFitter : public Component, public ILayoutSelfController {
  PF_OBJECT(ContentSizeFitter, Component)

 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

  static void DeclareFields(Fields<ContentSizeFitter>& f);

 private:
  void Fit(int axis);
  DrivenRectTransformTracker m_Tracker;
};

class AspectRatioFitter : public Component, public ILayoutSelfController {
  PF_OBJECT(AspectRatioFitter, Component)

 public:
  enum class AspectMode {
    None = 0,
    WidthControlsHeight = 1,
    HeightControlsWidth = 2,
    FitInParent = 3,
    EnvelopeParent = 4
  };
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;  // width over height

  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override { UpdateRect(); }
  void UpdateRect();

  static void DeclareFields(Fields<AspectRatioFitter>& f);
};

}  // namespace engine
