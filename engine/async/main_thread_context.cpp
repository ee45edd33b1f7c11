/*
 * Queues actions from any thread under a mutex and runs them in posting order on the bound thread.
 * Drain swaps the batch out first, so actions run unlocked and may post more without deadlocking.
 * Until a thread is bound, they only accumulate.
 */
#include "engine/async/main_thread_context.h"

#include "engine/base/error_text.h"
#include "engine/base/log.h"

namespace engine {

MainThreadContext& MainThreadContext::Get() {
  static MainThreadContext s_Instance;
  return s_Instance;
}

void MainThreadContext::BindToCurrentThread() { m_MainThread.store(std::this_thread::get_id()); }

bool MainThreadContext::IsMainThread() const { return m_MainThread.load() == std::this_thread::get_id(); }

void MainThreadContext::Post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(m_Mutex);
  m_Queue.push_back(std::move(action));
}

size_t MainThreadContext::Drain() {
  if (!IsMainThread()) {
    Log::Error("MainThreadContext::Drain called off the main thread; nothing run");
    return 0;
  }
  // A nested drain would swap the vector the outer loop is iterating.
  if (m_Draining) return 0;
  m_Draining = true;
  {
    std::lock_guard lock(m_Mutex);
    m_Running.swap(m_Queue);
  }
  for (auto& action : m_Running) GuardedCall("main-thread action", action);
  const size_t ran = m_Running.size();
  m_Running.clear();
  m_Draining = false;
  return ran;
}

size_t MainThreadContext::PendingCount() const {
  std::lock_guard lock(m_Mutex);
  return m_Queue.size();
}

}  // namespace engine
