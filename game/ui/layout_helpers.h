/*
 * Declares components that fit menu rectangles to their contents, in two manners. The ones with
 * layout interfaces are called by the toolkit during a rebuild: they report sizes or set their own
 * rectangle, and a tracker records which property they drive. The others do their work from Update
 * and need no rebuild. Rectangles are looked up on the component's own object and kept as raw
 * pointers, so that object must hold a RectTransform for any sizing to happen.
 */
#pragma once
// Layout helpers that size menu rectangles to their contents within the toolkit's layout:
// TextSizer (to its text, paddings given at the unscaled size and divided by the menu text scale,
// its minimum multiplied by it), FitByChildrenContent (to the largest or the sum of chosen
// children), HorizontalSizeFitter (its width the sum of its children's preferred widths),
// MenuElementContainer (its height following a vertical or grid group's content) and
// ChildAspectRatioFitter (a child in proportion to a parent with an aspect-ratio fitter).

#include <limits>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/ui/layout.h"

namespace engine {
class Graphic;
class UIText;
}  // namespace engine

// Both a layout element and a self controller: the preferred size it reports to a parent group is
// the same one it gives its own rectangle, so the two agree. Without a text it sets nothing.
class TextSizer : public engine::Component, public engine::ILayoutSelfController, public engine::ILayoutElement {
  PF_OBJECT(TextSizer, engine::Component)

 public:
  // Bit flags, tested with &, so Both is Horizontal and Vertical together.
  enum Mode { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

  engine::Ref<engine::UIText> text;
  // When off, padding and minSize are used as given, whatever the menu text scale.
  bool scaleWithFontSize = true;
  engine::Vector2 padding;
  // The height has no upper limit unless one is set, so long text grows downwards once its width
  // is bounded.
  engine::Vector2 maxSize{1000, std::numeric_limits<float>::infinity()};
  engine::Vector2 minSize;
  int controlAxes = Both;

  engine::Vector2 Padding() const;
  engine::Vector2 MinSize() const;
  float MinX() const;
  float MaxX() const;
  float MinY() const;
  float MaxY() const;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  // Drops what was recorded as driven; the set steps record it anew for the axes they still
  // control.
  void CalculateLayoutInputHorizontal() override { m_Tracker.Clear(); }
  void CalculateLayoutInputVertical() override { m_Tracker.Clear(); }
  float minWidth() const override;
  float preferredWidth() const override;
  float flexibleWidth() const override;
  float minHeight() const override;
  float preferredHeight() const override;
  float flexibleHeight() const override;
  int layoutPriority() const override;

  void ForceRebuild();
  void SetDirty();
  const engine::DrivenRectTransformTracker& tracker() const { return m_Tracker; }

  static void DeclareFields(engine::Fields<TextSizer>& f);

 protected:
  void Awake() override;
  void Start() override { ForceRebuild(); }
  void OnEnable() override { ForceRebuild(); }
  void OnDisable() override { m_Tracker.Clear(); }
  void OnDestroy() override;

 private:
  // Found in Awake and null when the object has none, so users check it first.
  engine::RectTransform* m_RectTransform = nullptr;
  engine::DrivenRectTransformTracker m_Tracker;
  engine::Subscriptions m_TextScaleSubscription{this};
};

// Measures the listed rectangles, which need not be its children. The sizes it reports are the
// largest sizeDelta without padding; the padding, the sum and the preferred sizes enter only when
// it sets its own rectangle.
class FitByChildrenContent : public engine::Component, public engine::ILayoutElement, public engine::ILayoutGroup {
  PF_OBJECT(FitByChildrenContent, engine::Component)

 public:
  // Only width and height are read, each as the total for both sides, at the unscaled size.
  engine::Rect m_Padding;
  bool m_SumChildrenVertically = false;
  bool m_Vertical = true;
  bool m_PreferredVertical = false;
  bool m_Horizontal = false;
  // Has an effect only while m_PreferredHorizontal is off.
  bool m_DeltaHorizontal = false;
  bool m_PreferredHorizontal = false;
  std::vector<engine::Ref<engine::RectTransform>> m_RectTransforms;
  // Used to fill m_RectTransforms in Awake when that list is empty, then emptied.
  std::vector<engine::Ref<engine::Graphic>> m_Graphics;

  // Over no children the largest size is 0 (nothing to fit), never a value from an empty list.
  float minWidth() const override { return LargestDelta(0); }
  float preferredWidth() const override { return LargestDelta(0); }
  float flexibleWidth() const override { return 0; }
  float minHeight() const override { return LargestDelta(1); }
  float preferredHeight() const override { return LargestDelta(1); }
  float flexibleHeight() const override { return 0; }
  int layoutPriority() const override { return 0; }
  void CalculateLayoutInputHorizontal() override { m_Tracker.Clear(); }
  void CalculateLayoutInputVertical() override { m_Tracker.Clear(); }
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  void ForceRebuild();
  void SetDirty();

  static void DeclareFields(engine::Fields<FitByChildrenContent>& f);

 protected:
  void Awake() override;
  void Start() override { ForceRebuild(); }
  void OnEnable() override { ForceRebuild(); }
  void OnDisable() override { m_Tracker.Clear(); }

 private:
  float LargestDelta(int axis) const;
  engine::RectTransform* m_RectTransform = nullptr;
  engine::Ref<engine::LayoutGroup> m_LayoutGroup;
  engine::DrivenRectTransformTracker m_Tracker;
};

// Only controls itself and reports no size of its own, so a parent group sees the width through
// the rectangle it has set.
class HorizontalSizeFitter : public engine::Component, public engine::ILayoutSelfController {
  PF_OBJECT(HorizontalSizeFitter, engine::Component)

 public:
  engine::RectTransform* rectTransform();
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::RectTransform* m_Rect = nullptr;
  engine::DrivenRectTransformTracker m_Tracker;
};

// Takes no part in the layout passes: it compares its height with the group's content in each
// Update, so a change there shows without a rebuild being asked for.
class MenuElementContainer : public engine::Component {
  PF_OBJECT(MenuElementContainer, engine::Component)

 public:
  engine::Ref<engine::LayoutGroup> m_LayoutGroup;
  // Only top and bottom count, as the width is never changed.
  engine::RectOffset padding;
  // Off by default, and AdjustRect does nothing until it is set.
  bool m_ControlHeight = false;

  void AdjustRect();
  engine::Vector2 GetElementsSize() const;

  static void DeclareFields(engine::Fields<MenuElementContainer>& f);

 protected:
  void Update() override { AdjustRect(); }

 private:
  engine::RectTransform* m_RectTransform = nullptr;
};

class ChildAspectRatioFitter : public engine::Component {
  PF_OBJECT(ChildAspectRatioFitter, engine::Component)

 public:
  engine::Ref<engine::AspectRatioFitter> parentFitter;
  void Fit();

  static void DeclareFields(engine::Fields<ChildAspectRatioFitter>& f);

 protected:
  void Awake() override;
  void Update() override { Fit(); }

 private:
  engine::RectTransform* m_RectTransform = nullptr;
  // The size before any fitting, the base of each Fit.
  engine::Vector2 m_OriginalSize;
};
