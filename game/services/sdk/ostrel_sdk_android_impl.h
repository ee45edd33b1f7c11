#pragma once
// OstrelSdkAndroidImpl: the SDK implementation on Android, a bridge to the service's own Android
// SDK (the object OtBridgeSdk of com.ostrel.bridge.api) through the Java bridge. The SDK object
// is made, initialised with the application context and given the event callback once, at the
// provider's start-up; every family call hands over a callback proxy that completes its task
// when the Java side answers, or with a time-out status when it never does. Results are read
// from the Java side's objects by OstrelJavaConverter; a result that cannot be read still
// completes its task (as ErrorUnknown). Payloads and user states are logged as sizes and digests.

#include <memory>
#include <mutex>
#include <string>

#include "game/services/sdk/java_bridge.h"
#include "game/services/sdk/ostrel_sdk_impl.h"

inline constexpr const char* kOstrelJavaPackage = "com.ostrel.bridge.api.";

class OstrelSdkAndroidImpl final : public OstrelSdkImpl {
 public:
  // Where the engine's current activity is read, afresh at each call that needs it.
  static inline const char* kPlayerActivityClass = "org.paperfold.engine.PlayerActivity";

  explicit OstrelSdkAndroidImpl(JavaRuntime& runtime) : m_Runtime(runtime) {}

  void ShowOstrelAccessButton() override;
  void HideOstrelAccessButton() override;
  void SetLocale(const OstrelSdk::Locale& locale) override;
  CrashReporterConfig GetCrashReporterConfig() override;
  void SendCLEvent(const std::string& clTypeName, const std::string& eventDataJson) override;
  std::string GetNativeSdkVersion() override;

  // The Java side's SDK object, made and initialised on first use.
  JavaRef otgSdk();
  static void ResetBridge();

 protected:
  std::unique_ptr<ILeaderboards> CreateLeaderboardsApi() override;
  std::unique_ptr<IStats> CreateStatsApi() override;
  std::unique_ptr<IPlayerIdentity> CreatePlayerIdentityApi() override;
  std::unique_ptr<IAchievements> CreateAchievementsApi() override;
  std::unique_ptr<ICloudSave> CreateCloudSaveApi() override;

 private:
  JavaRef CurrentActivity();

  JavaRuntime& m_Runtime;
  static inline std::mutex s_BridgeLock;
  static inline JavaRef otgSdkImpl;
  static inline JavaRef gOstrelCallback;
};

// The event callback the Java side calls with each event's JSON text, on its own threads.
class OstrelAndroidCallback : public JavaProxy {
 public:
  OstrelAndroidCallback() : JavaProxy(std::string(kOstrelJavaPackage) + "OstrelPluginCallback") {}
  void onOtEvent(const std::string& eventMessage);

 protected:
  JavaValue Invoke(const std::string& method, const JavaArgs& args) override;
};

// The Java side's result objects as the layer's records. Each throws JavaError when an object
// cannot be read; the callbacks turn that into ErrorUnknown.
class OstrelJavaConverter {
 public:
  static SdkApi::CrashReporterConfig ToCrashReporterConfig(const JavaRef& config);
  static LeaderboardEntriesResult ToLeaderboardEntriesResult(const JavaRef& result);
  static LeaderboardEntryResult ToLeaderboardEntryResult(const JavaRef& result);
  static LeaderboardInfoResult ToLeaderboardInfoResult(const JavaRef& result);
  static Stats::SubmitStatResult ToSubmitStatResult(const JavaRef& result);
  static Stats::AggregatedStatResult ToAggregatedStatResult(const JavaRef& result);
  static AchievementsResult ToAchievementsResult(const JavaRef& result);
  static UnlockAchievementResult ToUnlockAchievementResult(const JavaRef& result);
  static GetPlayerIdentitiesResult ToGetPlayerIdentitiesResult(const JavaRef& result);
  static OstrelCloudSave::GetSlotIdsResult ToGetSlotIdsResult(const JavaArgs& args);
  // A cloud-save result object, decoded: status, description and the two versions.
  struct CloudSaveAnswer {
    OstrelCloudSave::CloudSaveStatus status = OstrelCloudSave::CloudSaveStatus::ErrorUnknown;
    std::optional<std::string> errorDescription;
    std::optional<OstrelCloudSave::Bytes> localData, remoteData;
    std::optional<std::string> localTimestamp, remoteTimestamp;
  };
  static CloudSaveAnswer ToCloudSaveAnswer(const JavaRef& result);
  // Each element of a java.util.List, in order (none for a null list).
  static std::vector<JavaValue> Elements(const JavaRef& list);
};

// Standard Base64 with padding; none for a text that is not Base64.
std::string ToBase64(const OstrelCloudSave::Bytes& bytes);
std::optional<OstrelCloudSave::Bytes> FromBase64(const std::string& text);

class OstrelAndroidCloudSaveApi : public SdkApi::ICloudSave {
 public:
  explicit OstrelAndroidCloudSaveApi(JavaRef sdk) : m_Sdk(std::move(sdk)) {}
  engine::Task<OstrelCloudSave::GetSlotIdsResult> GetSlotIds() override;
  engine::Task<OstrelCloudSave::SaveSlotResult> SaveSlot(const std::string& slotId,
                                                         const OstrelCloudSave::SlotInfo& slotInfo) override;
  engine::Task<OstrelCloudSave::ReadSlotResult> ReadSlot(const std::string& slotId) override;
  engine::Task<OstrelCloudSave::DeleteSlotResult> DeleteSlot(const std::string& slotId) override;
  engine::Task<OstrelCloudSave::ResolveConflictResult> ResolveConflict(
      const std::string& slotId, OstrelCloudSave::CloudSaveResolution resolution) override;

 private:
  JavaRef m_Sdk;
};

class OstrelAndroidLeaderboardsApi : public SdkApi::ILeaderboards {
 public:
  explicit OstrelAndroidLeaderboardsApi(JavaRef sdk) : m_Sdk(std::move(sdk)) {}
  engine::Task<LeaderboardEntriesResult> GetTopEntries(const std::string& name, int32_t count) override;
  engine::Task<LeaderboardEntriesResult> GetMoreEntries(const std::string& name, int32_t maxEntries,
                                                        const std::string& cursor, FetchDirection direction) override;
  engine::Task<LeaderboardEntriesResult> GetEntriesAroundCurrentPlayer(const std::string& name,
                                                                       int32_t maxEntries) override;
  engine::Task<LeaderboardEntryResult> GetCurrentPlayerEntry(const std::string& name) override;
  engine::Task<LeaderboardInfoResult> GetLeaderboardInfo(const std::string& name) override;

 private:
  JavaRef m_Sdk;
};

class OstrelAndroidStatsApi : public SdkApi::IStats {
 public:
  explicit OstrelAndroidStatsApi(JavaRef sdk) : m_Sdk(std::move(sdk)) {}
  engine::Task<Stats::SubmitStatResult> SubmitStatNow(const Stats::StatItem& stat) override;
  void SubmitStat(const Stats::StatItem& stat) override;
  engine::Task<Stats::AggregatedStatResult> GetAggregatedStat(const std::string& statName) override;

 private:
  JavaRef m_Sdk;
};

class OstrelAndroidAchievementsApi : public SdkApi::IAchievements {
 public:
  explicit OstrelAndroidAchievementsApi(JavaRef sdk) : m_Sdk(std::move(sdk)) {}
  engine::Task<UnlockAchievementResult> UnlockAchievement(const std::string& name) override;
  engine::Task<AchievementsResult> GetAchievements() override;
  void ShowAchievementsPanel() override;

 private:
  JavaRef m_Sdk;
};

class OstrelAndroidPlayerIdentitiesApi : public SdkApi::IPlayerIdentity {
 public:
  explicit OstrelAndroidPlayerIdentitiesApi(JavaRef sdk) : m_Sdk(std::move(sdk)) {}
  std::optional<PlayerIdentity> GetCurrentPlayer() override;
  engine::Task<GetPlayerIdentitiesResult> GetPlayerIdentities(const std::vector<std::string>& playerIds) override;

 private:
  JavaRef m_Sdk;
};
