#pragma once

#include "engine/base/object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
class SpriteRenderer;
template <class C>
class Fields;
}  // namespace engine

// Scales a plane to fill the player camera's view, at an offset from the camera.
class ScaleAndFillByCamera : public engine::Component {
  PF_OBJECT(ScaleAndFillByCamera, engine::Component)

 public:
  static void DeclareFields(engine::Fields<ScaleAndFillByCamera>& f);
  engine::Vector3 planeOffset;
  float scale = 1;
  bool preserveAspect = false;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  // The width and height the view covers at an orthographic size on a screen of that many
  // pixels; with preserveAspect both are the smaller one. An empty screen covers nothing.
  static engine::Vector2 ViewFactors(float orthographicSize, int screenWidth, int screenHeight, bool preserveAspect);
  // Fits the object to the player camera now.
  void Fit();

 protected:
  void Start() override { Fit(); }
  void LateUpdate() override { Fit(); }
};
