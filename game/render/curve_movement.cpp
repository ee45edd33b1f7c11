/*
 * Adds the values of two curves to the object's starting local position. Start records that
 * position and draws a random phase, so copies of one object need not move in step. Each step
 * reads both curves at phase plus timer, and then advances the timer.
 */
#include "game/render/curve_movement.h"

#include <cmath>
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/render/decor_random.h"

PF_REGISTER_TYPE(CurveMovement, "Project.CurveMovement", FixedFramerateBehaviour)

void CurveMovement::DeclareFields(engine::Fields<CurveMovement>& f) {
  f.Add("movementEnabled", &CurveMovement::movementEnabled)
      .Add("moveSpeed", &CurveMovement::moveSpeed)
      .Add("moveMultiplier", &CurveMovement::moveMultiplier)
      .Add("pingPong", &CurveMovement::pingPong);
}

float CurveMovement::Wrap(float t, float start, float end, bool pingPong) {
  const float length = end - start;
  // Covers a curve with a single key, and keeps fmod from dividing by zero.
  if (!(length > 0)) return start;
  // With keys from 0 to 2 and t = 2.5, looping reads at 0.5 and bouncing at 4 - 2.5 = 1.5.
  float u = std::fmod(t - start, pingPong ? 2 * length : length);
  // fmod keeps the sign of t - start, so times before the first key are shifted up one period.
  if (u < 0) u += pingPong ? 2 * length : length;
  if (pingPong && u > length) u = 2 * length - u;
  return start + u;
}

float CurveMovement::Evaluate(const engine::AnimationCurve& curve, float t) const {
  if (curve.length() == 0) return 0;
  return curve.Evaluate(Wrap(t, curve[0].time, curve[curve.length() - 1].time, pingPong));
}

void CurveMovement::Start() {
  m_StartPos = {transform().localPosition.x, transform().localPosition.y};
  m_RandomOffset = DecorRandom::Range(0.0f, 1.0f);
}

void CurveMovement::FixedFramerateUpdate() {
  if (!movementEnabled) return;
  const float t = m_RandomOffset + m_MoveTimer;
  transform().localPosition = {Evaluate(movementCurveX, t) * moveMultiplier + m_StartPos.x,
                               Evaluate(movementCurveY, t) * moveMultiplier + m_StartPos.y, 0};
  m_MoveTimer += engine::Time::deltaTime() * moveSpeed;
}
