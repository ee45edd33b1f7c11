#pragma once
// FixedFramerateBehaviour: the base of decorations that step at most once per frame and at most
// 60 times a second. The time between steps is kept from the game time that really passed, so at
// 144 Hz the steps average 60 a second instead of jittering between every second and third frame.

#include "engine/scene/component.h"

class FixedFramerateBehaviour : public engine::Component {
  PF_OBJECT(FixedFramerateBehaviour, engine::Component)

 public:
  static constexpr int FRAMES_PER_SECOND = 60;

  // Runs a step when a step's length of game time has passed since the last one; public so the
  // tests and owners that tick by hand reach it.
  void Tick();

 protected:
  FixedFramerateBehaviour() = default;
  void Update() override { Tick(); }
  virtual void FixedFramerateUpdate() {}

 private:
  double m_LastTime = 0;
  double m_FrameLength = 1.0 / FRAMES_PER_SECOND;
};
