#include "engine/base/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Three handlers A, B, C subscribed in that order; A does something to the list during the first raise.
struct Subscribed {
  Event<> event;
  std::string log;
  EventToken a, b, c;
};

struct SnapshotCase {
  const char* name;
  std::function<void(Subscribed&)> duringFirstRaise;
  const char* firstRaise;
  const char* secondRaise;
};

TEST(Event, RaiseRunsTheListAsItStoodWhenItBegan) {
  const SnapshotCase cases[] = {
      {"untouched", [](Subscribed&) {}, "ABC", "ABC"},
      {"A removes itself", [](Subscribed& s) { s.event.Remove(s.a); }, "ABC", "BC"},
      // C is removed before its turn: it still runs in this raise, not in the next.
      {"A removes C", [](Subscribed& s) { s.event.Remove(s.c); }, "ABC", "AB"},
      {"A adds D", [](Subscribed& s) { s.event.Add([&s] { s.log += "D"; }); }, "ABC", "ABCD"},
      {"A clears", [](Subscribed& s) { s.event.Clear(); }, "ABC", ""},
      {"A removes B, adds D",
       [](Subscribed& s) {
         s.event.Remove(s.b);
         s.event.Add([&s] { s.log += "D"; });
       },
       "ABC", "ACD"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Subscribed s;
    bool first = true;
    s.a = s.event.Add([&] {
      s.log += "A";
      if (first) row.duringFirstRaise(s);
      first = false;
    });
    s.b = s.event.Add([&] { s.log += "B"; });
    s.c = s.event.Add([&] { s.log += "C"; });
    s.event.Raise();
    EXPECT_EQ(s.log, row.firstRaise);
    s.log.clear();
    s.event.Raise();
    EXPECT_EQ(s.log, row.secondRaise);
    EXPECT_EQ(s.event.Count(), std::string(row.secondRaise).size());
  }
}

TEST(Event, NestedRaiseSeesChangesMadeBeforeItBegan) {
  Event<int> event;
  std::string log;
  EventToken b;
  event.Add([&](int depth) {
    log += "A" + std::to_string(depth) + " ";
    if (depth > 0) return;
    event.Remove(b);
    event.Add([&](int d) { log += "D" + std::to_string(d) + " "; });
    event.Raise(1);
  });
  b = event.Add([&](int depth) { log += "B" + std::to_string(depth) + " "; });
  event.Add([&](int depth) { log += "C" + std::to_string(depth) + " "; });

  event.Raise(0);
  // The inner raise began after B left and D came; the outer one still runs B and never D.
  EXPECT_EQ(log, "A0 A1 C1 D1 B0 C0 ");
  log.clear();
  event.Raise(5);
  EXPECT_EQ(log, "A5 C5 D5 ");
}

TEST(Event, RemoveByTokenIsSafeToRepeat) {
  Event<> event, other;
  int calls = 0;
  const EventToken first = event.Add([&] { ++calls; });
  const EventToken second = event.Add([&] { ++calls; });
  const EventToken foreign = other.Add([] {});

  EXPECT_FALSE(event.Remove(EventToken()));
  EXPECT_FALSE(event.Remove(foreign));  // tokens never name another event's handlers
  EXPECT_TRUE(event.Remove(first));
  EXPECT_FALSE(event.Remove(first));
  event.Raise();
  EXPECT_EQ(calls, 1);

  event.Clear();
  EXPECT_FALSE(event.Remove(second));
  EXPECT_EQ(event.Count(), 0u);
  EXPECT_EQ(other.Count(), 1u);
  EXPECT_FALSE(event.Add(nullptr).IsValid());
  EXPECT_EQ(event.Count(), 0u);
}

// A handler added and removed over and over (as a fade subscribes each time it starts) reuses the
// entries of removed ones: what a removed handler captured is still let go at once, an old token
// never removes its successor, and the order of the list holds.
TEST(Event, HandlersAddedAgainAfterRemovalKeepOrderAndOldTokensAndReleaseWhatTheyHeld) {
  Event<> event;
  std::string log;
  event.Add([&] { log += 'A'; });
  for (int i = 0; i < 10; ++i) {
    auto held = std::make_shared<int>(i);
    std::weak_ptr<int> watch = held;
    const EventToken token = event.Add([&log, held = std::move(held)] { log += char('0' + *held); });
    event.Raise();
    EXPECT_TRUE(event.Remove(token));
    EXPECT_TRUE(watch.expired()) << "a removed handler's captures are destroyed when it is removed";
    EXPECT_FALSE(event.Remove(token));
  }
  const EventToken later = event.Add([&] { log += 'Z'; });
  event.Raise();
  EXPECT_EQ(log, "A0A1A2A3A4A5A6A7A8A9AZ");
  EXPECT_TRUE(event.Remove(later));
  EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, HandlersOfDestroyedOwnersAreSkipped) {
  Event<> event;
  std::string log;
  auto early = std::make_unique<Object>();
  auto late = std::make_unique<Object>();

  event.Add(
      [&] {
        log += "A";
        late.reset();  // destroyed mid-raise, before its handler's turn
      },
      early.get());
  event.Add([&] { log += "B"; });
  event.Add([&] { log += "C"; }, late.get());
  event.Add([&] { log += "X"; }, nullptr);  // a null owner binds nothing
  EXPECT_EQ(event.Count(), 4u);

  event.Raise();
  EXPECT_EQ(log, "ABX");
  EXPECT_EQ(event.Count(), 3u);

  early.reset();
  log.clear();
  event.Raise();
  EXPECT_EQ(log, "BX");
  EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, ThrowingHandlerPropagatesAndLeavesTheEventUsable) {
  Event<> event;
  std::string log;
  bool fail = true;
  EventToken a;
  a = event.Add([&] {
    log += "A";
    event.Remove(a);
  });
  event.Add([&] {
    log += "B";
    if (fail) throw std::runtime_error("boom");
  });
  event.Add([&] { log += "C"; });

  EXPECT_THROW(event.Raise(), std::runtime_error);
  EXPECT_EQ(log, "AB");
  EXPECT_EQ(event.Count(), 2u);

  fail = false;
  log.clear();
  event.Raise();
  EXPECT_EQ(log, "BC");
  // Removal outside any raise takes effect at once again.
  event.Clear();
  event.Raise();
  EXPECT_EQ(log, "BC");
}

TEST(Event, ThrowFromNestedRaiseUnwindsBothLevels) {
  Event<int> event;
  std::string log;
  event.Add([&](int depth) {
    log += "A" + std::to_string(depth);
    if (depth == 0) event.Raise(1);
  });
  event.Add([&](int depth) {
    log += "B" + std::to_string(depth);
    if (depth == 1) throw std::runtime_error("inner");
  });
  EXPECT_THROW(event.Raise(0), std::runtime_error);
  EXPECT_EQ(log, "A0A1B1");
  log.clear();
  event.Raise(2);
  EXPECT_EQ(log, "A2B2");
}

TEST(Event, HandlerMayDestroyTheEventRaisingIt) {
  auto event = std::make_unique<Event<>>();
  std::string log;
  event->Add([&] {
    log += "A";
    event.reset();
  });
  event->Add([&] { log += "B"; });
  event->Raise();
  EXPECT_EQ(log, "A");
}

TEST(Event, PassesArgumentsByReference) {
  Event<int&, const std::string&> event;
  event.Add([](int& n, const std::string& s) { n += int(s.size()); });
  event.Add([](int& n, const std::string&) { n *= 2; });
  int n = 1;
  event.Raise(n, "abc");
  EXPECT_EQ(n, 8);  // (1 + 3) * 2
}

}  // namespace
}  // namespace engine
