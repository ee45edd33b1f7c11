#pragma once

#include "engine/base/object.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}  // namespace engine

// Keeps its camera's target texture at the screen's size, remaking it only when the size changes.
class ScaleRenderTextureToScreen : public engine::Component {
  PF_OBJECT(ScaleRenderTextureToScreen, engine::Component)

 public:
  int resizeCount() const { return m_ResizeCount; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Camera> m_TargetCamera;
  engine::Vector2Int m_Resolution;
  int m_ResizeCount = 0;
};
