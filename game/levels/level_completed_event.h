#pragma once
// LevelCompletedEvent: raises designer events when the loaded level was already completed in the
// newest save (a gameplay level recorded completed, or a cutscene recorded played): once when it
// wakes, and after every gameplay level load while it is enabled.

#include "game/levels/completion_event.h"

class LevelCompletedEvent : public CompletionEvent {
  PF_OBJECT(LevelCompletedEvent, CompletionEvent)

 public:
  engine::SceneEvent onLevelCompletedAtWake;
  engine::SceneEvent OnLevelCompleted;

  // In a gameplay level: the newest slot records it valid and completed.
  static bool IsLevelComplete();
  // In a cutscene level: the newest slot records it played.
  static bool IsCutsceneComplete();

  static void DeclareFields(engine::Fields<LevelCompletedEvent>& f);

 protected:
  bool IsCompleted() const override { return IsLevelComplete() || IsCutsceneComplete(); }
  const engine::SceneEvent& atWake() const override { return onLevelCompletedAtWake; }
  const engine::SceneEvent& afterLoad() const override { return OnLevelCompleted; }
};
