#pragma once
// AchievementGranter: the scene's way to the achievement hooks of the analytics manager; its
// operations are wired to events of the authored scenes. ServicesInitializer: starts the online
// services once when it wakes, in the "Production" environment; a failure is only logged.

#include <optional>
#include <string>

#include "engine/scene/component.h"

class AchievementGranter : public engine::Component {
  PF_OBJECT(AchievementGranter, engine::Component)

 public:
  void UnlockAchievement(const std::string& achievementName);
  // Advances the target achievement set earlier (the name given is not used), as
  // ProgressTargetAchievement does.
  void ProgressAchievementByOne(const std::string& achievementName);
  void SetTargetAchievement(const std::string& achievementName) { m_TargetAchievement = achievementName; }
  void ProgressTargetAchievement(int count);

 private:
  std::optional<std::string> m_TargetAchievement;
};

class ServicesInitializer : public engine::Component {
  PF_OBJECT(ServicesInitializer, engine::Component)

 public:
  static constexpr const char* kEnvironmentName = "Production";
  // Whether the online services were started (once for the run) and in which environment.
  static bool initialized() { return s_Initialized; }
  static const std::string& environmentName() { return s_Environment; }

 protected:
  void Awake() override;

 private:
  static inline bool s_Initialized = false;
  static inline std::string s_Environment;
  friend struct TestAccess;
};
