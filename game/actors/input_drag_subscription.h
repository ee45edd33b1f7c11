#pragma once
// InputDragSubscription: an actor's hold on the input manager's drag-start and drag-end events,
// taken while the cursor has grabbed it (a pushable, a draggable tile) and let go of after.

#include <functional>

#include "engine/base/event_token.h"
#include "engine/base/object.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"

class InputDragSubscription {
 public:
  // Replaces any earlier subscription; nothing outside play.
  void Subscribe(const engine::Object* owner, std::function<void()> started, std::function<void()> ended) {
    Unsubscribe();
    InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
    if (!input) return;
    m_Input = engine::Ref<InputManager>(input);
    m_Started = input->onDragStarted.Add(std::move(started), owner);
    m_Ended = input->onDragEnded.Add(std::move(ended), owner);
  }
  void Unsubscribe() {
    if (InputManager* input = m_Input.Get()) {
      input->onDragStarted.Remove(m_Started);
      input->onDragEnded.Remove(m_Ended);
    }
    m_Input = {};
  }

 private:
  engine::Ref<InputManager> m_Input;
  engine::EventToken m_Started, m_Ended;
};
