/*
 * Turns a screen position into a point in the 2D world and reports the colliders found there as UI
 * raycast results. Raycast goes through CameraScreenToWorld, so picking and both public
 * conversions share one temporary view, rebuilt on each call from the camera's current position
 * and size.
 */
#include "engine/ui/physics_2d_raycaster.h"

#include "engine/physics2d/collider_2d.h"
#include "engine/render/camera2d.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(Physics2DRaycaster, "Engine.Physics2DRaycaster", BaseRaycaster)

namespace {
// The camera's rotation is not carried over, and its depth is used only by Raycast.
Camera2D View(const Camera& camera) {
  Camera2D view;
  const Vector3 p = camera.transform().position();
  view.position = {p.x, p.y};
  view.orthographicSize = camera.orthographicSize;
  return view;
}
}  // namespace

Vector2 CameraScreenToWorld(const Camera& camera, Vector2 screen) {
  return View(camera).ScreenToWorld(screen, {Screen::width(), Screen::height()});
}

Vector2 CameraWorldToScreen(const Camera& camera, Vector2 world) {
  return View(camera).WorldToScreen(world, {Screen::width(), Screen::height()});
}

void Physics2DRaycaster::DeclareFields(Fields<Physics2DRaycaster>& f) {
  f.Add("m_EventMask", &Physics2DRaycaster::eventMask);
}

Camera* Physics2DRaycaster::eventCamera() const { return GetComponent<Camera>(); }

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Camera* camera = eventCamera();
  // Without an enabled camera the results are left untouched.
  if (!camera || !camera->isActiveAndEnabled()) return;
  const Vector2 world = CameraScreenToWorld(*camera, eventData.position);
  Physics2D::RaycastAll(world, camera->transform().position().z, m_Hits, eventMask);
  for (const RaycastHit2D& hit : m_Hits) {
    RaycastResult r;
    r.gameObject = hit.collider->gameObject();
    r.module = this;
    r.worldPosition = hit.point;
    r.distance = hit.distance;
    r.sortingOrder = hit.collider->sortingOrder;
    // Hits are appended, so results already in the list stay.
    results.push_back(r);
  }
}

}  // namespace engine
