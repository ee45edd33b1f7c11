/*
 * Links nested routines into a chain whose root tracks the innermost one in m_Leaf. Awaiting a
 * child moves the leaf down and finishing moves it back up, each switching coroutines directly.
 * Waits are recorded on the root, where the runner checks them.
 */
#include "engine/async/routine.h"

#include "engine/async/routine_runner.h"

namespace engine {

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
  RoutinePromise& p = h.promise();
  if (!p.m_Parent) return std::noop_coroutine();
  p.m_Root->m_Leaf = p.m_Parent;
  return p.m_Parent;
}

std::coroutine_handle<> Routine::Awaiter::Nest(std::coroutine_handle<RoutinePromise> parent) noexcept {
  RoutinePromise& c = child.promise();
  // If A awaits B and B awaits C, C inherits root A.
  c.m_Root = parent.promise().m_Root;
  c.m_Parent = parent;
  c.m_Root->m_Leaf = child;
  return child;
}

void RoutinePromise::SuspendOn(detail::Wait& wait) { m_Root->m_Wait = &wait; }

bool RoutinePromise::SuspendOnTask(detail::TaskStateBase& task) {
  RoutinePromise& root = *m_Root;
  // The continuation holds the entry weakly: a routine stopped meanwhile is simply not resumed.
  if (!task.OnCompleted([entry = root.m_Entry] { RoutineRunner::ResumeAfterTask(entry); })) return false;
  root.m_AwaitingTask = true;
  return true;
}

}  // namespace engine
