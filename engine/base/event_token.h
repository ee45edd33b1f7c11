#pragma once
// EventToken: what Event::Add hands back so the same handler can be removed later.

#include <cstdint>

namespace engine {

class EventToken {
 public:
  EventToken() = default;
  // False for a default token (one that never named a handler).
  bool IsValid() const { return m_Id != 0; }
  uint64_t Id() const { return m_Id; }
  friend bool operator==(EventToken a, EventToken b) { return a.m_Id == b.m_Id; }

 private:
  template <class... Args>
  friend class Event;
  explicit EventToken(uint64_t id) : m_Id(id) {}

  // Unique across every event of the run, so a token never removes a handler of another event.
  static uint64_t Next() {
    static uint64_t s_LastId = 0;
    return ++s_LastId;
  }

  uint64_t m_Id = 0;
};

}  // namespace engine
