#pragma once
// The layout system's interfaces. A layout element tells its minimum, preferred and flexible sizes
// (a negative value: it says nothing on that axis; the element of highest priority that says
// something wins); a layout controller sets rectangles: a self-controller its own, a group its
// children's. The rebuild asks every element's input, children first, then lets the controllers
// set, parents first: the horizontal axis through the whole tree, then the vertical.

namespace engine {

struct ILayoutElement {
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 1; }
};

struct ILayoutController {
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// Sets its own rectangle (runs before the groups on the same object).
struct ILayoutSelfController : ILayoutController {};
// Sets its children's rectangles.
struct ILayoutGroup : ILayoutController {};

}  // namespace engine
