#pragma once
// Drawable and Camera: the components the frame driver draws and draws through. Drawables draw in
// world space through the first enabled camera, lowest sorting order first.

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace engine {

class RenderDevice;
template <class C>
class Fields;

class Drawable : public Component {
  PF_OBJECT(Drawable, Component)

 public:
  int sortingOrder = 0;
  virtual void Draw(RenderDevice& device) = 0;
  // The world-space box of what it draws; false when it draws nothing measurable.
  virtual bool GetWorldBounds(Bounds& out) const { (void)out; return false; }
};

class Camera : public Component {
  PF_OBJECT(Camera, Component)

 public:
  float orthographicSize = 5;  // half the view height in world units
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
  int depth = 0;

  static void DeclareFields(Fields<Camera>& f);
};

}  // namespace engine
