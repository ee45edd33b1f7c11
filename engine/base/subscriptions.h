#pragma once
// Subscriptions: the one way a component (or anything else) holds its handlers on other objects'
// events. Each handler added through it is removed from its event by `Clear()` or, at the latest,
// when the holder is destroyed, so nobody keeps event tokens by hand. An event destroyed first (a
// manager gone at the end of play) is skipped: its handlers went with it.
//
//   class Door : public Component {
//     void OnEnable() override { m_Subscriptions.Add(map->onMapChanged, [this] { Refresh(); }); }
//     void OnDisable() override { m_Subscriptions.Clear(); }
//     engine::Subscriptions m_Subscriptions{this};
//   };
//
// Given an owner, every handler is also bound to it (Event::Add with an owner): it stops running
// the moment the owner is destroyed, even before the holder's own destructor removes it.
// Main thread only, like the events.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/event_token.h"
#include "engine/base/object.h"

namespace engine {

class Subscriptions {
 public:
  Subscriptions() = default;
  explicit Subscriptions(const Object* owner) : m_Owner(owner) {}
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() { Clear(); }

  // Adds `handler` to `event`; the token lets one handler be removed alone (Remove). An empty
  // handler is refused, as by the event, and gets an invalid token.
  template <class... Args, class Handler>
  EventToken Add(Event<Args...>& event, Handler&& handler) {
    const EventToken token =
        m_Owner ? event.Add(std::forward<Handler>(handler), m_Owner) : event.Add(std::forward<Handler>(handler));
    if (token.IsValid()) m_Held.push_back(Held{event.Anchor(), &RemoveFrom<Args...>, token});
    return token;
  }

  // The same on an event of `host` (a manager, say), doing nothing when the host is null: the
  // usual shape of "hear the map while there is one". The event may be declared in a base of the
  // host's class (`&Button::onClick` is a `Selectable`'s).
  template <class Host, class Declarer, class... Args, class Handler>
  requires std::is_base_of_v<Declarer, Host> EventToken Add(Host* host, Event<Args...> Declarer::*event,
                                                            Handler&& handler) {
    if (!host) return EventToken();
    return Add(host->*event, std::forward<Handler>(handler));
  }

  // Removes the one handler `token` names; false when this holder does not hold it.
  bool Remove(EventToken token) {
    for (size_t i = 0; i < m_Held.size(); ++i) {
      if (m_Held[i].token == token) {
        Held held = std::move(m_Held[i]);
        m_Held.erase(m_Held.begin() + std::ptrdiff_t(i));
        held.Release();
        return true;
      }
    }
    return false;
  }

  // Removes every handler held. The list keeps its room, so subscribing again allocates nothing.
  void Clear() {
    // A handler removed here may run code that subscribes again through this holder: take the
    // list first.
    while (!m_Held.empty()) {
      Held held = std::move(m_Held.back());
      m_Held.pop_back();
      held.Release();
    }
  }

  bool Empty() const { return m_Held.empty(); }
  size_t Count() const { return m_Held.size(); }

 private:
  struct Held {
    std::weak_ptr<void> event;  // the event's anchor: holds an Event<Args...>*
    void (*remove)(void* anchor, EventToken token);
    EventToken token;

    void Release() {
      if (const std::shared_ptr<void> anchor = event.lock()) remove(anchor.get(), token);
    }
  };

  template <class... Args>
  static void RemoveFrom(void* anchor, EventToken token) {
    (*static_cast<Event<Args...>**>(anchor))->Remove(token);
  }

  const Object* m_Owner = nullptr;
  std::vector<Held> m_Held;
};

}  // namespace engine
