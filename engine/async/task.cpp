/*
 * Settles a task once: checking m_Done and adding a continuation share a lock, so each
 * continuation is either kept for Finish or refused, and Finish runs or posts the kept ones after
 * unlocking.
 */
#include "engine/async/task.h"

#include "engine/async/main_thread_context.h"
#include "engine/base/error_text.h"
#include "engine/base/log.h"

namespace engine::detail {

bool TaskStateBase::OnCompleted(std::function<void()> continuation) {
  std::lock_guard lock(m_Mutex);
  if (m_Done.load(std::memory_order_relaxed)) return false;
  m_Continuations.push_back(std::move(continuation));
  return true;
}

bool TaskStateBase::TrySetException(std::exception_ptr error) {
  if (!error) return false;
  return TryComplete([&] { m_Error = std::move(error); });
}

void TaskStateBase::ThrowIfNotValue() const {
  if (!IsDone()) throw std::logic_error("Task result read before the task completed");
  if (m_Error) std::rethrow_exception(m_Error);
}

void TaskStateBase::Finish(std::unique_lock<std::mutex>& lock) {
  std::vector<std::function<void()>> continuations;
  continuations.swap(m_Continuations);
  // Pairs with the acquire in IsDone: a reader seeing true also sees the stored outcome.
  m_Done.store(true, std::memory_order_release);
  // Continuations may call back into this task, and the mutex is not recursive.
  lock.unlock();

  MainThreadContext& context = MainThreadContext::Get();
  if (!context.IsMainThread()) {
    for (auto& c : continuations) context.Post(std::move(c));
    return;
  }
  for (auto& c : continuations) GuardedCall("task continuation", c);
}

}  // namespace engine::detail
