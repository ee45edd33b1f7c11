/*
 * Works out a UI rectangle from its anchors, pivot, offset and size delta, relative to the
 * parent's rectangle. Nothing is cached: each query climbs the chain of UI parents, so a change
 * higher up shows in the next call. The setters solve the same equations backwards, for sizeDelta
 * or anchoredPosition, and leave the anchors alone.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"

namespace engine {

PF_REGISTER_TYPE(RectTransform, "Engine.RectTransform", Component)

void RectTransform::DeclareFields(Fields<RectTransform>& f) {
  f.Add("m_AnchorMin", &RectTransform::anchorMin)
      .Add("m_AnchorMax", &RectTransform::anchorMax)
      .Add("m_Pivot", &RectTransform::pivot)
      .Add("m_AnchoredPosition", &RectTransform::anchoredPosition)
      .Add("m_SizeDelta", &RectTransform::sizeDelta);
}

// Only the direct parent is looked at, so a plain object in between ends the chain.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void RectTransform::ParentFrame(Vector2& origin, Vector2& scale, Vector2& size) const {
  if (RectTransform* parent = parentRect()) {
    const Rect r = parent->GetWorldRect();
    origin = {r.x, r.y};
    scale = parent->worldScale();
    size = parent->size();
    return;
  }
  // Without a UI parent the frame has no size, so the anchors drop out: the size is sizeDelta and
  // the pivot lies at anchoredPosition.
  origin = {0, 0};
  scale = {1, 1};
  size = {0, 0};
}

Vector2 RectTransform::size() const {
  Vector2 parentSize;
  if (RectTransform* parent = parentRect()) parentSize = parent->size();
  // Anchors 0 to 1 in a parent 400 wide with a delta of -20 give 380; with equal anchors the delta
  // is the whole size.
  return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
          (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
  const Vector2 s = size();
  return {-s.x * pivot.x, -s.y * pivot.y, s.x, s.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
  Vector2 parentSize;
  if (RectTransform* parent = parentRect()) parentSize = parent->size();
  // The inverse of size(): 300 wanted in that 400 wide parent gives a delta of -100. Any axis but
  // 0 counts as vertical.
  if (axis == 0)
    sizeDelta.x = value - (anchorMax.x - anchorMin.x) * parentSize.x;
  else
    sizeDelta.y = value - (anchorMax.y - anchorMin.y) * parentSize.y;
}

Vector2 RectTransform::LocalPivot(Vector2 parentSize) const {
  const Vector2 lo{anchorMin.x * parentSize.x, anchorMin.y * parentSize.y};
  const Vector2 hi{anchorMax.x * parentSize.x, anchorMax.y * parentSize.y};
  // The pivot also picks the point between the anchors: anchors 0.25 and 0.75 of 400 lie at 100
  // and 300, so a pivot of 0.5 starts from 200 before the offset.
  return {lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x, lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y};
}

Vector2 RectTransform::worldScale() const {
  const Vector3 own = transform().localScale;
  Vector2 s{own.x, own.y};
  if (RectTransform* parent = parentRect()) {
    const Vector2 p = parent->worldScale();
    s = {s.x * p.x, s.y * p.y};
  }
  return s;
}

Vector2 RectTransform::worldPosition() const {
  Vector2 origin, scale, parentSize;
  ParentFrame(origin, scale, parentSize);
  const Vector2 local = LocalPivot(parentSize);
  return {origin.x + local.x * scale.x, origin.y + local.y * scale.y};
}

void RectTransform::SetWorldPosition(Vector2 world) {
  Vector2 origin, scale, parentSize;
  ParentFrame(origin, scale, parentSize);
  // A parent scaled to zero maps every offset to one point, so there is nothing to solve and the
  // element stays put.
  if (scale.x == 0 || scale.y == 0) return;
  const Vector2 wanted{(world.x - origin.x) / scale.x, (world.y - origin.y) / scale.y};
  const Vector2 now = LocalPivot(parentSize);
  // The local pivot moves one for one with anchoredPosition, so adding the difference lands
  // exactly, whatever the anchors.
  anchoredPosition = {anchoredPosition.x + wanted.x - now.x, anchoredPosition.y + wanted.y - now.y};
}

Rect RectTransform::GetWorldRect() const {
  const Vector2 pivotWorld = worldPosition();
  const Vector2 s = size();
  const Vector2 scale = worldScale();
  const Vector2 worldSize{s.x * scale.x, s.y * scale.y};
  // With a width of 100, a scale of -1 and the pivot 0.5 at x 50, this gives x 100 and width -100,
  // which the flip below turns into 0 to 100.
  Vector2 lowerLeft{pivotWorld.x - worldSize.x * pivot.x, pivotWorld.y - worldSize.y * pivot.y};
  Rect r{lowerLeft, worldSize};
  // A negative scale mirrors the rectangle: keep it a proper one.
  if (r.width < 0) r = {r.x + r.width, r.y, -r.width, r.height};
  if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
  return r;
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
  const Rect r = GetWorldRect();
  // The rectangle is flat, so all corners share the Transform's depth.
  const float z = transform().position().z;
  corners = {Vector3{r.xMin(), r.yMin(), z}, Vector3{r.xMin(), r.yMax(), z}, Vector3{r.xMax(), r.yMax(), z},
             Vector3{r.xMax(), r.yMin(), z}};
}

// One rectangle is tracked at a time: adding the same one gathers its flags, so SizeDeltaX and
// then SizeDeltaY give 3, while another one starts from none.
void DrivenRectTransformTracker::Add(const Object*, RectTransform* rect, unsigned properties) {
  if (rect != m_Rect) m_Properties = None;
  m_Rect = rect;
  m_Properties |= properties;
}

}  // namespace engine
