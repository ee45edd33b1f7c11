#pragma once
// GameCompletedEvent: raises designer events when the main game is completed: once when it wakes,
// and after every gameplay level load while it is enabled.

#include "game/levels/completion_event.h"

class GameCompletedEvent : public CompletionEvent {
  PF_OBJECT(GameCompletedEvent, CompletionEvent)

 public:
  engine::SceneEvent onMainGameCompletedAtWake;
  engine::SceneEvent OnMainGameCompleted;

  static bool IsMainGameCompleted();

  static void DeclareFields(engine::Fields<GameCompletedEvent>& f);

 protected:
  bool IsCompleted() const override { return IsMainGameCompleted(); }
  const engine::SceneEvent& atWake() const override { return onMainGameCompletedAtWake; }
  const engine::SceneEvent& afterLoad() const override { return OnMainGameCompleted; }
};
