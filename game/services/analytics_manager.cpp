#include "game/services/analytics_manager.h"

#include "engine/base/format.h"
#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/services/ostrel_helper.h"

PF_REGISTER_TYPE(AnalyticsManager, "Project.AnalyticsManager", GlobalManagers::Manager)

void AnalyticsManager::DeclareFields(engine::Fields<AnalyticsManager>& f) {
  f.Add("enableAnalyticsClient", &AnalyticsManager::enableAnalyticsClient);
}

void AnalyticsManager::OnBeginPlay() {
  LevelAnalytics::Bind(this);
  LevelOnlineService::Bind(this);
  PaperEventAnalytics::Bind(this);
  if (GameManager* game = GlobalManagers::gameManager())
    m_LanguageReportToken = game->onLanguageReport.Add([] { OstrelHelper::ReportLanguageChange(); }, this);
  if (!enableAnalyticsClient) return;
  engine::Ref<AnalyticsManager> self(this);
  MainThreadDispatcher::Enqueue([self] {
    if (self && self->isPlaying()) self->m_ClientStarted = true;
  });
}

void AnalyticsManager::OnEndPlay() {
  LevelAnalytics::Unbind(this);
  LevelOnlineService::Unbind(this);
  PaperEventAnalytics::Unbind(this);
  // The game manager ends before this one; its event is still there.
  if (GameManager* game = GlobalManagers::gameManager()) game->onLanguageReport.Remove(m_LanguageReportToken);
  m_LanguageReportToken = {};
  m_ClientStarted = false;
}

bool AnalyticsManager::IsOnlineUserSignedIn() const {
  OstrelHelper* helper = OstrelHelper::Instance();
  return helper && helper->IsOstrelUserLoggedIn();
}

namespace {

std::string LevelName(LevelEnum level) { return ToString(level); }
std::string Text(int value) { return engine::Format("{0}", value); }

}  // namespace

void AnalyticsManager::PushLevelCompleteEvent(LevelEnum level, int playTime) {
  pushedEvents.push_back({"levelComplete", {{"levelName", LevelName(level)}, {"playTime", Text(playTime)}}});
}

void AnalyticsManager::PushLoadLevelEvent(LevelEnum level, const std::string& checkpointName, bool firstTime) {
  pushedEvents.push_back({"loadLevel",
                          {{"levelName", LevelName(level)},
                           {"checkpointName", checkpointName},
                           {"firstTime", firstTime ? "true" : "false"}}});
}

void AnalyticsManager::PushReachedCheckpointEvent(LevelEnum level, const std::string& checkpointName, int playTime) {
  pushedEvents.push_back(
      {"reachedCheckpoint",
       {{"levelName", LevelName(level)}, {"checkpointName", checkpointName}, {"playTime", Text(playTime)}}});
}

void AnalyticsManager::PushSectionCompletedEvent(LevelEnum level, const std::string& checkpointName, int foldCount,
                                                 int reverseCount, int hintUsed, int time, int frameRate) {
  pushedEvents.push_back({"sectionCompleted",
                          {{"levelName", LevelName(level)},
                           {"checkpointName", checkpointName},
                           {"foldCount", Text(foldCount)},
                           {"reverseCount", Text(reverseCount)},
                           {"hintUsed", Text(hintUsed)},
                           {"timeInCheckpoint", Text(time)},
                           {"averageFrameRate", Text(frameRate)}}});
}

void AnalyticsManager::PushCompletePaperTimelineEventEvent(const std::string& paperSheet, int playTime, int foldCount) {
  pushedEvents.push_back(
      {"paperTimelineEvent",
       {{"paperEventName", paperSheet}, {"playTime", Text(playTime)}, {"foldCount", Text(foldCount)}}});
}
