#pragma once
// AnalyticsManager: the manager that sends the game's analytics events. Interim: when the client
// is enabled for the platform, its start is queued on the main-thread dispatcher when play begins
// and it stops when play ends; registering for the online service's events and the events
// themselves come with the online services.

#include <string>
#include <utility>
#include <vector>

#include "game/host/global_managers.h"
#include "game/core/platform_specific_value.h"
#include "game/levels/level_enum.h"

class AnalyticsManager : public GlobalManagers::Manager {
  PF_OBJECT(AnalyticsManager, GlobalManagers::Manager)

 public:
  PlatformSpecificValue<bool> enableAnalyticsClient;

  bool clientStarted() const { return m_ClientStarted; }

  // One analytics event: its name and its parameters, in order, as texts.
  struct PushedEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
  };
  // Interim: the events pushed this run, kept in order until the client sends them.
  std::vector<PushedEvent> pushedEvents;

  void PushLevelCompleteEvent(LevelEnum level, int playTime);
  void PushLoadLevelEvent(LevelEnum level, const std::string& checkpointName, bool firstTime);
  void PushReachedCheckpointEvent(LevelEnum level, const std::string& checkpointName, int playTime);
  void PushSectionCompletedEvent(LevelEnum level, const std::string& checkpointName, int foldCount, int reverseCount,
                                 int hintUsed, int time, int frameRate);

  static void DeclareFields(engine::Fields<AnalyticsManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override { m_ClientStarted = false; }

 private:
  bool m_ClientStarted = false;
};
