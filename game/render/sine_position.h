#pragma once

#include "engine/base/object.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "game/render/fixed_framerate_behaviour.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

// Sways its world position on a sine from where it stood when the gameplay level loaded.
class SinePosition : public FixedFramerateBehaviour {
  PF_OBJECT(SinePosition, FixedFramerateBehaviour)

 public:
  static void DeclareFields(engine::Fields<SinePosition>& f);
  float distance = 1;
  float speed = 1;
  bool moveX = true;
  bool moveY = true;

  // Takes the current position as the centre of the sway.
  void Setup();
  bool loaded() const { return m_Loaded; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedFramerateUpdate() override;

 private:
  engine::Vector3 m_StartPosition;
  float m_RandomOffset = 0;
  bool m_Loaded = false;
  bool m_HasBeenDisabled = false;
  engine::Subscriptions m_Subscriptions{this};
};
