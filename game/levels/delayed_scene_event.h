#pragma once
// DelayedSceneEvent: raises its designer event once, a set time after its scene is ready (no
// level loading or being prepared). It lets a scene move on by itself where no player action
// exists yet: a title screen before the menus.

#include "engine/async/routine.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"

class DelayedSceneEvent : public engine::Component {
  PF_OBJECT(DelayedSceneEvent, engine::Component)

 public:
  engine::SceneEvent onDelayElapsed;

  bool raised() const { return m_Raised; }

  static void DeclareFields(engine::Fields<DelayedSceneEvent>& f);

 protected:
  void Start() override;

 private:
  engine::Routine WaitAndRaise();

  // Seconds of game time, counted once the scene is ready.
  float m_Delay = 1;
  bool m_Raised = false;
};
