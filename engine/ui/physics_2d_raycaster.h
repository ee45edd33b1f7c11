#pragma once
// Physics2DRaycaster: the raycaster over the 2D colliders, on a camera's object: the screen
// position becomes a world point through that camera, and the colliders of its event mask under
// that point are the results (highest sorting order first, then nearest the camera).
//
// CameraScreenToWorld / CameraWorldToScreen: the camera's projection for the current screen size.

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/physics2d/physics_2d.h"
#include "engine/ui/event_system.h"

namespace engine {

Vector2 CameraScreenToWorld(const Camera& camera, Vector2 screen);
Vector2 CameraWorldToScreen(const Camera& camera, Vector2 world);

class Physics2DRaycaster : public BaseRaycaster {
  PF_OBJECT(Physics2DRaycaster, BaseRaycaster)

 public:
  uint32_t eventMask = Physics2D::kAllLayers;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* eventCamera() const override;

  static void DeclareFields(Fields<Physics2DRaycaster>& f);

 private:
  std::vector<RaycastHit2D> m_Hits;
};

}  // namespace engine
