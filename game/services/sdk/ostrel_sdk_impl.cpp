/*
 * Provides the SDK behaviour used where no platform bridge overrides it, along with the shared API
 * creation and crash reporter setup. Each Get...Api call goes through Lazy, which runs a virtual
 * Create method once and keeps the result for the life of the object. The APIs made here either
 * give fixed answers or, for cloud saves and a signed-in local player, work from the local profile
 * and LocalCloudStore. SignInLocalProfile must therefore run before the identity and cloud save
 * APIs are first asked for. Results come back as tasks through AnswerOnWorker, the same shape a
 * real service call has.
 */
#include "game/services/sdk/ostrel_sdk_impl.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "game/services/sdk/local_cloud_store.h"
#include "game/services/sdk/local_profile.h"
#include "game/services/sdk/payload_digest.h"
#include "game/services/sdk/sdk_events.h"
#include "game/services/sdk/sdk_worker.h"

using CS = OstrelCloudSave;

OstrelSdkImpl::OstrelSdkImpl() = default;
OstrelSdkImpl::~OstrelSdkImpl() = default;

// Double-checked creation: once the pointer is published, callers take the first load and skip the
// lock. The owner holds the object and the atomic field is just a view of it, so the returned
// pointer is valid as long as this OstrelSdkImpl and must not be deleted by the caller.
template <class I>
I* OstrelSdkImpl::Lazy(std::atomic<I*>& field, std::unique_ptr<I>& owner,
                       std::unique_ptr<I> (OstrelSdkImpl::*create)()) {
  if (I* api = field.load(std::memory_order_acquire)) return api;
  std::lock_guard lock(ApiInitializationLock);
  // Another thread may have created the API while this one waited for the lock. A relaxed load is
  // enough, since the mutex already orders it after that thread's store.
  if (!field.load(std::memory_order_relaxed)) {
    // Runs with ApiInitializationLock held. If create throws, the field stays null and a later
    // call tries again.
    owner = (this->*create)();
    // The release store pairs with the acquire load above, so a thread that sees the pointer also
    // sees the fully built object.
    field.store(owner.get(), std::memory_order_release);
  }
  return field.load(std::memory_order_acquire);
}

// The Create methods are virtual, so calling one through a base member pointer still reaches a
// subclass's override. This is how the Android implementation supplies its own APIs through these
// same getters.
SdkApi::ILeaderboards* OstrelSdkImpl::GetLeaderboardsApi() {
  return Lazy(m_LeaderboardsApi, m_LeaderboardsOwner, &OstrelSdkImpl::CreateLeaderboardsApi);
}
SdkApi::IStats* OstrelSdkImpl::GetStatsApi() { return Lazy(m_StatsApi, m_StatsOwner, &OstrelSdkImpl::CreateStatsApi); }
SdkApi::IAchievements* OstrelSdkImpl::GetAchievementsApi() {
  return Lazy(m_AchievementsApi, m_AchievementsOwner, &OstrelSdkImpl::CreateAchievementsApi);
}
SdkApi::IPlayerIdentity* OstrelSdkImpl::GetPlayerIdentityApi() {
  return Lazy(m_PlayerIdentityApi, m_PlayerIdentityOwner, &OstrelSdkImpl::CreatePlayerIdentityApi);
}
SdkApi::ICloudSave* OstrelSdkImpl::GetCloudSaveApi() {
  return Lazy(m_CloudSaveApi, m_CloudSaveOwner, &OstrelSdkImpl::CreateCloudSaveApi);
}

std::unique_ptr<SdkApi::ILeaderboards> OstrelSdkImpl::CreateLeaderboardsApi() {
  return std::make_unique<FakeLeaderboardsApi>();
}
std::unique_ptr<SdkApi::IStats> OstrelSdkImpl::CreateStatsApi() { return std::make_unique<FakeStatsApi>(); }
std::unique_ptr<SdkApi::IAchievements> OstrelSdkImpl::CreateAchievementsApi() {
  return std::make_unique<FakeAchievementsApi>();
}
std::unique_ptr<SdkApi::IPlayerIdentity> OstrelSdkImpl::CreatePlayerIdentityApi() {
  // The choice is made once, at first use, because Lazy keeps the result. Without a player id the
  // API reports no current player; a profile signed in afterwards would not replace it.
  if (m_LocalProfile.playerId.empty()) return std::make_unique<FakePlayerIdentityApi>();
  return std::make_unique<LocalPlayerIdentityApi>(PlayerIdentity{m_LocalProfile.playerId, LocalProfile::Handle()});
}
std::unique_ptr<SdkApi::ICloudSave> OstrelSdkImpl::CreateCloudSaveApi() {
  // The player id is copied in at creation and selects whose slots the store works on.
  return std::make_unique<LocalCloudSaveApi>(m_LocalProfile.playerId);
}

// Stores the local profile and announces it as a user state change through the same event queue
// that the Android callback feeds, so listeners need no separate path for a local player. Only
// currentProfile is set; previousProfile stays empty.
void OstrelSdkImpl::SignInLocalProfile() {
  m_LocalProfile = LocalProfile::FromEnvironment();
  OstrelSdk::OstrelSdkState state;
  state.currentProfile = m_LocalProfile;
  const std::string message = OstrelEventSenderImpl::ToJson(state);
  // eventMsg is a string that itself holds JSON text, not a nested object, so dump() escapes the
  // state's quotes and a reader has to parse twice.
  const nlohmann::json event = {{"eventId", "onUserStateChange"}, {"eventMsg", message}};
  engine::Log::Info("OstrelSdkDummyImpl signs in the local player '{0}' ({1}-{2})", m_LocalProfile.playerId,
                    m_LocalProfile.locale.language, m_LocalProfile.locale.country);
  OstrelEventSenderImpl::AddOstrelEvent(event.dump());
}

// There is no service interface to show here, so these calls are just logged. SetLocale leaves the
// locale in m_LocalProfile as it was.
void OstrelSdkImpl::ShowOstrelAccessButton() { engine::Log::Info("OstrelSdkDummyImpl ShowOstrelAccessButton."); }
void OstrelSdkImpl::HideOstrelAccessButton() { engine::Log::Info("OstrelSdkDummyImpl HideOstrelAccessButton."); }
void OstrelSdkImpl::SetLocale(const OstrelSdk::Locale&) { engine::Log::Info("OstrelSdkDummyImpl SetLocale."); }

SdkApi::CrashReporterConfig OstrelSdkImpl::GetCrashReporterConfig() { return {"projectId", "guid"}; }

// Calls the virtual getter, so a subclass's values are stored. The stored copy is what
// SetupCrashReporter and its before-send hook read.
void OstrelSdkImpl::UpdateCrashReporterConfig() {
  crashReporterConfig = GetCrashReporterConfig();
  engine::Log::Info("UpdateCrashReporterConfig guid: {0}", crashReporterConfig.guid.value_or(""));
}

// The configuration has to be refreshed first, because the submission URL is built from its ID.
// With the values returned by this class the URL ends in "ostrel/projectId/json".
void OstrelSdkImpl::SetupCrashReporter() {
  UpdateCrashReporterConfig();
  CrashReporterClient::Configuration config;
  config.attributes["ostrel.native_sdk_version"] = GetNativeSdkVersion();
  config.enabled = true;
  config.submissionUrl = crashReportSubmissionHost + "ostrel/" + crashReporterConfig.ID + "/json";
  const std::filesystem::path database =
      std::filesystem::path(engine::Application::persistentDataPath()) / "CrashReporter" / "database";
  // The error_code overload reports failure without throwing, and a directory that already exists
  // is no error. A failure is logged and the client is still created with that path.
  std::error_code ec;
  std::filesystem::create_directories(database, ec);
  if (ec) engine::Log::Warning("Crash report database '{0}' not made: {1}", database.string(), ec.message());
  config.databasePath = database.string();
  config.breadcrumbs = true;
  crashReporterClient = std::make_unique<CrashReporterClient>(std::move(config));
  // The guid is read when a report is sent, not now, so a later UpdateCrashReporterConfig takes
  // effect without a new client. The hook captures this, so it must not run after this object is
  // gone. Without a guid the attribute is left out.
  crashReporterClient->SetBeforeSend([this](CrashReporterClient::Attributes& attributes) {
    if (crashReporterConfig.guid) attributes["ostrel.guid"] = *crashReporterConfig.guid;
  });
}

void OstrelSdkImpl::SendCLEvent(const std::string& clTypeName, const std::string& eventDataJson) {
  engine::Log::Info("OstrelSdkDummyImpl SendCLEvent: {0} {1}", clTypeName, eventDataJson);
}

// SetupCrashReporter also puts this text into the crash report attributes.
std::string OstrelSdkImpl::GetNativeSdkVersion() { return "unversioned"; }

// --- the fixed answers ------------------------------------------------------------------------------

namespace {

// Logs on the calling thread, then answers through AnswerOnWorker. The lambda holds its own copy
// of the result because it may run after this function has returned. A null logLine means no line
// is logged here, as for slot calls that have already logged their slot id.
template <class R>
engine::Task<R> Fixed(const char* logLine, R result) {
  if (logLine) engine::Log::Info("{0}", logLine);
  return AnswerOnWorker<R>([result] { return result; });
}

// Shared by the three list queries: a not-found status with no entries at all, rather than an
// empty list.
const LeaderboardEntriesResult kNoEntries{LeaderboardStatus::ErrorEntryNotFound, std::nullopt};

}  // namespace

engine::Task<LeaderboardEntriesResult> FakeLeaderboardsApi::GetTopEntries(const std::string&, int32_t) {
  return Fixed("GetTopEntries", kNoEntries);
}
engine::Task<LeaderboardEntriesResult> FakeLeaderboardsApi::GetMoreEntries(const std::string&, int32_t,
                                                                           const std::string&, FetchDirection) {
  return Fixed("GetMoreEntries", kNoEntries);
}
engine::Task<LeaderboardEntriesResult> FakeLeaderboardsApi::GetEntriesAroundCurrentPlayer(const std::string&, int32_t) {
  return Fixed("GetEntriesAroundCurrentPlayer", kNoEntries);
}
engine::Task<LeaderboardEntryResult> FakeLeaderboardsApi::GetCurrentPlayerEntry(const std::string&) {
  return Fixed("GetCurrentPlayerEntry", LeaderboardEntryResult{LeaderboardStatus::ErrorEntryNotFound, std::nullopt});
}
engine::Task<LeaderboardInfoResult> FakeLeaderboardsApi::GetLeaderboardInfo(const std::string&) {
  return Fixed("GetLeaderboardInfo", LeaderboardInfoResult{LeaderboardStatus::ErrorEntryNotFound, std::nullopt});
}

// Reports success although the stat is not kept, so GetAggregatedStat below answers Ok with no
// value. Callers must check the value as well as the status.
engine::Task<Stats::SubmitStatResult> FakeStatsApi::SubmitStatNow(const Stats::StatItem&) {
  return Fixed("SubmitStatNow", Stats::SubmitStatResult{Stats::StatsStatus::Ok, std::nullopt, std::nullopt});
}
void FakeStatsApi::SubmitStat(const Stats::StatItem&) { engine::Log::Info("SubmitStat"); }
engine::Task<Stats::AggregatedStatResult> FakeStatsApi::GetAggregatedStat(const std::string&) {
  return Fixed("GetAggregatedStat", Stats::AggregatedStatResult{Stats::StatsStatus::Ok, std::nullopt});
}

engine::Task<UnlockAchievementResult> FakeAchievementsApi::UnlockAchievement(const std::string&) {
  return Fixed(nullptr, UnlockAchievementResult{AchievementStatus::Ok, std::nullopt});
}
// Ok with an empty list, so callers follow their success path with nothing to show.
engine::Task<AchievementsResult> FakeAchievementsApi::GetAchievements() {
  return Fixed(nullptr, AchievementsResult{AchievementStatus::Ok, std::vector<Achievement>{}});
}

std::optional<PlayerIdentity> FakePlayerIdentityApi::GetCurrentPlayer() {
  engine::Log::Info("GetCurrentPlayer");
  return std::nullopt;
}
engine::Task<GetPlayerIdentitiesResult> FakePlayerIdentityApi::GetPlayerIdentities(const std::vector<std::string>&) {
  return Fixed("GetPlayerIdentities",
               GetPlayerIdentitiesResult{RequestStatus::ErrorUnknown, std::nullopt, std::nullopt});
}

engine::Task<CS::GetSlotIdsResult> FakeCloudSaveApi::GetSlotIds() {
  return Fixed("GetSlotIds: ", CS::GetSlotIdsResult{CS::CloudSaveStatus::Ok, {}});
}
engine::Task<CS::SaveSlotResult> FakeCloudSaveApi::SaveSlot(const std::string& slotId, const CS::SlotInfo&) {
  engine::Log::Info("SaveSlot: {0}", slotId);
  return Fixed(nullptr, CS::SaveSlotResult{CS::CloudSaveStatus::Ok, std::nullopt, std::nullopt});
}
// Ok here does not mean that there is data: the slot info is empty even after a SaveSlot that
// reported Ok.
engine::Task<CS::ReadSlotResult> FakeCloudSaveApi::ReadSlot(const std::string& slotId) {
  engine::Log::Info("ReadSlot: {0}", slotId);
  return Fixed(nullptr, CS::ReadSlotResult{CS::CloudSaveStatus::Ok, std::nullopt, std::nullopt, std::nullopt});
}
engine::Task<CS::DeleteSlotResult> FakeCloudSaveApi::DeleteSlot(const std::string& slotId) {
  engine::Log::Info("DeleteSlot: {0}", slotId);
  return Fixed(nullptr, CS::DeleteSlotResult{CS::CloudSaveStatus::Ok, std::nullopt, std::nullopt});
}
engine::Task<CS::ResolveConflictResult> FakeCloudSaveApi::ResolveConflict(const std::string& slotId,
                                                                          CS::CloudSaveResolution) {
  engine::Log::Info("ResolveConflict: {0}", slotId);
  return Fixed(nullptr, CS::ResolveConflictResult{CS::CloudSaveStatus::Ok, std::nullopt});
}

// --- the local player's slots ------------------------------------------------------------------------

engine::Task<CS::GetSlotIdsResult> LocalCloudSaveApi::GetSlotIds() {
  engine::Log::Info("GetSlotIds: ");
  // The lambdas in this class capture a copy of the player id instead of this, so a pending task
  // does not depend on the API object still existing.
  return AnswerOnWorker<CS::GetSlotIdsResult>([id = m_PlayerId] { return LocalCloudStore::Shared().GetSlotIds(id); });
}
engine::Task<CS::SaveSlotResult> LocalCloudSaveApi::SaveSlot(const std::string& slotId, const CS::SlotInfo& slotInfo) {
  engine::Log::Info("SaveSlot: {0} ({1})", slotId, PayloadDigest(slotInfo.data, "no data"));
  // slotInfo is copied whole into the lambda, data included, since the caller's reference may be
  // gone by the time the store writes it.
  return AnswerOnWorker<CS::SaveSlotResult>(
      [id = m_PlayerId, slotId, slotInfo] { return LocalCloudStore::Shared().Save(id, slotId, slotInfo); });
}
engine::Task<CS::ReadSlotResult> LocalCloudSaveApi::ReadSlot(const std::string& slotId) {
  engine::Log::Info("ReadSlot: {0}", slotId);
  return AnswerOnWorker<CS::ReadSlotResult>([id = m_PlayerId, slotId] {
    CS::ReadSlotResult result = LocalCloudStore::Shared().Read(id, slotId);
    // The conditional yields a temporary optional, which the const reference keeps alive to the
    // end of the lambda. A result without slot info is thus logged as "no data" instead of
    // dereferencing an empty optional.
    const auto& data = result.slotInfo ? result.slotInfo->data : std::nullopt;
    engine::Log::Info("ReadSlot {0}: {1} ({2})", slotId, ToString(result.status), PayloadDigest(data, "no data"));
    return result;
  });
}
engine::Task<CS::DeleteSlotResult> LocalCloudSaveApi::DeleteSlot(const std::string& slotId) {
  engine::Log::Info("DeleteSlot: {0}", slotId);
  return AnswerOnWorker<CS::DeleteSlotResult>(
      [id = m_PlayerId, slotId] { return LocalCloudStore::Shared().Delete(id, slotId); });
}
engine::Task<CS::ResolveConflictResult> LocalCloudSaveApi::ResolveConflict(const std::string& slotId,
                                                                           CS::CloudSaveResolution resolution) {
  engine::Log::Info("ResolveConflict: {0}, resolution: {1}", slotId, ToString(resolution));
  return AnswerOnWorker<CS::ResolveConflictResult>(
      [id = m_PlayerId, slotId, resolution] { return LocalCloudStore::Shared().Resolve(id, slotId, resolution); });
}

std::optional<PlayerIdentity> LocalPlayerIdentityApi::GetCurrentPlayer() {
  engine::Log::Info("GetCurrentPlayer");
  return m_Player;
}

// Answers for each requested id separately while the overall status stays Ok. If the local player
// is "a", asking for "a" and "b" gives Ok with the player for "a" and NotFound for "b". Repeated
// ids collapse into one map entry, and an empty request gives an empty map.
engine::Task<GetPlayerIdentitiesResult> LocalPlayerIdentityApi::GetPlayerIdentities(
    const std::vector<std::string>& playerIds) {
  engine::Log::Info("GetPlayerIdentities");
  GetPlayerIdentitiesResult result{RequestStatus::Ok, std::nullopt, std::map<std::string, PlayerIdentityResult>{}};
  for (const std::string& id : playerIds)
    (*result.identities)[id] = id == m_Player.playerId
                                   ? PlayerIdentityResult{PlayerIdentityStatus::Ok, m_Player}
                                   : PlayerIdentityResult{PlayerIdentityStatus::NotFound, std::nullopt};
  return AnswerOnWorker<GetPlayerIdentitiesResult>([result] { return result; });
}
