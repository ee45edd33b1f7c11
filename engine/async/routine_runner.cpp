#include "engine/async/routine_runner.h"

#include <algorithm>

#include "engine/base/error_text.h"
#include "engine/base/log.h"

namespace engine {

namespace {
// Unique across runners, so a handle never stops a routine of another runner.
uint64_t s_LastRoutineId = 0;
}  // namespace

RoutineRunner::~RoutineRunner() {
  ++m_Depth;
  for (size_t i = 0; i < m_Entries.size(); ++i) Kill(*m_Entries[i]);
  m_Entries.clear();
}

RoutineHandle RoutineRunner::Start(Routine routine, const Object* owner) {
  if (!routine.IsValid() || routine.IsDone()) return {};
  if (owner && owner->IsDestroyed()) {
    Log::Warning("Routine not started: its owner '{0}' is destroyed", owner->Name());
    return {};
  }
  auto entry = std::make_shared<Entry>();
  entry->runner = this;
  if (owner) {
    entry->owner = Ref<Object>(const_cast<Object*>(owner));
    entry->ownerLife = owner->LifeBlock();
  }
  entry->id = ++s_LastRoutineId;
  RoutinePromise& root = routine.m_Handle.promise();
  root.m_Leaf = routine.m_Handle;
  root.m_Entry = entry;
  entry->routine = std::move(routine);
  m_Entries.push_back(entry);
  const RoutineHandle handle(entry->id);
  Resume(*entry);
  return handle;
}

void RoutineRunner::Stop(RoutineHandle handle) {
  if (!handle.IsValid()) return;
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    Entry& e = *m_Entries[i];
    if (e.id == handle.m_Id) {
      Kill(e);
      return;
    }
  }
}

void RoutineRunner::StopAll(const Object* owner) {
  const detail::Life* life = owner ? owner->LifeBlock() : nullptr;
  ++m_Depth;
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i]->ownerLife == life) Kill(*m_Entries[i]);
  EndScope();
}

void RoutineRunner::StopAll() {
  ++m_Depth;
  for (size_t i = 0; i < m_Entries.size(); ++i) Kill(*m_Entries[i]);
  EndScope();
}

void RoutineRunner::Step() {
  ++m_StepId;
  ++m_Depth;
  // Indexes, not iterators: routines may start others (appended) while the step runs.
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    Entry& e = *m_Entries[i];
    if (e.dead || e.lastStep == m_StepId) continue;
    if (e.OwnerGone()) {
      Kill(e);
      continue;
    }
    if (IsWaitOver(e)) Resume(e);
  }
  EndScope();
}

size_t RoutineRunner::Count() const {
  return size_t(std::count_if(m_Entries.begin(), m_Entries.end(), [](const auto& e) { return !e->dead; }));
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  return handle.IsValid() && std::any_of(m_Entries.begin(), m_Entries.end(),
                                         [&](const auto& e) { return e->id == handle.m_Id && !e->dead; });
}

void RoutineRunner::ResumeAfterTask(const std::weak_ptr<Entry>& weak) {
  std::shared_ptr<Entry> e = weak.lock();
  if (!e || e->dead) return;
  RoutineRunner& runner = *e->runner;
  ++runner.m_Depth;
  if (e->OwnerGone())
    runner.Kill(*e);
  else
    runner.Resume(*e);
  runner.EndScope();
}

bool RoutineRunner::IsWaitOver(Entry& e) {
  const RoutinePromise& root = e.routine.m_Handle.promise();
  if (root.m_AwaitingTask) return false;
  // A routine suspended on something that is not one of our waits goes on at the next step.
  return !root.m_Wait || root.m_Wait->IsOver();
}

void RoutineRunner::Resume(Entry& e) {
  ++m_Depth;
  ++e.running;
  e.lastStep = m_StepId;
  std::coroutine_handle<RoutinePromise> handle = e.routine.m_Handle;
  RoutinePromise& root = handle.promise();
  root.m_Wait = nullptr;
  root.m_AwaitingTask = false;
  root.m_Leaf.resume();
  --e.running;
  if (handle.done()) {
    if (root.m_Error) ReportUnhandledError("routine", root.m_Error);
    Kill(e);
  } else if (e.stopRequested || e.OwnerGone()) {
    Kill(e);
  }
  EndScope();
}

void RoutineRunner::Kill(Entry& e) {
  if (e.dead) return;
  if (e.running > 0) {
    e.stopRequested = true;  // its frame is on the stack: it ends when it next suspends
    return;
  }
  e.dead = true;
  m_Dirty = true;
  ++m_Depth;
  // The frame's locals may stop or start other routines as they go: the entry is already dead.
  Routine ending = std::move(e.routine);
  ending = Routine();
  EndScope();
}

void RoutineRunner::EndScope() {
  if (--m_Depth > 0 || !m_Dirty) return;
  m_Dirty = false;
  std::erase_if(m_Entries, [](const auto& e) { return e->dead; });
}

}  // namespace engine
