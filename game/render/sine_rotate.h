#pragma once

#include "engine/base/event.h"
#include "engine/base/object.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "game/render/fixed_framerate_behaviour.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine
class LevelSectionReference;

// Sways its rotation on a sine, optionally only while its paper is active.
class SineRotate : public FixedFramerateBehaviour {
  PF_OBJECT(SineRotate, FixedFramerateBehaviour)

 public:
  static void DeclareFields(engine::Fields<SineRotate>& f);
  bool onlyInActivePaper = false;
  float angle = 20;  // degrees
  float speed = 1;
  bool invert = false;  // sways the other way

  // Whether its section (the one named after the scene that holds it) is one of the active
  // sections, neighbours not counted; with onlyInActivePaper it sways only then.
  bool isActive() const { return m_IsActive; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedFramerateUpdate() override;

 private:
  void Apply();
  void CheckActiveSection();
  engine::Ref<LevelSectionReference> m_LevelSection;
  engine::Subscriptions m_Subscriptions{this};
  float m_StartAngle = 0;
  float m_RandomOffset = 0;
  bool m_IsActive = false;
  float m_Time = 0;
};
