#include "game/services/achievement_granter.h"

#include "engine/base/log.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/services/analytics_manager.h"

PF_REGISTER_TYPE(AchievementGranter, "Project.AchievementGranter", engine::Component)
PF_REGISTER_TYPE(ServicesInitializer, "Project.ServicesInitializer", engine::Component)

void AchievementGranter::UnlockAchievement(const std::string& achievementName) {
  if (AnalyticsManager* analytics = GlobalManagers::WhilePlaying<AnalyticsManager>())
    analytics->GrantAchievement(achievementName);
}

void AchievementGranter::ProgressAchievementByOne(const std::string&) { ProgressTargetAchievement(1); }

void AchievementGranter::ProgressTargetAchievement(int count) {
  if (!m_TargetAchievement) return;
  if (AnalyticsManager* analytics = GlobalManagers::WhilePlaying<AnalyticsManager>())
    analytics->ProgressAchievement(*m_TargetAchievement, count);
}

void ServicesInitializer::Awake() {
  if (s_Initialized) return;
  // Our online services need no start of their own beyond the SDK provider: the environment is
  // noted for the log and for whoever asks.
  s_Initialized = true;
  s_Environment = kEnvironmentName;
  engine::Log::Info("Online services initialised, environment {0}", kEnvironmentName);
}
