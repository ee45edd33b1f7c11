/*
 * Sets the abstract calls that the static facades forward to and that each platform's
 * implementation fills in. The root object hands out one interface per family as a plain pointer,
 * and the call is then made on that family. Requests that may take time return a task, while the
 * current player and the native version come back directly.
 */
#pragma once
// SdkApi: what an SDK implementation offers, one interface per family. The facades reach it
// through SdkHolder (sdk_provider.h); the implementations are the Android bridge
// (OstrelSdkAndroidImpl) and the local fallback (OstrelSdkImpl).

#include <optional>
#include <string>
#include <vector>

#include "game/services/sdk/ostrel_cloud_save.h"
#include "game/services/sdk/ostrel_sdk.h"
#include "game/services/sdk/ostrel_services.h"

class SdkApi {
 public:
  // The values can change while the game runs: UpdateCrashReporterConfig is called again for each
  // user state that is delivered.
  struct CrashReporterConfig {
    std::string ID;  // the crash-report project id
    std::optional<std::string> guid;  // attached to every crash report
  };

  // FakeCloudSaveApi and LocalCloudSaveApi both implement this, so a new pure call has to be added
  // to both, or they can no longer be instantiated.
  class ICloudSave {
   public:
    // Has to be virtual: OstrelSdkImpl owns its families through unique_ptrs to the interface
    // types and destroys them through those. The same holds for the other families.
    virtual ~ICloudSave() = default;
    virtual engine::Task<OstrelCloudSave::GetSlotIdsResult> GetSlotIds() = 0;
    virtual engine::Task<OstrelCloudSave::SaveSlotResult> SaveSlot(const std::string& slotId,
                                                                   const OstrelCloudSave::SlotInfo& slotInfo) = 0;
    virtual engine::Task<OstrelCloudSave::ReadSlotResult> ReadSlot(const std::string& slotId) = 0;
    virtual engine::Task<OstrelCloudSave::DeleteSlotResult> DeleteSlot(const std::string& slotId) = 0;
    virtual engine::Task<OstrelCloudSave::ResolveConflictResult> ResolveConflict(
        const std::string& slotId, OstrelCloudSave::CloudSaveResolution resolution) = 0;
  };
  class ILeaderboards {
   public:
    virtual ~ILeaderboards() = default;
    // The count here is what the Leaderboards facade calls maxEntries.
    virtual engine::Task<LeaderboardEntriesResult> GetTopEntries(const std::string& name, int32_t count) = 0;
    virtual engine::Task<LeaderboardEntriesResult> GetMoreEntries(const std::string& name, int32_t maxEntries,
                                                                  const std::string& cursor,
                                                                  FetchDirection direction) = 0;
    virtual engine::Task<LeaderboardEntriesResult> GetEntriesAroundCurrentPlayer(const std::string& name,
                                                                                 int32_t maxEntries) = 0;
    virtual engine::Task<LeaderboardEntryResult> GetCurrentPlayerEntry(const std::string& name) = 0;
    virtual engine::Task<LeaderboardInfoResult> GetLeaderboardInfo(const std::string& name) = 0;
  };
  class IStats {
   public:
    virtual ~IStats() = default;
    virtual engine::Task<Stats::SubmitStatResult> SubmitStatNow(const Stats::StatItem& stat) = 0;
    // No task and no status, so an implementation has to deal with a failure itself.
    virtual void SubmitStat(const Stats::StatItem& stat) = 0;
    virtual engine::Task<Stats::AggregatedStatResult> GetAggregatedStat(const std::string& statName) = 0;
  };
  class IAchievements {
   public:
    virtual ~IAchievements() = default;
    virtual engine::Task<UnlockAchievementResult> UnlockAchievement(const std::string& name) = 0;
    virtual engine::Task<AchievementsResult> GetAchievements() = 0;
    virtual void ShowAchievementsPanel() = 0;
  };
  class IPlayerIdentity {
   public:
    virtual ~IPlayerIdentity() = default;
    // Not a task, so an implementation must have the answer at hand rather than wait for the
    // service.
    virtual std::optional<PlayerIdentity> GetCurrentPlayer() = 0;
    virtual engine::Task<GetPlayerIdentitiesResult> GetPlayerIdentities(const std::vector<std::string>& playerIds) = 0;
  };

  virtual ~SdkApi() = default;
  virtual void ShowOstrelAccessButton() = 0;
  virtual void HideOstrelAccessButton() = 0;
  virtual void SetLocale(const OstrelSdk::Locale& locale) = 0;
  virtual void SetupCrashReporter() = 0;
  // OstrelEventSenderImpl calls this from its main-thread dispatch, after a user state has parsed
  // and before the receiver hears of it, so slow work here delays the frame and the receiver.
  virtual void UpdateCrashReporterConfig() = 0;
  virtual void SendCLEvent(const std::string& clTypeName, const std::string& eventDataJson) = 0;
  virtual std::string GetNativeSdkVersion() = 0;
  // The family getters lend a pointer and the caller must not delete it; in OstrelSdkImpl a
  // unique_ptr member owns the object.
  virtual ILeaderboards* GetLeaderboardsApi() = 0;
  virtual IStats* GetStatsApi() = 0;
  virtual IAchievements* GetAchievementsApi() = 0;
  virtual IPlayerIdentity* GetPlayerIdentityApi() = 0;
  virtual ICloudSave* GetCloudSaveApi() = 0;
};
