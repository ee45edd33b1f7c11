/*
 * Checks Task coroutines and the completion source that feeds them. A task's body starts inside
 * the call that creates it, and its value or exception is kept for whoever reads or awaits it.
 * Completion on the main thread resumes awaiters on the spot, while completion on another thread
 * goes through the main-thread queue. Waits inside a task are looked at by Drain and not by the
 * fixture's runner.
 */
#include "engine/async/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/async/task_completion_source.h"
#include "engine/async/wait.h"
#include "tests/engine/async/async_fixture.h"

namespace engine {
namespace {

using TaskTest = AsyncTest;

Task<int> Doubled(Task<int> input, std::string& log) {
  log += "start ";
  const int v = co_await input;
  log += "resumed ";
  co_return v * 2;
}

// Turns either outcome of the input into text, so a test can read an error as an ordinary result.
Task<std::string> Describe(Task<int> input) {
  try {
    co_return "value " + std::to_string(co_await input);
  } catch (const std::exception& e) {
    co_return std::string("error ") + e.what();
  }
}

TEST_F(TaskTest, StartsEagerlyAndChainsValues) {
  TaskCompletionSource<int> source;
  std::string log;
  Task<int> doubled = Doubled(source.GetTask(), log);
  EXPECT_EQ(log, "start ");  // ran up to its first suspension inside the call
  EXPECT_FALSE(doubled.IsDone());
  // Reading an unfinished task throws at once and does not block until there is a value.
  EXPECT_THROW(doubled.Result(), std::logic_error);

  Task<std::string> described = Describe(doubled);
  // The whole chain runs inside this call: Doubled resumes with 21 and returns 42, which in turn
  // resumes Describe.
  source.SetResult(21);
  EXPECT_EQ(log, "start resumed ");
  EXPECT_EQ(doubled.Result(), 42);
  EXPECT_EQ(described.Result(), "value 42");
}

// Waits a frame before throwing, so that the awaiters are attached before the error exists.
Task<void> Fails() {
  co_await NextFrame{};
  throw std::runtime_error("corrupt save");
}

Task<int> Rethrows(Task<void> inner) {
  co_await inner;
  co_return 1;
}

TEST_F(TaskTest, ExceptionReachesEveryAwaiter) {
  Task<void> failing = Fails();
  Task<int> outer = Rethrows(failing);
  Task<std::string> described = Describe(outer);
  // One frame carries the error from Fails through Rethrows, which has no handler, to Describe,
  // which catches it.
  Frame();
  ASSERT_TRUE(failing.IsDone());
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_TRUE(outer.IsFaulted());
  EXPECT_THROW(failing.Result(), std::runtime_error);
  EXPECT_THROW(outer.Result(), std::runtime_error);
  EXPECT_EQ(described.Result(), "error corrupt save");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);  // a task's error is its result, not a log line
}

Task<int> AwaitOnThread(Task<int> input, std::thread::id& resumedOn) {
  const int v = co_await input;
  resumedOn = std::this_thread::get_id();
  co_return v + 1;
}

TEST_F(TaskTest, CompletionOnAnotherThreadResumesAwaitersAtTheNextDrain) {
  TaskCompletionSource<int> source;
  std::thread::id resumedOn;
  Task<int> task = AwaitOnThread(source.GetTask(), resumedOn);
  std::thread worker([source] { source.SetResult(9); });
  worker.join();
  // The source's own task is done as soon as the worker sets it; only the resumption of the
  // awaiting coroutine is put off, as the single queued action.
  EXPECT_TRUE(source.GetTask().IsDone());
  EXPECT_FALSE(task.IsDone());  // never resumed inside the worker's call
  EXPECT_EQ(MainThreadContext::Get().PendingCount(), 1u);
  MainThreadContext::Get().Drain();
  EXPECT_EQ(task.Result(), 10);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, CompletionSourceKeepsTheFirstOutcome) {
  TaskCompletionSource<int> source;
  EXPECT_TRUE(source.TrySetResult(1));
  // The Try form reports a second outcome by returning false and logs nothing; the plain setters
  // below return nothing and log instead.
  EXPECT_FALSE(source.TrySetResult(2));
  source.SetResult(3);
  source.SetException(std::make_exception_ptr(std::runtime_error("late")));
  // A null exception gets its own message even though the task is already complete.
  source.SetException(nullptr);
  EXPECT_EQ(source.GetTask().Result(), 1);
  EXPECT_EQ(log.Messages(LogLevel::Error),
            (std::vector<std::string>{"TaskCompletionSource already completed; result ignored",
                                      "TaskCompletionSource already completed; exception ignored",
                                      "TaskCompletionSource::SetException given no exception; ignored"}));

  TaskCompletionSource<> done;
  done.SetResult();
  EXPECT_NO_THROW(done.GetTask().Result());
}

TEST_F(TaskTest, AbandonedSourceFailsItsTask) {
  Task<int> task;
  {
    TaskCompletionSource<int> source;
    task = source.GetTask();
    TaskCompletionSource<int> copy = source;  // copies share the task: the last one out abandons it
  }
  ASSERT_TRUE(task.IsDone());
  EXPECT_THROW(task.Result(), TaskAbandoned);

  TaskCompletionSource<int> completed;
  Task<int> kept = completed.GetTask();
  completed.SetResult(4);
  // Drops the last source of a task that already has its result. Abandonment must not replace that
  // result.
  completed = TaskCompletionSource<int>();
  EXPECT_EQ(kept.Result(), 4);
}

TEST_F(TaskTest, EmptyTaskIsAnErrorToReadOrAwait) {
  Task<int> empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.IsDone());
  EXPECT_THROW(empty.Result(), std::logic_error);
  // The error is thrown at the co_await inside Describe, so the awaiting coroutine can catch it
  // like any other.
  EXPECT_EQ(Describe(empty).Result(), "error Awaited an empty task");
}

// The stage number tells how many waits have passed. Each wait starts only when the one before it
// has ended.
Task<void> Waits(int& stage) {
  stage = 1;
  co_await NextFrame{};
  stage = 2;
  co_await WaitForSeconds{0.5f};
  stage = 3;
  co_await WaitUntil{[] { return Time::frameCount() >= 6; }};
  stage = 4;
}

TEST_F(TaskTest, WaitsInsideATaskAreCheckedAtEachDrain) {
  int stage = 0;
  Task<void> task = Waits(stage);
  EXPECT_EQ(stage, 1);
  MainThreadContext::Get().Drain();
  EXPECT_EQ(stage, 1);  // still frame 0
  // Frame steps the runner too, but this task was never given to it; it is the Drain at the end of
  // the frame that moves the task on.
  Frame();
  EXPECT_EQ(stage, 2);  // frame 1, time 0.25: the half second ends at time 0.75
  Frame();
  EXPECT_EQ(stage, 2);
  Frame();
  EXPECT_EQ(stage, 3);  // frame 3, time 0.75
  Frame();
  Frame();
  EXPECT_EQ(stage, 3);
  Frame();
  EXPECT_EQ(stage, 4);  // frame 6
  EXPECT_TRUE(task.IsDone());
}

Task<int> Immediate(int v) { co_return v; }

TEST_F(TaskTest, TaskWithoutSuspensionIsDoneWhenCreated) {
  Task<int> t = Immediate(5);
  EXPECT_TRUE(t.IsDone());
  EXPECT_EQ(t.Result(), 5);
  EXPECT_EQ(Describe(t).Result(), "value 5");
}

Task<std::unique_ptr<int>> MakeBox() { co_return std::make_unique<int>(8); }

Task<int> Unbox() {
  // A unique_ptr can't be copied, so this compiles only if awaiting the temporary task moves the
  // result out.
  std::unique_ptr<int> box = co_await MakeBox();
  co_return *box;
}

TEST_F(TaskTest, MoveOnlyResultsAreMovedToTheAwaiter) { EXPECT_EQ(Unbox().Result(), 8); }

}  // namespace
}  // namespace engine
