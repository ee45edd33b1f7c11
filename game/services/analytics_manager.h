#pragma once
// AnalyticsManager: the manager that sends the game's analytics events. Interim: when the client
// is enabled for the platform, its start is queued on the main-thread dispatcher when play begins
// and it stops when play ends; registering for the online service's events and the events
// themselves come with the online services. While it plays it is what the levels reach of the
// services (their analytics events, the online user) and of the story (a paper event completed) and passes the game
// manager's language report on to the online service.

#include <string>
#include <utility>
#include <vector>

#include "game/core/platform_specific_value.h"
#include "game/host/global_managers.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_enum.h"
#include "game/levels/level_online_service.h"
#include "game/story/paper_event_analytics.h"

class AnalyticsManager : public GlobalManagers::Manager,
                         public LevelAnalytics,
                         public LevelOnlineService,
                         public PaperEventAnalytics {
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

  void PushLevelCompleteEvent(LevelEnum level, int playTime) override;
  void PushLoadLevelEvent(LevelEnum level, const std::string& checkpointName, bool firstTime) override;
  void PushReachedCheckpointEvent(LevelEnum level, const std::string& checkpointName, int playTime) override;
  void PushSectionCompletedEvent(LevelEnum level, const std::string& checkpointName, int foldCount, int reverseCount,
                                 int hintUsed, int time, int frameRate) override;
  void PushCompletePaperTimelineEventEvent(const std::string& paperSheet, int playTime, int foldCount) override;
  // Whether the online service's account helper has a signed-in user (asking creates the helper).
  bool IsOnlineUserSignedIn() const override;

  static void DeclareFields(engine::Fields<AnalyticsManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  bool m_ClientStarted = false;
  engine::EventToken m_LanguageReportToken;
};
