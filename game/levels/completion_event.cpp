/*
 * Derived classes supply the test and both events; the test runs afresh each time, so a completion
 * reached between loads shows at the next one.
 */
#include "game/levels/completion_event.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(CompletionEvent, "Project.CompletionEvent", engine::Component)

void CompletionEvent::Awake() {
  if (IsCompleted()) atWake().Raise();
}

void CompletionEvent::OnEnable() {
  // Clearing first keeps a single handler, so one load raises afterLoad once.
  m_Subscriptions.Clear();
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<LevelManager>(), &LevelManager::onAfterLoadGameplayLevel, [this] {
    if (IsCompleted()) afterLoad().Raise();
  });
}

void CompletionEvent::OnDisable() { m_Subscriptions.Clear(); }
