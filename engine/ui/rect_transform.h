#pragma once
// RectTransform: the rectangle of a UI element, laid out inside its parent's rectangle. Its anchors
// (fractions of the parent's rectangle) place the corners it follows, its pivot is the point its
// anchored position moves and its scale turns about, and its size delta is what it adds to the
// anchors' span. "World" for the UI is the canvas's space: reference units, y up, origin at the
// canvas's lower-left corner. The object's own Transform gives the scale (localScale).

#include <array>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

template <class C>
class Fields;
class Canvas;

class RectTransform : public Component {
  PF_OBJECT(RectTransform, Component)

 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // The rectangle in its own space: the pivot at the origin.
  Rect rect() const;
  Vector2 size() const;
  // Sets the size on one axis whatever the anchors (the anchors' span is kept, the delta adjusts).
  void SetSizeWithCurrentAnchors(int axis, float size);
  void SetSize(Vector2 size) {
    SetSizeWithCurrentAnchors(0, size.x);
    SetSizeWithCurrentAnchors(1, size.y);
  }
  // The four corners in the canvas's space, lower-left first, then upper-left, upper-right,
  // lower-right.
  void GetWorldCorners(std::array<Vector3, 4>& corners) const;
  // The lower-left corner with the local size times the world scale.
  Rect GetWorldRect() const;
  // The pivot's point in the canvas's space.
  Vector2 worldPosition() const;
  // Moves the element so its pivot lands on a point of the canvas's space.
  void SetWorldPosition(Vector2 world);
  // The world scale: the local scales of this element and its UI parents multiplied.
  Vector2 worldScale() const;
  // The parent's rectangle transform, when the parent has one.
  RectTransform* parentRect() const;
  // The canvas this element is drawn on (the nearest one up the hierarchy).
  Canvas* canvas() const;
  bool Contains(Vector2 world) const { return GetWorldRect().Contains(world); }

  static void DeclareFields(Fields<RectTransform>& f);

 private:
  // The parent's lower-left corner and scale in the canvas's space, and its unscaled size.
  void ParentFrame(Vector2& origin, Vector2& scale, Vector2& size) const;
  // The pivot's position in the parent's unscaled space (origin at the parent's lower-left).
  Vector2 LocalPivot(Vector2 parentSize) const;
};

// Marks which properties of a rectangle a layout component drives, so tools and tests see who sets
// them; clearing lets them go.
class DrivenRectTransformTracker {
 public:
  enum Properties : unsigned { None = 0, SizeDeltaX = 1, SizeDeltaY = 2, AnchoredPosition = 4, Anchors = 8 };
  void Add(const Object* driver, RectTransform* rect, unsigned properties);
  void Clear() {
    m_Rect = nullptr;
    m_Properties = None;
  }
  unsigned properties() const { return m_Properties; }
  bool Drives(const RectTransform* rect, unsigned property) const {
    return rect && rect == m_Rect && (m_Properties & property) != 0;
  }

 private:
  const RectTransform* m_Rect = nullptr;
  unsigned m_Properties = None;
};

}  // namespace engine
