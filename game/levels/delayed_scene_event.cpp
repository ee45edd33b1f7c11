/*
 * Start launches a coroutine that waits out any level change, then the delay, and then raises the
 * event.
 */
#include "game/levels/delayed_scene_event.h"

#include "engine/async/routine.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/levels/level_manager.h"

PF_REGISTER_TYPE(DelayedSceneEvent, "Project.DelayedSceneEvent", engine::Component)

void DelayedSceneEvent::DeclareFields(engine::Fields<DelayedSceneEvent>& f) {
  f.Add("m_Delay", &DelayedSceneEvent::m_Delay, engine::kDurationRule)
      .Add("onDelayElapsed", &DelayedSceneEvent::onDelayElapsed);
}

void DelayedSceneEvent::Start() { StartRoutine(WaitAndRaise(), this); }

engine::Routine DelayedSceneEvent::WaitAndRaise() {
  // An exit fired while its level is still being prepared would be refused and lost.
  co_await engine::WaitWhile{[] {
    // The manager is looked up again at every check; a null one ends the wait, so the delay also
    // runs where no level manager is playing.
    LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
    return levels && (levels->isLoadingScene() || levels->isUnloadingScene() || levels->isPreparingLevelScene());
  }};
  co_await engine::WaitForSeconds{m_Delay};
  // Set before the raise, so a handler that reads raised() already gets true.
  m_Raised = true;
  onDelayElapsed.Raise();
}
