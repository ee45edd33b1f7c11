/*
 * Adds a small z turn to the local rotation every frame.
 */
#include "game/render/rotate_transform.h"

#include "engine/base/time.h"
#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(RotateTransform, "Project.RotateTransform", engine::Component)

void RotateTransform::DeclareFields(engine::Fields<RotateTransform>& f) { f.Add("speed", &RotateTransform::speed); }

void RotateTransform::Update() {
  // Scaling by the frame time keeps the rate independent of frame rate: speed 90 over 0.02 s adds
  // 1.8 degrees.
  transform().localRotation = transform().localRotation * engine::Quaternion::AboutZ(speed * engine::Time::deltaTime());
}
