#pragma once
// CompletionEvent: the base of the components that raise a designer event when something is
// already completed: once when they wake, and after every gameplay level load while enabled.

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/levels/level_manager.h"

class CompletionEvent : public engine::Component {
  PF_OBJECT(CompletionEvent, engine::Component)

 protected:
  virtual bool IsCompleted() const = 0;
  virtual const engine::SceneEvent& atWake() const = 0;
  virtual const engine::SceneEvent& afterLoad() const = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions m_Subscriptions{this};
};
