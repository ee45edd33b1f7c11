#pragma once

#include "engine/base/object.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/render/fixed_framerate_behaviour.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

// Moves its object along two curves, one per axis, at the 60-a-second step.
class CurveMovement : public FixedFramerateBehaviour {
  PF_OBJECT(CurveMovement, FixedFramerateBehaviour)

 public:
  static void DeclareFields(engine::Fields<CurveMovement>& f);
  bool movementEnabled = true;
  engine::AnimationCurve movementCurveX, movementCurveY;
  float moveSpeed = 1;
  float moveMultiplier = 1;
  bool pingPong = false;

  // Where a curve of `length` seconds reads at time t: looped, or bounced with `pingPong`.
  static float Wrap(float t, float start, float end, bool pingPong);

 protected:
  void Start() override;
  void FixedFramerateUpdate() override;

 private:
  float Evaluate(const engine::AnimationCurve& curve, float t) const;
  engine::Vector2 m_StartPos;
  float m_RandomOffset = 0;
  float m_MoveTimer = 0;
};
