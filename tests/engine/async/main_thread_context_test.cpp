/*
 * Puts the queue that carries actions to the main thread through its cases: which actions one
 * Drain takes, an action that throws, posts from several threads at once, and a Drain from the
 * wrong thread. The fixture binds the test's own thread as the main one and empties the queue
 * before each test, so the counts that Drain returns belong to that test alone.
 */
#include "engine/async/main_thread_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/async/async_fixture.h"

namespace engine {
namespace {

using MainThreadContextTest = AsyncTest;

TEST_F(MainThreadContextTest, DrainRunsWhatWasQueuedBeforeItBegan) {
  MainThreadContext& context = MainThreadContext::Get();
  std::string log;
  context.Post([&] {
    log += "a";
    context.Post([&] { log += "c"; });
  });
  context.Post([&] { log += "b"; });
  // The action that appends "c" is posted while this drain is under way, so it is neither run nor
  // counted until the next call.
  EXPECT_EQ(context.Drain(), 2u);
  EXPECT_EQ(log, "ab");
  EXPECT_EQ(context.Drain(), 1u);
  EXPECT_EQ(log, "abc");
  EXPECT_EQ(context.Drain(), 0u);
}

TEST_F(MainThreadContextTest, ThrowingActionIsLoggedAndTheOthersRun) {
  MainThreadContext& context = MainThreadContext::Get();
  int ran = 0;
  context.Post([&] { ++ran; });
  context.Post([] { throw std::runtime_error("lost device"); });
  context.Post([&] { ++ran; });
  // The count is of actions taken from the queue: the one that threw is included, though ran
  // reaches only 2.
  EXPECT_EQ(context.Drain(), 3u);
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(log.Contains("Unhandled error in main-thread action: lost device", LogLevel::Error));
}

TEST_F(MainThreadContextTest, ActionsPostedFromManyThreadsAllRunOnceOnTheMainThread) {
  MainThreadContext& context = MainThreadContext::Get();
  constexpr int kThreads = 8, kPosts = 200;
  std::atomic<int> ran{0}, offMain{0}, finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      if (context.IsMainThread()) ++offMain;
      for (int i = 0; i < kPosts; ++i)
        context.Post([&] {
          if (!context.IsMainThread()) ++offMain;
          ++ran;
        });
      ++finished;
    });
  }
  // Drains while the threads post: each action runs exactly once, in one drain or another.
  while (finished.load() < kThreads) context.Drain();
  for (auto& th : threads) th.join();
  // Picks up what was posted after the loop's last Drain had begun. With the threads joined
  // nothing more can arrive, so the total must be 8 * 200 = 1600.
  context.Drain();
  EXPECT_EQ(ran.load(), kThreads * kPosts);
  EXPECT_EQ(offMain.load(), 0);
}

TEST_F(MainThreadContextTest, DrainOffTheMainThreadRunsNothing) {
  MainThreadContext& context = MainThreadContext::Get();
  bool ran = false;
  context.Post([&] { ran = true; });
  size_t drained = 99;
  std::thread other([&] { drained = context.Drain(); });
  other.join();
  EXPECT_EQ(drained, 0u);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log.Contains("MainThreadContext::Drain called off the main thread; nothing run", LogLevel::Error));
  context.Drain();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace engine
