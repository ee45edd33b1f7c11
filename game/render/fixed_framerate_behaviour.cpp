#include "game/render/fixed_framerate_behaviour.h"

#include "engine/base/time.h"

PF_DEFINE_TYPE(FixedFramerateBehaviour, "Project.FixedFramerateBehaviour", engine::Component)

void FixedFramerateBehaviour::Tick() {
  const double now = engine::Time::time();
  const double elapsed = now - m_LastTime;
  // A hair of tolerance: at exactly 60 Hz the frame times add up to a little less than a step.
  if (elapsed + 1e-6 < m_FrameLength) return;
  // The step is measured from where it was due, not from now, so the phase keeps to the real
  // time; a frame later than a whole step does not catch up (the carry stays under one step).
  double carry = elapsed - m_FrameLength;
  if (carry < 0 || carry >= m_FrameLength) carry = 0;
  m_LastTime = now - carry;
  FixedFramerateUpdate();
}
