/*
 * Runs coroutines through the runner and checks on which frame each wait ends, how nested
 * routines, stops, owners and errors behave, and how a routine awaits a task. Start runs a routine
 * at once up to its first suspension; from then on the fixture's Frame advances the clock, steps
 * the runner and drains the main-thread queue. The routines report through references to locals of
 * the test, so those locals have to outlive every resumption.
 */
#include "engine/async/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/async/routine_runner.h"
#include "engine/async/task_completion_source.h"
#include "tests/engine/async/async_fixture.h"

namespace engine {
namespace {

using RoutineTest = AsyncTest;

struct WaitCase {
  const char* name;
  float timeScale;
  // The flag comes in as a parameter because a coroutine keeps its parameters, here a reference,
  // in its own frame. A lambda's captures would stay in the lambda object instead.
  std::function<Routine(bool& done)> make;
  int doneAtFrame;  // 0: inside Start; -1: not within the 20 frames run
};

TEST_F(RoutineTest, WaitsEndOnTheExpectedFrame) {
  // Every frame is 0.25 s of real time.
  const WaitCase cases[] = {
      {"next frame", 1,
       [](bool& d) -> Routine {
         co_await NextFrame{};
         d = true;
       },
       1},
      {"1 s", 1,
       [](bool& d) -> Routine {
         co_await WaitForSeconds{1};
         d = true;
       },
       4},  // 4 * 0.25
      {"1 s at half speed", 0.5f,
       [](bool& d) -> Routine {
         // A frame adds 0.25 * 0.5 = 0.125 s of scaled time, so one second takes 8 frames.
         co_await WaitForSeconds{1};
         d = true;
       },
       8},
      {"1 s at scale 0", 0,
       [](bool& d) -> Routine {
         co_await WaitForSeconds{1};
         d = true;
       },
       -1},
      {"1 s realtime at scale 0", 0,
       [](bool& d) -> Routine {
         co_await WaitForSecondsRealtime{1};
         d = true;
       },
       4},
      {"1 s realtime at double speed", 2,
       [](bool& d) -> Routine {
         // The time scale doesn't count here: 4 * 0.25 s of real time. A scaled wait at double
         // speed would end after 2 frames.
         co_await WaitForSecondsRealtime{1};
         d = true;
       },
       4},
      {"0 s still costs a frame", 1,
       [](bool& d) -> Routine {
         co_await WaitForSeconds{0};
         d = true;
       },
       1},
      {"negative is taken as 0", 1,
       [](bool& d) -> Routine {
         co_await WaitForSeconds{-3};
         d = true;
       },
       1},
      {"until frame 3", 1,
       [](bool& d) -> Routine {
         co_await WaitUntil{[] { return Time::frameCount() >= 3; }};
         d = true;
       },
       3},
      {"while before frame 3", 1,
       [](bool& d) -> Routine {
         co_await WaitWhile{[] { return Time::frameCount() < 3; }};
         d = true;
       },
       3},
      {"until, already true", 1,
       [](bool& d) -> Routine {
         // The condition is tested before suspending, so the routine finishes inside Start. A wait
         // of 0 s differs: it suspends in any case and ends on frame 1.
         co_await WaitUntil{[] { return true; }};
         d = true;
       },
       0},
      {"while, already false", 0,
       [](bool& d) -> Routine {
         co_await WaitWhile{[] { return false; }};
         d = true;
       },
       0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // The frame count has to start again for each row, since the rows that wait for frame 3
    // compare with it.
    Time::Reset();
    Time::SetTimeScale(row.timeScale);
    bool done = false;
    runner.Start(row.make(done), nullptr);
    int doneAt = done ? 0 : -1;
    for (int frame = 1; frame <= 20 && doneAt < 0; ++frame) {
      Frame();
      if (done) doneAt = frame;
    }
    EXPECT_EQ(doneAt, row.doneAtFrame);
    // A routine that ended has left the runner by itself; in the row with -1 it is still waiting
    // after 20 frames.
    EXPECT_EQ(runner.Count(), doneAt < 0 ? 1u : 0u);
    // That leftover routine refers to this row's done flag and would add to the next row's count,
    // so it is stopped before the flag goes out of scope.
    runner.StopAll();
  }
}

Routine WaitScaled(int& doneAt) {
  co_await WaitForSeconds{1};
  doneAt = int(Time::frameCount());
}
Routine WaitRealtime(int& doneAt) {
  co_await WaitForSecondsRealtime{1};
  doneAt = int(Time::frameCount());
}

TEST_F(RoutineTest, ScaledWaitsPauseWhileTimeStandsStill) {
  int scaledAt = 0, realtimeAt = 0;
  runner.Start(WaitScaled(scaledAt), nullptr);
  runner.Start(WaitRealtime(realtimeAt), nullptr);
  Frame();  // frame 1 at scale 1: 0.25 s on both clocks
  Time::SetTimeScale(0);
  for (int i = 0; i < 8; ++i) Frame();  // frames 2-9: real time reaches 1 s at frame 4
  EXPECT_EQ(realtimeAt, 4);
  EXPECT_EQ(scaledAt, 0);
  Time::SetTimeScale(1);
  // Scaled time is 0.25 s; 0.75 s more takes frames 10, 11, 12.
  for (int i = 0; i < 5; ++i) Frame();
  // The 0.25 s gathered before the pause still counts. A wait that began anew when time went on
  // would end at frame 13.
  EXPECT_EQ(scaledAt, 12);
}

// The flag is a local in the coroutine's frame, so destroyed turns true both on a normal end and
// when the suspended frame is destroyed; resumed tells the two apart.
Routine Guarded(bool& destroyed, bool& resumed) {
  DestroyFlag flag{destroyed};
  co_await NextFrame{};
  resumed = true;
}

// While the child waits, the parent is suspended at its co_await. Ending the parent therefore has
// to destroy two frames, and each has a flag of its own to show it.
Routine NestedGuarded(bool& outerDestroyed, bool& innerDestroyed, bool& resumed) {
  DestroyFlag flag{outerDestroyed};
  bool innerResumed = false;
  co_await Guarded(innerDestroyed, innerResumed);
  resumed = true;
}

struct EndCase {
  const char* name;
  // The owner is passed as a reference to its unique_ptr, so that a row can destroy the object
  // itself and not only act on the runner.
  void (*end)(RoutineRunner& runner, RoutineHandle handle, std::unique_ptr<Object>& owner);
};

TEST_F(RoutineTest, EndingARoutineDestroysItsFrameWithoutResumingIt) {
  const EndCase cases[] = {
      {"owner destroyed", [](RoutineRunner&, RoutineHandle, std::unique_ptr<Object>& owner) { owner.reset(); }},
      {"Stop", [](RoutineRunner& r, RoutineHandle h, std::unique_ptr<Object>&) { r.Stop(h); }},
      {"StopAll of the owner",
       [](RoutineRunner& r, RoutineHandle, std::unique_ptr<Object>& owner) { r.StopAll(owner.get()); }},
      {"StopAll", [](RoutineRunner& r, RoutineHandle, std::unique_ptr<Object>&) { r.StopAll(); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    auto owner = std::make_unique<Object>();
    bool outerDestroyed = false, innerDestroyed = false, resumed = false;
    const RoutineHandle handle = runner.Start(NestedGuarded(outerDestroyed, innerDestroyed, resumed), owner.get());
    EXPECT_TRUE(runner.IsRunning(handle));
    row.end(runner, handle, owner);
    // Both frames would go on at this step if the ending had left them in the runner, which is
    // what gives the check of resumed its meaning.
    Frame();
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(outerDestroyed);
    EXPECT_TRUE(innerDestroyed);
    EXPECT_FALSE(runner.IsRunning(handle));
    EXPECT_EQ(runner.Count(), 0u);
  }
}

TEST_F(RoutineTest, StopAllOfAnOwnerLeavesOtherRoutinesRunning) {
  Object a, b;
  bool da = false, db = false, dn = false, ra = false, rb = false, rn = false;
  runner.Start(Guarded(da, ra), &a);
  runner.Start(Guarded(db, rb), &b);
  runner.Start(Guarded(dn, rn), nullptr);
  runner.StopAll(&a);
  EXPECT_EQ(runner.Count(), 2u);
  runner.StopAll(nullptr);  // those without an owner
  Frame();
  EXPECT_TRUE(da && dn);
  EXPECT_FALSE(ra || rn);
  // Only the routine of b was still there to be resumed. Its db says nothing here, because a
  // normal end sets that flag too.
  EXPECT_TRUE(rb);
}

// The handle is taken by reference because Start returns it only after the first part of the body
// has run. The first co_await lets the caller store it before Stop reads it.
Routine StopsItself(RoutineRunner& runner, RoutineHandle& self, std::string& log, bool& destroyed) {
  DestroyFlag flag{destroyed};
  co_await NextFrame{};
  runner.Stop(self);
  log += "still running until it suspends;";
  co_await NextFrame{};
  log += "never";
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextSuspension) {
  std::string log;
  bool destroyed = false;
  RoutineHandle self;
  self = runner.Start(StopsItself(runner, self, log, destroyed), nullptr);
  Frame();
  EXPECT_EQ(log, "still running until it suspends;");
  // The second co_await is reached within the same step, and there the pending stop destroys the
  // frame, so one Frame is enough.
  EXPECT_TRUE(destroyed);
  Frame();
  EXPECT_EQ(log, "still running until it suspends;");
}

Routine Child(std::string& log, bool suspend) {
  log += "c1 ";
  if (suspend) co_await NextFrame{};
  log += "c2 ";
}

Routine Parent(std::string& log, bool suspend) {
  log += "p1 ";
  co_await Child(log, suspend);
  log += "p2 ";
  co_await NextFrame{};
  log += "p3 ";
}

TEST_F(RoutineTest, NestedRoutineStartsAtOnceAndParentGoesOnInTheFrameItEnds) {
  std::string log;
  runner.Start(Parent(log, true), nullptr);
  // The child's first part ran inside Start, nested in the parent's; both now wait on the child's
  // NextFrame.
  EXPECT_EQ(log, "p1 c1 ");
  Frame();
  EXPECT_EQ(log, "p1 c1 c2 p2 ");
  Frame();
  EXPECT_EQ(log, "p1 c1 c2 p2 p3 ");
  EXPECT_EQ(runner.Count(), 0u);

  log.clear();
  // A child that never suspends hands control straight back, so the parent gets as far as its own
  // NextFrame before Start returns.
  runner.Start(Parent(log, false), nullptr);
  EXPECT_EQ(log, "p1 c1 c2 p2 ");
}

// With 0 it throws before any suspension, so inside Start; with n it throws during the n-th step.
Routine Throws(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  throw std::runtime_error("boom");
}

Routine CatchesChild(std::string& log) {
  try {
    co_await Throws(1);
  } catch (const std::exception& e) {
    log += std::string("caught ") + e.what();
  }
  // This wait stands after the handler because C++ allows no co_await inside a catch block. It
  // shows that the parent is still scheduled normally after the child's error.
  co_await NextFrame{};
  log += ", went on";
}

TEST_F(RoutineTest, ErrorOfANestedRoutineReachesItsParent) {
  std::string log;
  runner.Start(CatchesChild(log), nullptr);
  Frame();
  EXPECT_EQ(log, "caught boom");
  Frame();
  EXPECT_EQ(log, "caught boom, went on");
  // The local string hides the fixture's log capture, hence this->. An error that a parent catches
  // must not be logged as unhandled.
  EXPECT_EQ(this->log.Count(LogLevel::Error), 0u);
}

Routine Ticks(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

// The predicate is first called when the wait begins, so this one throws while Start is still
// running.
Routine ThrowsFromWait() {
  co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad predicate"); }};
}

Routine ThrowsInChild() { co_await Throws(2); }

TEST_F(RoutineTest, ErrorEscapingARoutineIsLoggedAndEndsOnlyThatRoutine) {
  int ticks = 0;
  runner.Start(Ticks(ticks), nullptr);
  runner.Start(Throws(0), nullptr);  // throws inside Start
  runner.Start(Throws(1), nullptr);
  runner.Start(ThrowsInChild(), nullptr);
  runner.Start(ThrowsFromWait(), nullptr);
  // Throws(0) and the throwing predicate fail inside their Start calls, in that order. The other
  // three routines have only reached their first wait.
  EXPECT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"Unhandled error in routine: boom",
                                                                     "Unhandled error in routine: bad predicate"}));
  EXPECT_EQ(runner.Count(), 3u);
  Frame();
  Frame();
  // Throws(1) fails on the first frame and the nested Throws(2) on the second. The nested error
  // passes through its parent but is logged once, which makes 4.
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
  EXPECT_EQ(runner.Count(), 1u);
  EXPECT_EQ(ticks, 3);  // at Start, then once per frame
}

Routine StartsAnother(RoutineRunner& runner, int& ticks) {
  co_await NextFrame{};
  // This Start is called from within Step. The new routine runs to its first wait here and takes
  // no further part in the step under way.
  runner.Start(Ticks(ticks), nullptr);
}

TEST_F(RoutineTest, RoutineStartedDuringAStepWaitsForTheNextStep) {
  int ticks = 0;
  runner.Start(StartsAnother(runner, ticks), nullptr);
  Frame();
  EXPECT_EQ(ticks, 1);  // its synchronous start only
  Frame();
  EXPECT_EQ(ticks, 2);
}

// An object whose destruction has begun: its Refs already read null.
struct Doomed : Object {
  // Begins the destruction while the memory stays valid, so the runner can still read the name for
  // its warning.
  void Doom() { MarkDestroyed(); }
};

TEST_F(RoutineTest, BadStartsAreRefused) {
  // A default-made Routine holds no coroutine, so there is nothing to start and the handle comes
  // back invalid.
  EXPECT_FALSE(runner.Start(Routine(), nullptr).IsValid());
  Doomed doomed;
  doomed.SetName("Door");
  doomed.Doom();
  bool destroyed = false, resumed = false;
  EXPECT_FALSE(runner.Start(Guarded(destroyed, resumed), &doomed).IsValid());
  EXPECT_TRUE(log.Contains("Routine not started: its owner 'Door' is destroyed", LogLevel::Warning));
  EXPECT_FALSE(destroyed);  // never ran, so no local was ever made
  EXPECT_EQ(runner.Count(), 0u);
  // A handle that names no routine must be accepted and do nothing; the test passes if the call
  // simply returns.
  runner.Stop(RoutineHandle());
}

// The task is taken by value: callers pass the temporary from GetTask, which is gone once the
// Start statement ends, while the routine may wait much longer.
Routine AwaitsValue(Task<int> task, std::string& log) {
  try {
    const int value = co_await task;
    log += "got " + std::to_string(value);
  } catch (const std::exception& e) {
    log += std::string("caught ") + e.what();
  }
}

TEST_F(RoutineTest, AwaitedTaskGivesItsValueOrItsError) {
  TaskCompletionSource<int> ok, failed, early;
  std::string okLog, failedLog, earlyLog;
  early.SetResult(7);
  runner.Start(AwaitsValue(early.GetTask(), earlyLog), nullptr);
  EXPECT_EQ(earlyLog, "got 7");  // a completed task does not suspend

  runner.Start(AwaitsValue(ok.GetTask(), okLog), nullptr);
  runner.Start(AwaitsValue(failed.GetTask(), failedLog), nullptr);
  Frame();
  Frame();
  EXPECT_EQ(okLog, "");  // steps do not resume a routine waiting for a task
  ok.SetResult(42);
  EXPECT_EQ(okLog, "got 42");  // completed on the main thread: at once
  failed.SetException(std::make_exception_ptr(std::runtime_error("no disk")));
  EXPECT_EQ(failedLog, "caught no disk");
  EXPECT_EQ(runner.Count(), 0u);
}

Routine AwaitsOnThread(Task<int> task, std::thread::id& resumedOn, int& value) {
  value = co_await task;
  resumedOn = std::this_thread::get_id();
}

// The result is set on the worker, but the routine must go on only on the main thread. The join
// puts the completion before the checks, so a value still 0 means "queued", not "not yet set".
TEST_F(RoutineTest, TaskCompletedOnAnotherThreadResumesTheRoutineAtTheNextDrain) {
  TaskCompletionSource<int> source;
  std::thread::id resumedOn;
  int value = 0;
  runner.Start(AwaitsOnThread(source.GetTask(), resumedOn, value), nullptr);
  std::thread worker([source] { source.SetResult(5); });
  worker.join();
  EXPECT_EQ(value, 0);
  // The resumption waits in the main-thread queue and not in the runner, so a step alone doesn't
  // deliver it; the Drain below finds exactly one action.
  runner.Step();
  EXPECT_EQ(value, 0);
  EXPECT_EQ(MainThreadContext::Get().Drain(), 1u);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
  EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(RoutineTest, RoutineWhoseOwnerDiesWhileAwaitingATaskIsNotResumed) {
  TaskCompletionSource<int> source;
  std::string log;
  auto owner = std::make_unique<Object>();
  runner.Start(AwaitsValue(source.GetTask(), log), owner.get());
  owner.reset();
  // A completion on the main thread resumes its awaiter within the call, so the dead owner has to
  // be noticed here, with no step in between.
  source.SetResult(1);
  EXPECT_EQ(log, "");
  EXPECT_EQ(runner.Count(), 0u);

  // Stopped before the task completes: the completion finds nothing to resume.
  TaskCompletionSource<int> later;
  const RoutineHandle h = runner.Start(AwaitsValue(later.GetTask(), log), nullptr);
  runner.Stop(h);
  later.SetResult(2);
  EXPECT_EQ(log, "");
}

TEST_F(RoutineTest, SeveralRoutinesMayAwaitOneTask) {
  TaskCompletionSource<int> source;
  std::string a, b;
  runner.Start(AwaitsValue(source.GetTask(), a), nullptr);
  runner.Start(AwaitsValue(source.GetTask(), b), nullptr);
  // One completion resumes both waiting routines before it returns, and each reads the same
  // result.
  source.SetResult(3);
  EXPECT_EQ(a, "got 3");
  EXPECT_EQ(b, "got 3");
}

}  // namespace
}  // namespace engine
