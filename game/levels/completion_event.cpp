#include "game/levels/completion_event.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(CompletionEvent, "Project.CompletionEvent", engine::Component)

void CompletionEvent::Awake() {
  if (IsCompleted()) atWake().Raise();
}

void CompletionEvent::OnEnable() {
  m_AfterLoad.Subscribe(
      [this] {
        if (IsCompleted()) afterLoad().Raise();
      },
      this);
}

void CompletionEvent::OnDisable() { m_AfterLoad.Unsubscribe(); }
