/*
 * Collects the game's milestones as named events, holds the latest ones in memory and passes them
 * to the event client. Every Push method ends in RecordEvent, which stores first and forwards
 * second, so the in-memory history fills even where the client is disabled. The user id ties the
 * rest together: it comes from the SDK player, from a caller or from a random GUID, and a new one
 * restarts the client so that a session belongs to one user. Begin play binds the interfaces
 * through which other code reaches this object, and end play undoes that before the client is
 * stopped.
 */
#include "game/services/analytics_manager.h"

#include "engine/base/log.h"
#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/services/ostrel_helper.h"
#include "game/services/review_prompt.h"
#include "game/services/sdk/ostrel_sdk.h"
#include "game/services/sdk/ostrel_services.h"

PF_REGISTER_TYPE(AnalyticsManager, "Project.AnalyticsManager", GlobalManagers::Manager)

void AnalyticsManager::DeclareFields(engine::Fields<AnalyticsManager>& f) {
  f.Add("m_EnableAnalyticsClient", &AnalyticsManager::m_EnableAnalyticsClient);
}

// The bindings and the language subscription are made before the client setting is looked at, so
// events are accepted on platforms where the client is off. There the method returns early, with
// no SDK receiver and no queued start.
void AnalyticsManager::OnBeginPlay() {
  LevelAnalytics::Bind(this);
  LevelOnlineService::Bind(this);
  PaperEventAnalytics::Bind(this);
  TutorialAnalytics::Bind(this);
  SettingsAnalytics::Bind(this);
  m_Subscriptions.Add(GlobalManagers::gameManager(), &GameManager::onLanguageReport,
                      [] { OstrelHelper::ReportLanguageChange(); });
  if (!enableAnalyticsClient()) return;
  // Until the SDK is ready, then the account helper takes over.
  Event::RegisterEventReceiver(this);
  // The start runs later from the dispatcher's queue, when this manager may be gone or may have
  // ended play; the task checks both through the Ref. The user id is read at that moment too,
  // which gives the SDK a little longer to supply one.
  engine::Ref<AnalyticsManager> self(this);
  MainThreadDispatcher::Enqueue([self] {
    if (self && self->isPlaying()) self->InitializeAnalyticsClient(self->GetUserID());
  });
}

void AnalyticsManager::OnEndPlay() {
  LevelAnalytics::Unbind(this);
  LevelOnlineService::Unbind(this);
  PaperEventAnalytics::Unbind(this);
  TutorialAnalytics::Unbind(this);
  SettingsAnalytics::Unbind(this);
  Event::UnregisterEventReceiver(this);
  // The game manager ends before this one; its event is still there.
  m_Subscriptions.Clear();
  // Runs after the unbinding, so no milestone arriving through the bound interfaces can follow the
  // last flush. Stop would flush by itself; it also ends the session.
  ForceAnalyticsClientUpload();
  StopAnalyticsClient();
  m_InstanceEvents.clear();
}

bool AnalyticsManager::IsOnlineUserSignedIn() const {
  OstrelHelper* helper = OstrelHelper::Instance();
  // No helper counts as not signed in.
  return helper && helper->IsOstrelUserLoggedIn();
}

// Reacts only when the player really changes. A state without a current profile keeps the last id,
// and a repeat of the same player is ignored so that the session is not cut. For example, previous
// "A" and current "B" restarts the client as "B", while "A" followed by "A" does nothing. With no
// previous profile, the current player is taken.
void AnalyticsManager::OnUserStateChange(const OstrelSdk::OstrelSdkState& state) {
  const auto& current = state.currentProfile;
  if (!current) return;
  const auto& previous = state.previousProfile;
  if (previous && previous->playerId == current->playerId) return;
  m_UserID = current->playerId;
  SetAnalyticsClientUserID(m_UserID);
}

// --- recording ------------------------------------------------------------------------------------

void AnalyticsManager::RecordEvent(GameEvent gameEvent) {
  // Makes room before adding, so the history never exceeds its limit: with 1024 events held, the
  // front one goes and the new one becomes number 1024.
  if (m_InstanceEvents.size() >= kMaxInstanceEvents) m_InstanceEvents.pop_front();
  m_InstanceEvents.push_back(std::move(gameEvent));
  // Reads the stored event, since the argument has been moved from by now. The client ignores it
  // if its session has not started.
  if (enableAnalyticsClient()) m_Client.RecordEvent(m_InstanceEvents.back());
}

bool AnalyticsManager::RecordEvent(const std::string& eventComposition) {
  std::string error;
  std::optional<GameEvent> gameEvent = GameEvent::Parse(eventComposition, error);
  if (!gameEvent) {
    engine::Log::Error("{0}", error);
    return false;
  }
  RecordEvent(std::move(*gameEvent));
  return true;
}

// The braces at the call sites build the parameters, and each argument's C++ type picks the kind
// of value: firstTime stays a boolean, playTime an integer and a level an enum. Changing an
// argument's type therefore changes what is written to the file.
void AnalyticsManager::Push(const char* name, std::vector<GameEventParameter> parameters) {
  RecordEvent(GameEvent(name, std::move(parameters)));
}

void AnalyticsManager::StartReviewWait() {
  if (AppRating* rating = AppRating::Instance()) rating->RateAndReview();
}

void AnalyticsManager::PushTutorialCompleteEvent(LevelEnum level, const std::string& tutorialName) {
  Push("tutorialComplete", {{"levelName", level}, {"tutorialName", tutorialName}});
}

void AnalyticsManager::PushLoadLevelEvent(LevelEnum level, const std::string& checkpointName, bool firstTime) {
  Push("loadLevel", {{"levelName", level}, {"checkpointName", checkpointName}, {"firstTime", firstTime}});
}

// The five counters are all int, so two swapped arguments would compile and merely end up under
// each other's key. Keep the order equal to the declaration in the interface.
void AnalyticsManager::PushSectionCompletedEvent(LevelEnum level, const std::string& checkpointName, int foldCount,
                                                 int reverseCount, int hintUsed, int timeInCheckpoint,
                                                 int averageFrameRate) {
  Push("sectionCompleted", {{"levelName", level},
                            {"checkpointName", checkpointName},
                            {"foldCount", foldCount},
                            {"reverseCount", reverseCount},
                            {"hintUsed", hintUsed},
                            {"timeInCheckpoint", timeInCheckpoint},
                            {"averageFrameRate", averageFrameRate}});
}

void AnalyticsManager::PushReachedCheckpointEvent(LevelEnum level, const std::string& checkpointName, int playTime) {
  Push("reachedCheckpoint", {{"levelName", level}, {"checkpointName", checkpointName}, {"playTime", playTime}});
}

void AnalyticsManager::PushBacktrackingEvent(LevelEnum level, const std::string& checkpointName,
                                             const std::string& prevCheckpointName, int playTime) {
  Push("backtrackCheckpoint", {{"levelName", level},
                               {"checkpointName", checkpointName},
                               {"prevCheckpointName", prevCheckpointName},
                               {"playTime", playTime}});
}

void AnalyticsManager::PushLevelCompleteEvent(LevelEnum level, int playTime) {
  Push("levelComplete", {{"levelName", level}, {"playTime", playTime}});
  // The event is recorded first, then the rating helper is asked. Only these two levels do so;
  // finishing the whole game asks as well.
  if (level == LevelEnum::Village || level == LevelEnum::Cathedral) StartReviewWait();
}

void AnalyticsManager::PushOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID,
                                                 float levelProgress, float globalProgress, int playTime) {
  Push("origamiCollected", {{"levelName", level},
                            {"collectableGUID", collectableGUID},
                            {"collectableLevelProgress", levelProgress},
                            {"collectableGlobalProgress", globalProgress},
                            {"playTime", playTime}});
}

void AnalyticsManager::PushAllLevelOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID,
                                                         float globalProgress, int playTime) {
  // Carries the global progress but, unlike origamiCollected, no level progress.
  Push("allLevelOrigamiCollected", {{"levelName", level},
                                    {"collectableGUID", collectableGUID},
                                    {"collectableGlobalProgress", globalProgress},
                                    {"playTime", playTime}});
}

void AnalyticsManager::PushAllOrigamiCollectedEvent(LevelEnum level, const std::string& collectableGUID, int playTime) {
  Push("allOrigamiCollected", {{"levelName", level}, {"collectableGUID", collectableGUID}, {"playTime", playTime}});
}

void AnalyticsManager::PushExitGameEvent(LevelEnum level, int playTime) {
  Push("exitGame", {{"levelName", level}, {"playTime", playTime}});
}

void AnalyticsManager::PushRestartLevelEvent(LevelEnum level, int playTime) {
  Push("restartLevel", {{"levelName", level}, {"playTime", playTime}});
}

void AnalyticsManager::PushGameCompleteEvent(int playTime) {
  // The one event here about playing that names neither a level nor a paper event.
  Push("gameCompleted", {{"playTime", playTime}});
  StartReviewWait();
}

void AnalyticsManager::PushCompletePaperTimelineEventEvent(const std::string& paperEventName, int playTime,
                                                           int foldCount) {
  Push("paperTimelineEvent", {{"paperEventName", paperEventName}, {"playTime", playTime}, {"foldCount", foldCount}});
}

void AnalyticsManager::PushInterfaceSettingsEvent(int menuFontSize, int gameFontSize, int subtitleFontSize,
                                                  int cursorMode, int cursorSize, bool subtitles) {
  Push("interfaceSettings", {{"menuFontSize", menuFontSize},
                             {"gameFontSize", gameFontSize},
                             {"subtitleFontSize", subtitleFontSize},
                             {"cursorMode", cursorMode},
                             {"cursorSize", cursorSize},
                             {"subtitles", subtitles}});
}

void AnalyticsManager::PushAccessibilitySettingsEvent(bool cameraRotationEnabled, bool reducedMotion,
                                                      bool reducedCameraMotion, bool showGrid, bool highContrast,
                                                      bool vibration, bool textAnimation, bool reducedFlashing,
                                                      bool cameraShake, bool hintsAlwaysAvailable) {
  // Sends all ten switches on each call, not just the one that changed, so a single event
  // describes the full set.
  Push("accessibilitySettings", {{"cameraRotationEnabled", cameraRotationEnabled},
                                 {"reducedMotion", reducedMotion},
                                 {"reducedCameraMotion", reducedCameraMotion},
                                 {"showGrid", showGrid},
                                 {"highContrast", highContrast},
                                 {"vibration", vibration},
                                 {"textAnimation", textAnimation},
                                 {"reducedFlashing", reducedFlashing},
                                 {"cameraShake", cameraShake},
                                 {"hintsAlwaysAvailable", hintsAlwaysAvailable}});
}

// --- the client -----------------------------------------------------------------------------------

void AnalyticsManager::InitializeAnalyticsClient(const std::string& userID) {
  // The client answers before this call returns, so it is already started when the method ends.
  // Consents are set ahead of Start. The enable setting is not tested here; the callers in this
  // class do that first.
  m_Client.CheckPiplConsentRequired([this, userID](bool required) {
    if (required) m_Client.SetPiplConsents(true, true);
    m_Client.Start(userID);
  });
}

void AnalyticsManager::StopAnalyticsClient() {
  if (enableAnalyticsClient()) m_Client.Stop();
}

void AnalyticsManager::ForceAnalyticsClientUpload() {
  // Writes to the local file only, despite the name. RecordEvent already flushes after each event,
  // so there is normally nothing left to write.
  if (enableAnalyticsClient() && m_Client.started()) m_Client.Flush();
}

void AnalyticsManager::SetAnalyticsClientUserID(const std::string& userID) {
  if (!enableAnalyticsClient()) return;
  // Closes the old session before the new user is set, so lines already recorded keep the old user
  // and session ids. The restart draws a new session id even if the user id is unchanged.
  m_Client.Stop();
  InitializeAnalyticsClient(userID);
}

bool AnalyticsManager::TryGetAnalyticsClientSessionID(std::string& id) const {
  if (enableAnalyticsClient() && m_Client.started()) {
    id = m_Client.sessionID();
    return true;
  }
  // The output is emptied on failure, so a caller never keeps a stale id.
  id.clear();
  return false;
}

// A random id is made only where the client is off, and is then kept. Where it is on and no player
// is known yet, the result is empty and nothing is stored: the client can start with an empty
// user, and OnUserStateChange restarts it once a player appears.
std::string AnalyticsManager::GetUserID() {
  if (!m_UserID.empty()) return m_UserID;
  if (!enableAnalyticsClient()) {
    m_UserID = AnalyticsClient::NewGuidText();
  } else if (OstrelSdk::IsInitialized()) {
    if (auto player = OstrelPlayerIdentity::GetCurrentPlayer()) m_UserID = player->playerId;
  }
  return m_UserID;
}

void AnalyticsManager::SetUserID(const std::string& userID) {
  // Where the client is off, this is the only effect. Storing an empty id makes the next GetUserID
  // look for one again.
  m_UserID = userID;
  SetAnalyticsClientUserID(userID);
}

std::string AnalyticsManager::GetSessionID() {
  // The client's id wins and is copied into the member, so after a stop the last session's id is
  // still returned. If the client has never run, a random id is made once and reused until a
  // client session replaces it.
  if (enableAnalyticsClient() && m_Client.started()) return m_SessionID = m_Client.sessionID();
  if (m_SessionID.empty()) m_SessionID = AnalyticsClient::NewGuidText();
  return m_SessionID;
}

// --- achievements ---------------------------------------------------------------------------------

std::string AnalyticsManager::OrigamiAchievementName(LevelEnum level) {
  // The names cannot be built from the enum's own names: Village gives "Collect_Home", Treetops
  // "Collect_Forest" and Cathedral "Collect_Temple". A new level needs its own case, or it gets
  // the bare prefix.
  switch (level) {
    case LevelEnum::Village: return "Collect_Home";
    case LevelEnum::Cave: return "Collect_Cave";
    case LevelEnum::Swamp: return "Collect_Swamp";
    case LevelEnum::Treetops: return "Collect_Forest";
    case LevelEnum::Autumn: return "Collect_Autumn";
    case LevelEnum::Ruins: return "Collect_Ruins";
    case LevelEnum::Cathedral: return "Collect_Temple";
    case LevelEnum::Ocean: return "Collect_Ocean";
    case LevelEnum::City: return "Collect_City";
    default: return "Collect_";
  }
}

bool AnalyticsManager::GrantAchievement(const std::string& achievementName) {
  engine::Log::Info("Achievement Grant: {0}", achievementName);
  // True for every name, the bare "Collect_" included, so the result says nothing about whether
  // the achievement exists.
  return true;
}

bool AnalyticsManager::ProgressAchievement(const std::string& achievementName, int count) {
  // Logs the step as given and keeps no total: two calls with 1 log 1 twice.
  engine::Log::Info("Achievement Progress: {0}: {1}", achievementName, count);
  return true;
}
