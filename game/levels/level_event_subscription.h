#pragma once
// LevelEventSubscription: one handler of a scene component on one of the level manager's events,
// added when the component is enabled and removed when it is disabled. The removal is skipped once
// play has ended, when the managers may no longer be touched.

#include <functional>

#include "engine/base/event.h"
#include "engine/base/event_token.h"

class LevelManager;

class LevelEventSubscription {
 public:
  explicit LevelEventSubscription(engine::Event<> LevelManager::*event) : m_Event(event) {}

  // The handler is skipped once `owner` is destroyed. Nothing without a playing level manager.
  void Subscribe(std::function<void()> handler, const engine::Object* owner);
  void Unsubscribe();

 private:
  engine::Event<> LevelManager::*m_Event;
  engine::EventToken m_Token;
};
