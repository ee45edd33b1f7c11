#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

// Turns its object a full rotation in a set time.
class RotateOverTime : public engine::Component {
  PF_OBJECT(RotateOverTime, engine::Component)

 public:
  static void DeclareFields(engine::Fields<RotateOverTime>& f);
  float m_TimeForFullRotation = 1;  // seconds; 0 stands still
  float m_RotationSpeed = 1;

  float anglePerSecond() const { return m_AnglePerFrame; }

 protected:
  void Start() override;
  void Update() override;

 private:
  float m_CurrentAngle = 0;
  float m_AnglePerFrame = 0;  // degrees per second, clockwise
};
