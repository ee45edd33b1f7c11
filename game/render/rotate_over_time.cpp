#include "game/render/rotate_over_time.h"

#include <cmath>
#include "engine/base/time.h"
#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(RotateOverTime, "Project.RotateOverTime", engine::Component)

void RotateOverTime::DeclareFields(engine::Fields<RotateOverTime>& f) {
  f.Add("m_TimeForFullRotation", &RotateOverTime::m_TimeForFullRotation)
      .Add("m_RotationSpeed", &RotateOverTime::m_RotationSpeed);
}

void RotateOverTime::Start() {
  // A negative speed (or time) turns the other way. A full turn in no time has no rate to turn
  // at: the object stands still rather than spinning by an infinite or undefined angle.
  const float rate = m_TimeForFullRotation != 0 ? -360.0f * m_RotationSpeed / m_TimeForFullRotation : 0;
  m_AnglePerFrame = std::isfinite(rate) ? rate : 0;
  m_CurrentAngle = transform().rotation().ZDegrees();
}

void RotateOverTime::Update() {
  float angle = std::fmod(m_CurrentAngle + m_AnglePerFrame * engine::Time::deltaTime(), 360.0f);
  if (angle < 0) angle += 360;
  m_CurrentAngle = angle;
  transform().SetRotation(engine::Quaternion::AboutZ(m_CurrentAngle));
}
