#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"
#include "game/render/fixed_framerate_behaviour.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

// Sways its rotation on a sine, optionally only while its paper is active.
class SineRotate : public FixedFramerateBehaviour {
  PF_OBJECT(SineRotate, FixedFramerateBehaviour)

 public:
  static void DeclareFields(engine::Fields<SineRotate>& f);
  bool onlyInActivePaper = false;
  float angle = 20;  // degrees
  float speed = 1;
  bool invert = false;  // sways the other way

  // Interim: whether its section is active comes with the level sections' change event; until
  // then a rotator counts as in the active section.
  void SetActive(bool active) { m_IsActive = active; }

 protected:
  void Start() override;
  void FixedFramerateUpdate() override;

 private:
  void Apply();
  float m_StartAngle = 0;
  float m_RandomOffset = 0;
  bool m_IsActive = true;
  float m_Time = 0;
};
