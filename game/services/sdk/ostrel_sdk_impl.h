#pragma once
// OstrelSdkImpl: the SDK implementation of every platform but Android, which answers locally: a
// signed-in local profile (LocalProfile) and a cloud save kept in files (LocalCloudStore), so
// desktop play signs in and saves; leaderboards, stats and achievements answer the fixed results
// of the Fake APIs. It is also the base of the Android bridge, which keeps its lazy creation of
// the family APIs and its crash-report set-up and overrides the rest.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "game/services/sdk/crash_reporter.h"
#include "game/services/sdk/sdk_api.h"

class OstrelSdkImpl : public SdkApi {
 public:
  OstrelSdkImpl();
  ~OstrelSdkImpl() override;

  ILeaderboards* GetLeaderboardsApi() override;
  IStats* GetStatsApi() override;
  IAchievements* GetAchievementsApi() override;
  IPlayerIdentity* GetPlayerIdentityApi() override;
  ICloudSave* GetCloudSaveApi() override;

  void ShowOstrelAccessButton() override;
  void HideOstrelAccessButton() override;
  void SetLocale(const OstrelSdk::Locale& locale) override;
  virtual CrashReporterConfig GetCrashReporterConfig();
  void SetupCrashReporter() override;
  void UpdateCrashReporterConfig() override;
  void SendCLEvent(const std::string& clTypeName, const std::string& eventDataJson) override;
  std::string GetNativeSdkVersion() override;

  // Posts the local profile's sign-in, as the service posts a user-state event (the provider does
  // this when it makes the local implementation).
  void SignInLocalProfile();
  const OstrelSdk::OstrelProfile& localProfile() const { return m_LocalProfile; }

  CrashReporterConfig crashReporterConfig;
  // The crash-report client, once SetupCrashReporter ran.
  static inline std::unique_ptr<CrashReporterClient> crashReporterClient;
  // Where crash reports are submitted: this host, "ostrel/", the project id and "/json".
  static inline std::string crashReportSubmissionHost = "https://crash-reports.ostrel.invalid/";

 protected:
  virtual std::unique_ptr<ILeaderboards> CreateLeaderboardsApi();
  virtual std::unique_ptr<IStats> CreateStatsApi();
  virtual std::unique_ptr<IPlayerIdentity> CreatePlayerIdentityApi();
  virtual std::unique_ptr<IAchievements> CreateAchievementsApi();
  virtual std::unique_ptr<ICloudSave> CreateCloudSaveApi();

 private:
  template <class I>
  I* Lazy(std::atomic<I*>& field, std::unique_ptr<I>& owner, std::unique_ptr<I> (OstrelSdkImpl::*create)());

  OstrelSdk::OstrelProfile m_LocalProfile;
  std::atomic<ILeaderboards*> m_LeaderboardsApi{nullptr};
  std::atomic<IStats*> m_StatsApi{nullptr};
  std::atomic<IPlayerIdentity*> m_PlayerIdentityApi{nullptr};
  std::atomic<ICloudSave*> m_CloudSaveApi{nullptr};
  std::atomic<IAchievements*> m_AchievementsApi{nullptr};
  std::unique_ptr<ILeaderboards> m_LeaderboardsOwner;
  std::unique_ptr<IStats> m_StatsOwner;
  std::unique_ptr<IPlayerIdentity> m_PlayerIdentityOwner;
  std::unique_ptr<ICloudSave> m_CloudSaveOwner;
  std::unique_ptr<IAchievements> m_AchievementsOwner;
  static inline std::mutex ApiInitializationLock;
};

// The fixed answers of a platform without the service. FakeCloudSaveApi answers Ok and stores
// nothing; the local implementation keeps slots in LocalCloudSaveApi instead.
class FakeLeaderboardsApi : public SdkApi::ILeaderboards {
 public:
  engine::Task<LeaderboardEntriesResult> GetTopEntries(const std::string& name, int32_t count) override;
  engine::Task<LeaderboardEntriesResult> GetMoreEntries(const std::string& name, int32_t maxEntries,
                                                        const std::string& cursor, FetchDirection direction) override;
  engine::Task<LeaderboardEntriesResult> GetEntriesAroundCurrentPlayer(const std::string& name,
                                                                       int32_t maxEntries) override;
  engine::Task<LeaderboardEntryResult> GetCurrentPlayerEntry(const std::string& name) override;
  engine::Task<LeaderboardInfoResult> GetLeaderboardInfo(const std::string& name) override;
};
class FakeStatsApi : public SdkApi::IStats {
 public:
  engine::Task<Stats::SubmitStatResult> SubmitStatNow(const Stats::StatItem& stat) override;
  void SubmitStat(const Stats::StatItem& stat) override;
  engine::Task<Stats::AggregatedStatResult> GetAggregatedStat(const std::string& statName) override;
};
class FakeAchievementsApi : public SdkApi::IAchievements {
 public:
  engine::Task<UnlockAchievementResult> UnlockAchievement(const std::string& name) override;
  engine::Task<AchievementsResult> GetAchievements() override;
  void ShowAchievementsPanel() override {}
};
class FakePlayerIdentityApi : public SdkApi::IPlayerIdentity {
 public:
  std::optional<PlayerIdentity> GetCurrentPlayer() override;
  engine::Task<GetPlayerIdentitiesResult> GetPlayerIdentities(const std::vector<std::string>& playerIds) override;
};
class FakeCloudSaveApi : public SdkApi::ICloudSave {
 public:
  engine::Task<OstrelCloudSave::GetSlotIdsResult> GetSlotIds() override;
  engine::Task<OstrelCloudSave::SaveSlotResult> SaveSlot(const std::string& slotId,
                                                         const OstrelCloudSave::SlotInfo& slotInfo) override;
  engine::Task<OstrelCloudSave::ReadSlotResult> ReadSlot(const std::string& slotId) override;
  engine::Task<OstrelCloudSave::DeleteSlotResult> DeleteSlot(const std::string& slotId) override;
  engine::Task<OstrelCloudSave::ResolveConflictResult> ResolveConflict(
      const std::string& slotId, OstrelCloudSave::CloudSaveResolution resolution) override;
};

// The local player's slots in the LocalCloudStore, answered on the SDK worker.
class LocalCloudSaveApi : public SdkApi::ICloudSave {
 public:
  explicit LocalCloudSaveApi(std::string playerId) : m_PlayerId(std::move(playerId)) {}
  engine::Task<OstrelCloudSave::GetSlotIdsResult> GetSlotIds() override;
  engine::Task<OstrelCloudSave::SaveSlotResult> SaveSlot(const std::string& slotId,
                                                         const OstrelCloudSave::SlotInfo& slotInfo) override;
  engine::Task<OstrelCloudSave::ReadSlotResult> ReadSlot(const std::string& slotId) override;
  engine::Task<OstrelCloudSave::DeleteSlotResult> DeleteSlot(const std::string& slotId) override;
  engine::Task<OstrelCloudSave::ResolveConflictResult> ResolveConflict(
      const std::string& slotId, OstrelCloudSave::CloudSaveResolution resolution) override;

 private:
  std::string m_PlayerId;
};

// The local player as the one identity there is.
class LocalPlayerIdentityApi : public SdkApi::IPlayerIdentity {
 public:
  explicit LocalPlayerIdentityApi(PlayerIdentity player) : m_Player(std::move(player)) {}
  std::optional<PlayerIdentity> GetCurrentPlayer() override;
  engine::Task<GetPlayerIdentitiesResult> GetPlayerIdentities(const std::vector<std::string>& playerIds) override;

 private:
  PlayerIdentity m_Player;
};
