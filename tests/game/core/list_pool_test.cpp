// List pools: fresh and reused lists, last-in-first-out order, kept capacity, lists of lists,
// caller faults that must not corrupt a pool, and use from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/math/vector2.h"
#include "game/core/list_pool.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Vector2;

namespace {

// Each test uses its own element type, so it starts from a pool that was never used.
struct FreshA {
  int v;
};
struct OrderB {
  int v;
};
struct NullC {
  int v;
};
struct NestedD {
  int v;
};
struct ThreadsE {
  int v;
};
struct FaultsF {
  int v;
};

TEST(ListPool, GetOnAnUnusedPoolMakesNewLists) {
  auto a = ListPool<FreshA>::Get();
  auto b = ListPool<FreshA>::Get();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(a->empty());
  EXPECT_EQ(ListPool<FreshA>::PooledCount(), 0u);
  ListPool<FreshA>::Release(a);
  ListPool<FreshA>::Release(b);
}

TEST(ListPool, ReleasedListsComeBackLastInFirstOutEmptyWithTheirCapacity) {
  auto a = ListPool<OrderB>::Get();
  auto b = ListPool<OrderB>::Get();
  for (int i = 0; i < 100; ++i) a->push_back({i});
  const size_t capacity = a->capacity();
  const auto* listA = a.get();
  const auto* listB = b.get();

  ListPool<OrderB>::Release(a);
  EXPECT_EQ(a, nullptr);
  ListPool<OrderB>::Release(b);
  EXPECT_EQ(ListPool<OrderB>::PooledCount(), 2u);

  auto first = ListPool<OrderB>::Get();
  auto second = ListPool<OrderB>::Get();
  EXPECT_EQ(first.get(), listB);
  EXPECT_EQ(second.get(), listA);
  EXPECT_TRUE(second->empty());
  EXPECT_EQ(second->capacity(), capacity);
  EXPECT_EQ(ListPool<OrderB>::PooledCount(), 0u);
  ListPool<OrderB>::Release(first);
  ListPool<OrderB>::Release(second);
}

TEST(ListPool, FaultyReleasesAreReportedAndLeaveThePoolSound) {
  LogCapture log;
  ListPool<FaultsF>::List never;
  ListPool<FaultsF>::Release(never);  // a null list
  EXPECT_EQ(never, nullptr);

  auto list = ListPool<FaultsF>::Get();
  ListPool<FaultsF>::Release(list);
  ListPool<FaultsF>::Release(list);  // the same variable a second time
  EXPECT_EQ(ListPool<FaultsF>::PooledCount(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);

  // The one pooled list is handed out once, then the pool makes new ones.
  auto x = ListPool<FaultsF>::Get();
  auto y = ListPool<FaultsF>::Get();
  EXPECT_NE(x.get(), y.get());
  ListPool<FaultsF>::Release(x);
  ListPool<FaultsF>::Release(y);
}

TEST(ListPool, ReleaseListOfNothing) {
  LogCapture log;
  std::vector<ListPool<NullC>::List> empty;
  ListPool<NullC>::ReleaseList(empty);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  ListPool<NullC>::ReleaseList(nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);

  // A null entry is skipped; the other inner lists are still pooled.
  std::vector<ListPool<NullC>::List> withHole;
  withHole.push_back(ListPool<NullC>::Get());
  withHole.push_back(nullptr);
  withHole.push_back(ListPool<NullC>::Get());
  ListPool<NullC>::ReleaseList(withHole);
  EXPECT_TRUE(withHole.empty());
  EXPECT_EQ(ListPool<NullC>::PooledCount(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(ListPool, ListsOfListsPoolInTwoLayers) {
  using Inner = ListPool<NestedD>;
  using Outer = ListPool<Inner::List>;
  auto outer = Outer::Get();
  for (int i = 0; i < 3; ++i) {
    auto inner = Inner::Get();
    inner->push_back({i});
    outer->push_back(std::move(inner));
  }
  std::vector<const std::vector<NestedD>*> inners;
  for (auto& l : *outer) inners.push_back(l.get());

  Inner::ReleaseList(*outer);
  EXPECT_TRUE(outer->empty());  // still the caller's
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(Inner::PooledCount(), 3u);
  Outer::Release(outer);
  EXPECT_EQ(Outer::PooledCount(), 1u);

  // The inner lists come back emptied, last one first.
  for (int i = 2; i >= 0; --i) {
    auto l = Inner::Get();
    EXPECT_EQ(l.get(), inners[size_t(i)]);
    EXPECT_TRUE(l->empty());
    Inner::Release(l);  // back on top: the next Get takes this one again
    auto again = Inner::Get();
    EXPECT_EQ(again.get(), inners[size_t(i)]);
    again.reset();  // dropped, not pooled: the pool is free to lose lists
  }
}

TEST(ListPool, ManyThreadsAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<int> dirty{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &dirty] {
      for (int r = 0; r < kRounds; ++r) {
        auto list = ListPool<ThreadsE>::Get();
        if (!list->empty()) ++dirty;  // someone else's contents: a list handed out twice
        for (int i = 0; i < 8; ++i) list->push_back({t});
        for (const auto& e : *list)
          if (e.v != t) ++dirty;
        ListPool<ThreadsE>::Release(list);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(dirty.load(), 0);
  EXPECT_LE(ListPool<ThreadsE>::PooledCount(), size_t(kThreads));
  EXPECT_GE(ListPool<ThreadsE>::PooledCount(), 1u);
}

TEST(ListPool, VectorPoolReusesStorageWithoutAllocating) {
  auto warm = ListPool<Vector2>::Get();
  warm->reserve(16);
  ListPool<Vector2>::Release(warm);
  auto list = ListPool<Vector2>::Get();
  EXPECT_GE(list->capacity(), 16u);
  ListPool<Vector2>::Release(list);
}

}  // namespace
