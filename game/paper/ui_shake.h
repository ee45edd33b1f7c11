#pragma once
// UIShake: a short shake of its object from side to side about where it rests, started by Shake()
// (bound to an authored event: a paper handle's grey ring shakes when a grab of the handle is
// refused). The swing dies away over `duration` seconds and the object ends where it rested; a
// shake started during another starts the time again from the same resting place.

#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

class UIShake : public engine::Component {
  PF_OBJECT(UIShake, engine::Component)

 public:
  static void DeclareFields(engine::Fields<UIShake>& f);

  float duration = 0.3f;  // seconds
  float amplitude = 0.05f;  // the first swing's reach, in the parent's units
  float frequency = 12;  // swings a second

  void Shake();
  bool isShaking() const { return m_TimeLeft > 0; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  engine::Vector3 m_Rest;
  float m_TimeLeft = 0;
};
