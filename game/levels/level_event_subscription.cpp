/*
 * Ties one handler to a level manager event, chosen by pointer to member, and keeps the token that
 * removes it; subscribing again replaces the earlier handler.
 */
#include "game/levels/level_event_subscription.h"

#include "game/levels/level_manager.h"

void LevelEventSubscription::Subscribe(std::function<void()> handler, const engine::Object* owner) {
  Unsubscribe();
  LevelManager* levels = GlobalManagers::isPlaying() ? GlobalManagers::levelManager() : nullptr;
  if (levels) m_Token = (levels->*m_Event).Add(std::move(handler), owner);
}

void LevelEventSubscription::Unsubscribe() {
  if (!m_Token.IsValid()) return;
  if (LevelManager* levels = GlobalManagers::isPlaying() ? GlobalManagers::levelManager() : nullptr)
    (levels->*m_Event).Remove(m_Token);
  // Cleared even when the removal was skipped, so a later call returns at once.
  m_Token = {};
}
