// The main-thread dispatcher: when queued work runs relative to the host's frame steps, its
// order, work queued from inside a drain, and work handed over from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/async/wait.h"
#include "game/host/global_managers.h"
#include "game/host/main_thread_dispatcher.h"
#include "tests/support/manager_host_fixture.h"

namespace {

// Queues small lambdas that append to one shared list, steps the host with Frame(), and compares
// the list to learn what ran and in which order. The fixture starts the driver but leaves the host
// uncreated, so each test calls GlobalManagers::CreateInstance() itself and the first one can
// queue work ahead of it. The lambdas capture by reference, so a test has to step the frame that
// runs them before its own locals go out of scope.
class MainThreadDispatcherTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    WriteManagers();
    StartDriver();
  }
  // Filled from inside the queued actions, which run during Frame() on the test's thread, so it
  // needs no lock even where a worker did the queuing.
  std::vector<std::string> ran;
};

TEST_F(MainThreadDispatcherTest, WorkQueuedBeforeTheHostRunsAtItsFirstFrameStep) {
  MainThreadDispatcher::Enqueue([&] { ran.push_back("before host"); });
  Frame();
  EXPECT_TRUE(ran.empty()) << "nothing drains before the host exists";
  GlobalManagers::CreateInstance();
  EXPECT_TRUE(ran.empty()) << "creating the host drains nothing";
  MainThreadDispatcher::Enqueue([&] { ran.push_back("after host"); });
  // One step has to deliver both entries, which shows that work queued without a host is kept and
  // stays ahead of later work.
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"before host", "after host"}));
}

TEST_F(MainThreadDispatcherTest, BeginPlayWorkRunsAtTheFirstFrameStepBeforeTheManagers) {
  GlobalManagers::CreateInstance();
  InputManager* input = GlobalManagers::inputManager();
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(input->isSetUp()) << "queued by its begin-play hook, not run yet";
  Frame();
  EXPECT_TRUE(input->isSetUp());
}

TEST_F(MainThreadDispatcherTest, QueuedWorkRunsInOrderAndWorkQueuedByItJoinsTheSameDrain) {
  GlobalManagers::CreateInstance();
  MainThreadDispatcher::Enqueue([&] {
    ran.push_back("first");
    // When this runs, "second" is already waiting, so the new entry lands behind it: first,
    // second, queued by first.
    MainThreadDispatcher::Enqueue([&] { ran.push_back("queued by first"); });
  });
  MainThreadDispatcher::Enqueue([&] { ran.push_back("second"); });
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first"}));
  Frame();
  EXPECT_EQ(ran.size(), 3u) << "each action runs once";
  EXPECT_EQ(MainThreadDispatcher::queuedCount(), 0u);
}

TEST_F(MainThreadDispatcherTest, FailingActionEndsAloneAndTheDrainGoesOn) {
  GlobalManagers::CreateInstance();
  MainThreadDispatcher::Enqueue([&] {
    ran.push_back("failing");
    // Thrown after the push, so the list still records that the action began.
    throw std::runtime_error("queued work failed");
  });
  MainThreadDispatcher::Enqueue([&] { ran.push_back("next"); });
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"failing", "next"}));
  EXPECT_TRUE(log.Contains("queued work failed", engine::LogLevel::Error));
  EXPECT_EQ(Trace({"Unhandled error in Project.GlobalManagers"}).size(), 0u)
      << "the host's frame step was not cut short";
}

TEST_F(MainThreadDispatcherTest, QueuedRoutineStartsAtTheDrainAndGoesOnOverFrames) {
  GlobalManagers::CreateInstance();
  // The lambda is called at once and the routine it returns is what gets queued. The list comes in
  // as a parameter because a coroutine keeps its parameters in its own frame, while captures would
  // live in the temporary closure, which is gone by the time the routine resumes.
  MainThreadDispatcher::Enqueue([](std::vector<std::string>& out) -> engine::Routine {
    out.push_back("step 1");
    co_await engine::WaitForSeconds{0.5f};
    out.push_back("step 2");
  }(ran));
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"step 1"}));
  Frame(2);  // 0.25 s a frame: half a second after the drain
  EXPECT_EQ(ran, (std::vector<std::string>{"step 1", "step 2"}));
}

TEST_F(MainThreadDispatcherTest, WorkFromOtherThreadsRunsOnTheMainThreadInEachThreadsOrder) {
  GlobalManagers::CreateInstance();
  const std::thread::id mainThread = std::this_thread::get_id();
  constexpr int kThreads = 4, kEach = 50;
  std::mutex m;
  std::vector<std::pair<int, int>> order;
  // Atomic so that the count would hold even if actions did run on several threads at once, the
  // very case it is there to detect.
  std::atomic<int> offMainThread{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        MainThreadDispatcher::Enqueue([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMainThread;
          std::lock_guard lock(m);
          order.emplace_back(t, i);
        });
    });
  // Joining first puts all 4 * 50 = 200 actions in the queue before the single Frame() that has to
  // run them.
  for (auto& w : workers) w.join();
  Frame();
  ASSERT_EQ(order.size(), size_t(kThreads * kEach));
  EXPECT_EQ(offMainThread.load(), 0);
  // Holds the index expected next from each thread. Threads may interleave freely: (0,0), (1,0),
  // (0,1) passes, but (0,1) ahead of (0,0) fails.
  std::vector<int> next(kThreads, 0);
  for (auto [t, i] : order) EXPECT_EQ(i, next[t]++) << "thread " << t;
}

TEST_F(MainThreadDispatcherTest, WorkQueuedByAnotherThreadDuringADrainWaitsForTheNextOne) {
  GlobalManagers::CreateInstance();
  std::thread worker;
  std::atomic<bool> workerStarted{false};
  MainThreadDispatcher::Enqueue([&] {
    ran.push_back("main");
    worker = std::thread([&] {
      // Raised before the Enqueue call, not after it: the action waits for this flag inside the
      // drain, and waiting for the queuing itself would hang, since that can't finish until the
      // drain ends.
      workerStarted = true;
      MainThreadDispatcher::Enqueue([&] { ran.push_back("from worker"); });
    });
    while (!workerStarted) std::this_thread::yield();
  });
  Frame();
  worker.join();  // the worker's queuing could only finish once the drain had let go
  EXPECT_EQ(ran, (std::vector<std::string>{"main"}));
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"main", "from worker"}));
}

}  // namespace
