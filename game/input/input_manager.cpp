#include "game/input/input_manager.h"

#include "engine/serialize/reflect.h"
#include "game/host/main_thread_dispatcher.h"

PF_REGISTER_TYPE(InputManager, "Project.InputManager", GlobalManagers::Manager)

void InputManager::OnBeginPlay() {
  engine::Ref<InputManager> self(this);
  MainThreadDispatcher::Enqueue([self] {
    if (self) self->m_IsSetUp = true;
  });
}
