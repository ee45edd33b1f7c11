/*
 * Moves an object along x as a fading sine: Shake records the resting position and loads the
 * countdown, Update runs it down and writes the offset, and OnDisable restores the rest position
 * if a shake is cut short.
 */
#include "game/paper/ui_shake.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(UIShake, "Project.UIShake", engine::Component)

void UIShake::DeclareFields(engine::Fields<UIShake>& f) {
  f.Add("duration", &UIShake::duration)
      .Add("amplitude", &UIShake::amplitude)
      .Add("frequency", &UIShake::frequency)
      .Method("Shake", &UIShake::Shake);
}

void UIShake::Shake() {
  if (duration <= 0) return;
  // During a shake the current position includes the swing, so recording it again would make the
  // object drift.
  if (!isShaking()) m_Rest = transform().localPosition;
  m_TimeLeft = duration;
}

void UIShake::Update() {
  if (!isShaking()) return;
  m_TimeLeft -= engine::Time::deltaTime();
  engine::Vector3 p = m_Rest;
  if (m_TimeLeft > 0) {
    const float elapsed = duration - m_TimeLeft;
    p.x += amplitude * (m_TimeLeft / duration) * std::sin(2 * engine::Mathf::kPi * frequency * elapsed);
  }
  transform().localPosition = p;
}

void UIShake::OnDisable() {
  if (!isShaking()) return;
  m_TimeLeft = 0;
  transform().localPosition = m_Rest;
}
