/*
 * Reads the local wall clock every frame and turns the object to the matching hand angle, so no
 * state is carried between frames and a clock change shows at once.
 */
#include "game/render/rotate_date_time.h"

#include <chrono>
#include <ctime>
#include "engine/base/time.h"
#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(RotateDateTime, "Project.RotateDateTime", engine::Component)

void RotateDateTime::DeclareFields(engine::Fields<RotateDateTime>& f) {
  f.Add("m_TimeToUse", &RotateDateTime::m_TimeToUse);
}

float RotateDateTime::HandAngle(TimeSetting setting, int hour, int minute, int second) {
  switch (setting) {
    // At 15:30:00 this gives 450 + 15 = 465 degrees; hours past twelve just add a full turn.
    case TimeSetting::Hour: return float(hour) * 30 + float(minute) * 0.5f + float(second) / 120;
    case TimeSetting::Minute: return float(minute) * 6 + float(second) * 0.1f;
    case TimeSetting::Second: return float(second) * 6;
  }
  return 0;
}

void RotateDateTime::Update() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  const float a = HandAngle(m_TimeToUse, local.tm_hour, local.tm_min, local.tm_sec);
  // Subtracting from 360 turns the clockwise angle into the opposite sense AboutZ uses.
  transform().localRotation = engine::Quaternion::AboutZ(360 - a);
}
