/*
 * Checks a holder that ties event handlers to its own lifetime. Handlers are added to an event
 * through Subscriptions, which keeps what it needs to remove them when it is cleared or destroyed.
 * The cases then vary which side goes first: the holder, the event, or the owner the holder was
 * built with. They also cover an event that moves while subscribed and a host pointer that is
 * null.
 */
#include "engine/base/subscriptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace engine {
namespace {

class Owner : public Object {
 public:
  // Marks the object destroyed while its memory stays valid, so the test can raise the event
  // afterwards.
  void Kill() { MarkDestroyed(); }
};

struct Host {
  Event<int> onValue;
};
struct DerivedHost : Host {};

TEST(Subscriptions, HandlersEndWithTheHolder) {
  Event<> event;
  int calls = 0;
  {
    Subscriptions held;
    held.Add(event, [&] { ++calls; });
    held.Add(event, [&] { calls += 10; });
    event.Raise();
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(event.Count(), 2u);
  }
  EXPECT_EQ(event.Count(), 0u);
  event.Raise();
  EXPECT_EQ(calls, 11);
}

TEST(Subscriptions, ClearAndRemoveTakeOnlyWhatTheyName) {
  Event<int> a;
  Event<int> b;
  std::string log;
  Subscriptions held;
  const EventToken first = held.Add(a, [&](int v) { log += "a" + std::to_string(v); });
  held.Add(b, [&](int v) { log += "b" + std::to_string(v); });
  // A handler added to the event directly is not the holder's to remove.
  const EventToken other = a.Add([&](int) { log += "x"; });

  EXPECT_TRUE(held.Remove(first));
  EXPECT_FALSE(held.Remove(first));
  // The token is valid for the event, but the holder did not add it, so it refuses and the handler
  // still logs x below.
  EXPECT_FALSE(held.Remove(other));
  a.Raise(1);
  b.Raise(2);
  EXPECT_EQ(log, "xb2");

  held.Clear();
  EXPECT_TRUE(held.Empty());
  a.Raise(3);
  b.Raise(4);
  EXPECT_EQ(log, "xb2x");
}

TEST(Subscriptions, AnEventDestroyedFirstIsSkipped) {
  Subscriptions held;
  {
    auto event = std::make_unique<Event<>>();
    held.Add(*event, [] {});
    EXPECT_EQ(held.Count(), 1u);
  }
  // Nothing to remove from, and nothing freed is touched (the sanitizer build would see it).
  held.Clear();
  EXPECT_TRUE(held.Empty());
}

TEST(Subscriptions, FollowsAMovedEvent) {
  // The optional lets the moved-from event be destroyed early, proving that the holder now reaches
  // the handler through its new home.
  std::optional<Event<>> from(std::in_place);
  int calls = 0;
  Subscriptions held;
  held.Add(*from, [&] { ++calls; });
  Event<> to(std::move(*from));
  from.reset();
  to.Raise();
  EXPECT_EQ(calls, 1);
  held.Clear();
  EXPECT_EQ(to.Count(), 0u);
}

TEST(Subscriptions, AnOwnersHandlersStopWhenItIsDestroyed) {
  Owner owner;
  Event<> event;
  int calls = 0;
  Subscriptions held(&owner);
  held.Add(event, [&] { ++calls; });
  event.Raise();
  // The handler stays subscribed through held, so it is the owner's state alone that silences the
  // second raise.
  owner.Kill();
  event.Raise();
  EXPECT_EQ(calls, 1);
}

TEST(Subscriptions, AHostMayBeMissing) {
  Subscriptions held;
  Host* none = nullptr;
  EXPECT_FALSE(held.Add(none, &Host::onValue, [](int) {}).IsValid());
  EXPECT_TRUE(held.Empty());

  Host host;
  int seen = 0;
  EXPECT_TRUE(held.Add(&host, &Host::onValue, [&](int v) { seen = v; }).IsValid());
  host.onValue.Raise(7);
  EXPECT_EQ(seen, 7);
  // An empty handler gives an invalid token and adds nothing, so the count stays at the one real
  // subscription.
  EXPECT_FALSE(held.Add(host.onValue, Event<int>::Handler()).IsValid());
  EXPECT_EQ(held.Count(), 1u);

  // An event its host inherits.
  DerivedHost derived;
  held.Add(&derived, &Host::onValue, [&](int v) { seen = v * 2; });
  derived.onValue.Raise(4);
  EXPECT_EQ(seen, 8);
}

}  // namespace
}  // namespace engine
