#pragma once
// Event<Args...>: a multicast list of handlers, run in subscription order. A raise sees the list as
// it stood when the raise began; handlers bound to an owner stop being called once it is destroyed.
// Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/event_token.h"
#include "engine/base/object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  // Moving is for setting up; an event being raised stays where it is.
  Event(Event&& other) noexcept { Take(other); }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Forget();
      m_Entries.clear();
      Take(other);
    }
    return *this;
  }
  ~Event() { Forget(); }

  // An empty handler is refused and gets an invalid token.
  EventToken Add(Handler handler) { return Insert(std::move(handler), nullptr, false); }
  // The handler is skipped once `owner` is destroyed (a null owner binds nothing).
  EventToken Add(Handler handler, const Object* owner) { return Insert(std::move(handler), owner, owner != nullptr); }

  // False when the token names no handler of this event still subscribed (removed twice, cleared...).
  bool Remove(EventToken token) {
    if (!token.IsValid()) return false;
    for (auto& entry : m_Entries) {
      if (entry->id == token.Id() && entry->removedAt == kNever) {
        Retire(*entry);
        CompactIfIdle();
        return true;
      }
    }
    return false;
  }

  void Clear() {
    for (auto& entry : m_Entries)
      if (entry->removedAt == kNever) Retire(*entry);
    CompactIfIdle();
  }

  // What a `Subscriptions` keeps to reach this event later: it follows the event when it is moved
  // and expires when the event is destroyed, so a subscription never outlives its event unseen.
  std::weak_ptr<Event*> Anchor() {
    if (!m_Anchor) m_Anchor = std::make_shared<Event*>(this);
    return m_Anchor;
  }

  // Handlers still subscribed whose owner, if they have one, is alive.
  size_t Count() const {
    return size_t(std::count_if(m_Entries.begin(), m_Entries.end(),
                                [](const auto& e) { return e->removedAt == kNever && e->OwnerAlive(); }));
  }

  // Runs the handlers subscribed when the raise began, including those removed since but not run
  // yet, and none added since. An exception from a handler leaves the remaining ones unrun and
  // propagates out of Raise; the event stays usable.
  void Raise(Args... args) {
    RaiseScope scope(*this);
    const uint64_t seen = m_Version;
    // Entries added during the raise are appended after `end` and left for later raises.
    const size_t end = m_Entries.size();
    for (size_t i = 0; i < end && i < m_Entries.size(); ++i) {
      Entry& entry = *m_Entries[i];
      if (entry.addedAt > seen || entry.removedAt <= seen) continue;
      if (!entry.OwnerAlive()) {
        // A dead owner's handler will never run again: drop it rather than keep checking it.
        if (entry.removedAt == kNever) Retire(entry);
        continue;
      }
      entry.handler(args...);
      if (scope.destroyed) return;  // a handler destroyed the event itself
    }
  }

 private:
  static constexpr uint64_t kNever = UINT64_MAX;
  static constexpr size_t kMaxSpare = 4;

  struct Entry {
    Handler handler;
    Ref<Object> owner;
    bool bound = false;
    uint64_t id = 0;
    uint64_t addedAt = 0;
    uint64_t removedAt = kNever;
    bool OwnerAlive() const { return !bound || owner; }
  };

  // One per raise in progress (nested raises chain), so a handler may destroy the event it is run by.
  struct RaiseScope {
    explicit RaiseScope(Event& e) : event(e), outer(e.m_Raising) { e.m_Raising = this; }
    ~RaiseScope() {
      if (destroyed) return;
      event.m_Raising = outer;
      if (!outer) event.Compact();
    }
    Event& event;
    RaiseScope* outer;
    bool destroyed = false;
  };

  EventToken Insert(Handler handler, const Object* owner, bool bound) {
    if (!handler) return EventToken();
    // A handler added and removed again and again (a fade's per-frame update, say) reuses the
    // entry of one removed before, so a warm frame subscribes without allocating.
    std::unique_ptr<Entry> entry;
    if (m_Spare.empty()) {
      entry = std::make_unique<Entry>();
    } else {
      entry = std::move(m_Spare.back());
      m_Spare.pop_back();
      entry->removedAt = kNever;
    }
    entry->handler = std::move(handler);
    entry->owner = Ref<Object>(const_cast<Object*>(owner));
    entry->bound = bound;
    entry->id = EventToken::Next();
    entry->addedAt = ++m_Version;
    const uint64_t id = entry->id;
    m_Entries.push_back(std::move(entry));
    return EventToken(id);
  }

  void Retire(Entry& entry) {
    entry.removedAt = ++m_Version;
    ++m_Retired;
  }

  // While a raise runs, retired entries stay: the raise may be inside the handler being removed.
  void CompactIfIdle() {
    if (!m_Raising) Compact();
  }

  void Compact() {
    if (m_Retired == 0) return;
    auto kept = m_Entries.begin();
    for (auto& e : m_Entries) {
      if (e->removedAt == kNever) {
        *kept++ = std::move(e);
      } else if (m_Spare.size() < kMaxSpare) {
        // What the handler holds goes now, as it would with the entry.
        e->handler = nullptr;
        e->owner = Ref<Object>();
        m_Spare.push_back(std::move(e));
      }
    }
    m_Entries.erase(kept, m_Entries.end());
    m_Retired = 0;
  }

  void Forget() {
    for (RaiseScope* s = m_Raising; s; s = s->outer) s->destroyed = true;
    m_Raising = nullptr;
  }

  void Take(Event& other) {
    m_Entries = std::move(other.m_Entries);
    other.m_Entries.clear();
    m_Version = other.m_Version;
    m_Retired = std::exchange(other.m_Retired, 0);
    m_Anchor = std::move(other.m_Anchor);
    if (m_Anchor) *m_Anchor = this;
  }

  // Entries live on the heap so a running handler does not move when another is added.
  std::vector<std::unique_ptr<Entry>> m_Entries;
  std::vector<std::unique_ptr<Entry>> m_Spare;  // removed entries kept for reuse
  uint64_t m_Version = 0;
  size_t m_Retired = 0;  // entries marked removed, waiting for compaction
  RaiseScope* m_Raising = nullptr;
  std::shared_ptr<Event*> m_Anchor;  // made on the first Anchor(), see there
};

}  // namespace engine
