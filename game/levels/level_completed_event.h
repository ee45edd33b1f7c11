#pragma once
// LevelCompletedEvent: raises designer events when the loaded level was already completed in the
// newest save (a gameplay level recorded completed, or a cutscene recorded played): once when it
// wakes, and after every gameplay level load while it is enabled.

#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/levels/level_event_subscription.h"
#include "game/levels/level_manager.h"

class LevelCompletedEvent : public engine::Component {
  PF_OBJECT(LevelCompletedEvent, engine::Component)

 public:
  engine::SceneEvent onLevelCompletedAtWake;
  engine::SceneEvent OnLevelCompleted;

  // In a gameplay level: the newest slot records it valid and completed.
  static bool IsLevelComplete();
  // In a cutscene level: the newest slot records it played.
  static bool IsCutsceneComplete();

  static void DeclareFields(engine::Fields<LevelCompletedEvent>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  LevelEventSubscription m_AfterLoad{&LevelManager::onAfterLoadGameplayLevel};
};
