#pragma once
// GameCompletedEvent: raises designer events when the main game is completed: once when it wakes,
// and after every gameplay level load while it is enabled.

#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/levels/level_event_subscription.h"
#include "game/levels/level_manager.h"

class GameCompletedEvent : public engine::Component {
  PF_OBJECT(GameCompletedEvent, engine::Component)

 public:
  engine::SceneEvent onMainGameCompletedAtWake;
  engine::SceneEvent OnMainGameCompleted;

  static bool IsMainGameCompleted();

  static void DeclareFields(engine::Fields<GameCompletedEvent>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  LevelEventSubscription m_AfterLoad{&LevelManager::onAfterLoadGameplayLevel};
};
