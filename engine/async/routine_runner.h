#pragma once
// RoutineRunner: keeps the running routines and resumes, once per step, those whose wait is over.
// The frame driver steps it once per frame after the frame steps. A routine with an owner ends with
// it: its frame is destroyed without being resumed again. An error escaping a routine is logged and
// ends that routine only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/async/routine.h"
#include "engine/base/object.h"

namespace engine {

class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsValid() const { return m_Id != 0; }
  friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.m_Id == b.m_Id; }

 private:
  friend class RoutineRunner;
  explicit RoutineHandle(uint64_t id) : m_Id(id) {}
  uint64_t m_Id = 0;
};

namespace detail {
struct RoutineEntry {
  Routine routine;
  RoutineRunner* runner = nullptr;
  Ref<Object> owner;
  const Life* ownerLife = nullptr;  // identity of the owner, even once destroyed
  uint64_t id = 0;
  uint64_t lastStep = 0;  // the step it last ran in: never twice in one step
  int running = 0;  // depth of resumes of it in progress
  bool stopRequested = false;
  bool dead = false;
  bool OwnerGone() const { return ownerLife && !owner; }
};
}  // namespace detail

class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  // Destroys every routine still running.
  ~RoutineRunner();

  // Runs the routine at once until its first suspension. `owner` may be null (no owner). An empty
  // routine, or one whose owner is already destroyed, is not started and gets an invalid handle.
  RoutineHandle Start(Routine routine, const Object* owner = nullptr);
  // Ends a routine without resuming it. A routine that stops itself ends at its next suspension.
  void Stop(RoutineHandle handle);
  // Stops every routine started with this owner (a null owner: those started without one).
  void StopAll(const Object* owner);
  // Stops every routine.
  void StopAll();

  // Resumes every routine whose wait is over, each at most once; those started during the step
  // wait for the next one.
  void Step();

  size_t Count() const;
  bool IsRunning(RoutineHandle handle) const;

 private:
  friend class RoutinePromise;
  using Entry = detail::RoutineEntry;

  // Called when the task a routine awaits completes (on the main thread).
  static void ResumeAfterTask(const std::weak_ptr<Entry>& weak);

  bool IsWaitOver(Entry& e);
  void Resume(Entry& e);
  // Destroys the routine's frame, or, while it runs, ends it at its next suspension.
  void Kill(Entry& e);
  void EndScope();

  std::vector<std::shared_ptr<Entry>> m_Entries;
  uint64_t m_StepId = 0;
  int m_Depth = 0;  // steps and resumes in progress: entries are only erased outside them
  bool m_Dirty = false;
};

}  // namespace engine
