#pragma once
// Shared set-up of the async tests: a fresh clock, this thread as the main thread, an empty queue.

#include <gtest/gtest.h>

#include "engine/async/main_thread_context.h"
#include "engine/async/routine_runner.h"
#include "engine/base/log.h"
#include "engine/base/time.h"

namespace engine {

class AsyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    MainThreadContext::Get().BindToCurrentThread();
    MainThreadContext::Get().Drain();
  }
  void TearDown() override {
    runner.StopAll();
    MainThreadContext::Get().Drain();
    Time::Reset();
  }
  // One frame in the frame driver's order: clock, routines, task continuations.
  void Frame(float dt = 0.25f) {
    Time::Advance(dt);
    runner.Step();
    MainThreadContext::Get().Drain();
  }

  RoutineRunner runner;
  LogCapture log;
};

// Sets a flag when destroyed: tells whether a coroutine's locals were cleaned up.
struct DestroyFlag {
  bool& flag;
  ~DestroyFlag() { flag = true; }
};

}  // namespace engine
