#pragma once
// The analytics manager's recorded events as names and text parameters, for comparing in tests.

#include <string>
#include <utility>
#include <vector>

#include "game/services/analytics_manager.h"

struct PushedEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;
};

// The events recorded from index `from` on.
inline std::vector<PushedEvent> PushedEvents(const AnalyticsManager& analytics, size_t from = 0) {
  std::vector<PushedEvent> out;
  const auto& events = analytics.gameEvents();
  for (size_t i = from; i < events.size(); ++i) {
    PushedEvent& e = out.emplace_back();
    e.name = events[i].eventName();
    for (const GameEventParameter& p : events[i].parameters()) e.parameters.emplace_back(p.key, p.stringValue);
  }
  return out;
}
