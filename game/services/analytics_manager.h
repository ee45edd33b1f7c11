#pragma once
// AnalyticsManager: turns the game's milestones into analytics events. Each Push...Event builds a
// GameEvent (a fixed name and typed parameters in a fixed order), keeps it in `gameEvents` and
// hands it to the analytics client when the client is enabled for the platform and started. It is
// begun first and ended last of the managers: at begin play it registers as the receiver of the
// Ostrel SDK's events (the account helper takes over once the SDK is ready) and queues the
// client's start with the best user id it has then. While it plays it is what the levels reach of
// the services (their analytics events, the online user), of the story (a paper event
// completed) and of the menus (the settings the player changed), and it passes the game manager's language report on to
// the online service.
//
// Consent: our client keeps events on the device and answers that no consent under the personal
// information protection law is needed; were it needed, both consents would be granted without
// asking the player, which is how the client is set up to start.
//
// The achievement operations only log: no achievement service is called.

#include <deque>
#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "game/core/platform_specific_value.h"
#include "game/host/global_managers.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_enum.h"
#include "game/levels/level_online_service.h"
#include "game/services/analytics_client.h"
#include "game/services/game_event.h"
#include "game/services/sdk/sdk_events.h"
#include "game/story/paper_event_analytics.h"
#include "game/story/tutorial_analytics.h"
#include "game/ui/settings_analytics.h"

class AnalyticsManager : public GlobalManagers::Manager,
                         public LevelAnalytics,
                         public LevelOnlineService,
                         public PaperEventAnalytics,
                         public TutorialAnalytics,
                         public SettingsAnalytics,
                         public Event::OstrelEventReceiver {
  PF_OBJECT(AnalyticsManager, GlobalManagers::Manager)

 public:
  // The events kept for the run: the oldest go once there are more.
  static constexpr size_t kMaxInstanceEvents = 1024;

  bool enableAnalyticsClient() const { return m_EnableAnalyticsClient; }
  bool clientStarted() const { return m_Client.started(); }
  const AnalyticsClient& client() const { return m_Client; }
  const std::deque<GameEvent>& gameEvents() const { return m_InstanceEvents; }

  // --- the game's events ------------------------------------------------------------------------
  void PushTutorialCompleteEvent(LevelEnum level, const std::string& tutorialName) override;
  void PushLoadLevelEvent(LevelEnum level, const std::string& checkpointName, bool firstTime) override;
  void PushSectionCompletedEvent(LevelEnum level, const std::string& checkpointName, int foldCount, int reverseCount,
                                 int hintUsed, int timeInCheckpoint, int averageFrameRate) override;
  void PushReachedCheckpointEvent(LevelEnum level, const std::string& checkpointName, int playTime) override;
  void PushBacktrackingEvent(LevelEnum level, const std::string& checkpointName, const std::string& prevCheckpointName,
                             int playTime) override;
  void PushLevelCompleteEvent(LevelEnum level, int playTime) override;
  void PushOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID, float levelProgress,
                                 float globalProgress, int playTime) override;
  void PushAllLevelOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID, float globalProgress,
                                         int playTime) override;
  void PushAllOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID, int playTime) override;
  void PushExitGameEvent(LevelEnum level, int playTime) override;
  void PushRestartLevelEvent(LevelEnum level, int playTime) override;
  void PushGameCompleteEvent(int playTime) override;
  void PushCompletePaperTimelineEventEvent(const std::string& paperEventName, int playTime, int foldCount) override;
  void PushInterfaceSettingsEvent(int menuFontSize, int gameFontSize, int subtitleFontSize, int cursorMode,
                                  int cursorSize, bool subtitles) override;
  void PushAccessibilitySettingsEvent(bool cameraRotationEnabled, bool reducedMotion, bool reducedCameraMotion,
                                      bool showGrid, bool highContrast, bool vibration, bool textAnimation,
                                      bool reducedFlashing, bool cameraShake, bool hintsAlwaysAvailable) override;

  void RecordEvent(GameEvent gameEvent);
  // The text form ("name@key:value,..."). A text that does not parse is logged as an error with
  // its reason and not recorded (nor sent): false.
  bool RecordEvent(const std::string& eventComposition);

  // --- the client -------------------------------------------------------------------------------
  void InitializeAnalyticsClient(const std::string& userID);
  void StopAnalyticsClient();
  void ForceAnalyticsClientUpload();
  void SetAnalyticsClientUserID(const std::string& userID);
  bool TryGetAnalyticsClientSessionID(std::string& id) const;

  // --- identity ---------------------------------------------------------------------------------
  // The kept id; else a random one when the client is off here; else the Ostrel player once the
  // SDK is initialised; else empty (and asked again next time).
  std::string GetUserID();
  void SetUserID(const std::string& userID);
  std::string GetSessionID();

  // --- achievements (logged only) ---------------------------------------------------------------
  // "Collect_" and the world's region ("Home" for the village, ...; nothing for other values).
  static std::string OrigamiAchievementName(LevelEnum level);
  bool GrantAchievement(const std::string& achievementName) override;
  bool ProgressAchievement(const std::string& achievementName, int count);
  bool AchievementUnlockable(const std::string&) const { return true; }
  std::vector<std::string> GetCurrentAchievements() const { return {}; }
  void UnlockOrigamiAchievement(LevelEnum level) override { GrantAchievement(OrigamiAchievementName(level)); }

  // Whether the online service's account helper has a signed-in user (asking creates the helper).
  bool IsOnlineUserSignedIn() const override;

  void OnOstrelUIVisible() override {}
  void OnOstrelUIHidden() override {}
  void OnUserStateChange(const OstrelSdk::OstrelSdkState& state) override;

  static void DeclareFields(engine::Fields<AnalyticsManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  void Push(const char* name, std::vector<GameEventParameter> parameters);
  void StartReviewWait();

  std::string m_UserID;
  std::string m_SessionID;
  PlatformSpecificValue<bool> m_EnableAnalyticsClient{true};
  std::deque<GameEvent> m_InstanceEvents;
  AnalyticsClient m_Client;
  engine::Subscriptions m_Subscriptions{this};
};
