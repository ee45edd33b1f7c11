#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

enum class TimeSetting { Hour = 0, Minute = 1, Second = 2 };

// A clock hand: turns its object to the hour, minute or second of the time of day.
class RotateDateTime : public engine::Component {
  PF_OBJECT(RotateDateTime, engine::Component)

 public:
  static void DeclareFields(engine::Fields<RotateDateTime>& f);
  TimeSetting m_TimeToUse = TimeSetting::Hour;

  // The hand's angle in degrees, clockwise from twelve.
  static float HandAngle(TimeSetting setting, int hour, int minute, int second);

 protected:
  void Update() override;
};
