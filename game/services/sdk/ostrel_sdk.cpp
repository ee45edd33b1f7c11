/*
 * Forwards the static calls the game makes to the SDK implementation held by SdkHolder, and turns
 * raw leaderboard records and status numbers into what the game sees. A family's call goes from
 * the holder to that family's API object and returns its task unchanged. The ToPublic functions
 * check that a record is complete and drop incomplete parts while keeping the status. The ToString
 * functions try a family's own names before the shared ones.
 */
#include "game/services/sdk/ostrel_sdk.h"

#include "game/services/sdk/sdk_api.h"
#include "game/services/sdk/sdk_provider.h"

// Asks SdkProvider and not the holder, unlike the other calls here, which go straight through the
// holder's SDK pointer.
bool OstrelSdk::IsInitialized() { return SdkProvider::IsInitialized(); }
void OstrelSdk::ShowOstrelAccessButton() { SdkHolder::otsdk()->ShowOstrelAccessButton(); }
void OstrelSdk::HideOstrelAccessButton() { SdkHolder::otsdk()->HideOstrelAccessButton(); }
void OstrelSdk::SetLocale(const Locale& locale) { SdkHolder::otsdk()->SetLocale(locale); }
// The event is turned into JSON here, so the implementation sees just a name and a text and
// needn't know the event's type.
void OstrelSdk::LogInGameEvent(const InGameEvent& gameEvent) {
  SdkHolder::otsdk()->SendCLEvent(gameEvent.name, gameEvent.ToJson());
}
std::string OstrelSdk::GetSdkVersion() { return SdkHolder::otsdk()->GetNativeSdkVersion(); }

// --- the families' facades ------------------------------------------------------------------------

engine::Task<OstrelCloudSave::GetSlotIdsResult> OstrelCloudSave::GetSlotIds() {
  // The holder and the family's API are looked up again on each call and nothing is kept here, so
  // a change of implementation would take effect with the next call.
  return SdkHolder::otsdk()->GetCloudSaveApi()->GetSlotIds();
}
engine::Task<OstrelCloudSave::SaveSlotResult> OstrelCloudSave::SaveSlot(const std::string& slotId,
                                                                        const SlotInfo& slotInfo) {
  return SdkHolder::otsdk()->GetCloudSaveApi()->SaveSlot(slotId, slotInfo);
}
engine::Task<OstrelCloudSave::ReadSlotResult> OstrelCloudSave::ReadSlot(const std::string& slotId) {
  return SdkHolder::otsdk()->GetCloudSaveApi()->ReadSlot(slotId);
}
engine::Task<OstrelCloudSave::DeleteSlotResult> OstrelCloudSave::DeleteSlot(const std::string& slotId) {
  return SdkHolder::otsdk()->GetCloudSaveApi()->DeleteSlot(slotId);
}
engine::Task<OstrelCloudSave::ResolveConflictResult> OstrelCloudSave::ResolveConflict(const std::string& slotId,
                                                                                      CloudSaveResolution resolution) {
  return SdkHolder::otsdk()->GetCloudSaveApi()->ResolveConflict(slotId, resolution);
}

engine::Task<LeaderboardEntriesResult> Leaderboards::GetTopEntries(const std::string& name, int32_t maxEntries) {
  return SdkHolder::otsdk()->GetLeaderboardsApi()->GetTopEntries(name, maxEntries);
}
engine::Task<LeaderboardEntriesResult> Leaderboards::GetMoreEntries(const std::string& name, int32_t maxEntries,
                                                                    const std::string& cursor,
                                                                    FetchDirection direction) {
  return SdkHolder::otsdk()->GetLeaderboardsApi()->GetMoreEntries(name, maxEntries, cursor, direction);
}
engine::Task<LeaderboardEntriesResult> Leaderboards::GetEntriesAroundCurrentPlayer(const std::string& name,
                                                                                   int32_t maxEntries) {
  return SdkHolder::otsdk()->GetLeaderboardsApi()->GetEntriesAroundCurrentPlayer(name, maxEntries);
}
engine::Task<LeaderboardEntryResult> Leaderboards::GetCurrentPlayerEntry(const std::string& name) {
  return SdkHolder::otsdk()->GetLeaderboardsApi()->GetCurrentPlayerEntry(name);
}
engine::Task<LeaderboardInfoResult> Leaderboards::GetLeaderboardInfo(const std::string& name) {
  return SdkHolder::otsdk()->GetLeaderboardsApi()->GetLeaderboardInfo(name);
}

engine::Task<Stats::SubmitStatResult> Stats::SubmitStatNow(const StatItem& stat) {
  return SdkHolder::otsdk()->GetStatsApi()->SubmitStatNow(stat);
}
// Returns nothing, so a failure can't be seen from here; SubmitStatNow gives a task with the
// outcome.
void Stats::SubmitStat(const StatItem& stat) { SdkHolder::otsdk()->GetStatsApi()->SubmitStat(stat); }
engine::Task<Stats::AggregatedStatResult> Stats::GetAggregatedStat(const std::string& statName) {
  return SdkHolder::otsdk()->GetStatsApi()->GetAggregatedStat(statName);
}

engine::Task<UnlockAchievementResult> Achievements::UnlockAchievement(const std::string& name) {
  return SdkHolder::otsdk()->GetAchievementsApi()->UnlockAchievement(name);
}
engine::Task<AchievementsResult> Achievements::GetAchievements() {
  return SdkHolder::otsdk()->GetAchievementsApi()->GetAchievements();
}
void Achievements::ShowAchievementsPanel() { SdkHolder::otsdk()->GetAchievementsApi()->ShowAchievementsPanel(); }

// Returns the player directly, where GetPlayerIdentities gives a task to wait for.
std::optional<PlayerIdentity> OstrelPlayerIdentity::GetCurrentPlayer() {
  return SdkHolder::otsdk()->GetPlayerIdentityApi()->GetCurrentPlayer();
}
engine::Task<GetPlayerIdentitiesResult> OstrelPlayerIdentity::GetPlayerIdentities(
    const std::vector<std::string>& playerIds) {
  return SdkHolder::otsdk()->GetPlayerIdentityApi()->GetPlayerIdentities(playerIds);
}

// --- leaderboard records --------------------------------------------------------------------------

namespace SerializableLeaderboardsModels {

::LeaderboardEntry ToPublic(const LeaderboardEntry& entry) {
  ::LeaderboardEntry out{entry.position, entry.rank, entry.score, {}};
  // Without an identity the public entry keeps a default one. With an identity but no player id,
  // the id becomes "".
  if (entry.playerIdentity) {
    out.playerIdentity.playerId = entry.playerIdentity->playerId.value_or("");
    // An empty handle counts as none, so code that shows names has one case to test and won't
    // print a blank.
    if (entry.playerIdentity->handle && !entry.playerIdentity->handle->empty())
      out.playerIdentity.handle = entry.playerIdentity->handle;
  }
  return out;
}

::LeaderboardEntriesResult ToPublic(const LeaderboardEntriesResult& result) {
  ::LeaderboardEntriesResult out{result.status, std::nullopt};
  const auto& page = result.page;
  // A page is passed on only when both cursors and the list are there, since paging further needs
  // the cursors. An Ok answer with ten entries but no endCursor thus comes out as Ok with no page.
  // An empty list is enough to pass.
  if (page && page->startCursor && page->endCursor && page->leaderboardEntries) {
    ::LeaderboardEntryPage p{*page->startCursor, *page->endCursor, page->hasMoreBeforeStart, page->hasMoreAfterEnd, {}};
    // Entries without an identity are kept in a page, while the single-entry result below drops
    // them.
    for (const LeaderboardEntry& e : *page->leaderboardEntries) p.leaderboardEntries.push_back(ToPublic(e));
    out.page = std::move(p);
  }
  return out;
}

::LeaderboardEntryResult ToPublic(const LeaderboardEntryResult& result) {
  ::LeaderboardEntryResult out{result.status, std::nullopt};
  // An entry without an identity is left out, and the status stays as it was, so Ok alone doesn't
  // promise an entry.
  if (result.entry && result.entry->playerIdentity) out.entry = ToPublic(*result.entry);
  return out;
}

::LeaderboardInfoResult ToPublic(const LeaderboardInfoResult& result) {
  ::LeaderboardInfoResult out{result.status, std::nullopt};
  // The public record needs a name, so a count without one is dropped.
  if (result.leaderboardInfo && result.leaderboardInfo->name)
    out.leaderboardInfo = ::LeaderboardInfo{result.leaderboardInfo->count, *result.leaderboardInfo->name};
  return out;
}

}  // namespace SerializableLeaderboardsModels

// --- status names ---------------------------------------------------------------------------------

namespace {

// The names the statuses share; a family's own come first.
const char* CommonStatusName(int32_t value) {
  // Holds just the numbers that can be named without knowing the family. 1001 is left out because
  // it means an unknown slot, an unknown leaderboard or a missing stat value depending on the
  // enum. Null tells Named that there is no shared name.
  switch (value) {
    case 0: return "Ok";
    case 1000: return "ErrorUnknown";
    case 1003: return "ErrorNetwork";
    case 1004: return "ErrorPlatformNotInitialized";
    case 1005: return "ErrorUserProfileNotSelected";
    case 1006: return "ErrorInterruptedByProfileSwitch";
    case 1009: return "ErrorInternal";
    case 1011: return "ErrorTimedOut";
    default: return nullptr;
  }
}

// Picks the family's name, then the shared one, then a fixed text, so the result is not null and
// can go straight into a log line. For a stat status, 1012 gives its own "ErrorUnavailable", 1003
// the shared "ErrorNetwork" and 1013 "Unknown status".
const char* Named(const char* own, int32_t value) {
  if (own) return own;
  if (const char* common = CommonStatusName(value)) return common;
  return "Unknown status";
}

}  // namespace

const char* ToString(OstrelCloudSave::CloudSaveStatus status) {
  const int32_t v = int32_t(status);
  const char* own = nullptr;
  switch (v) {
    case 1: own = "SlotConflict"; break;
    case 1001: own = "ErrorUnknownSlotId"; break;
    case 1002: own = "ErrorSlotLimitExceeded"; break;
    case 1007: own = "ErrorSizeLimitExceeded"; break;
    case 1008: own = "ErrorIO"; break;
    case 1010: own = "ErrorValidation"; break;
    // Returns at once because the shared table would name this number "ErrorTimedOut".
    case 1011: return "Unknown status";  // not a cloud-save status
  }
  return Named(own, v);
}

const char* ToString(OstrelCloudSave::CloudSaveResolution resolution) {
  // Any value other than KeepLocal is shown as "KeepRemote".
  return resolution == OstrelCloudSave::CloudSaveResolution::KeepLocal ? "KeepLocal" : "KeepRemote";
}

const char* ToString(LeaderboardStatus status) {
  const int32_t v = int32_t(status);
  const char* own = nullptr;
  // 2000 is a missing entry here but an unknown stat or achievement in the functions below, so
  // these tables can't be merged.
  switch (v) {
    case 1001: own = "ErrorUnknownLeaderboard"; break;
    case 1008: own = "ErrorIO"; break;
    case 1010: own = "ErrorValidation"; break;
    case 2000: own = "ErrorEntryNotFound"; break;
  }
  return Named(own, v);
}

const char* ToString(Stats::StatsStatus status) {
  const int32_t v = int32_t(status);
  const char* own = nullptr;
  switch (v) {
    case 1001: own = "ErrorStatValueNotFound"; break;
    case 1012: own = "ErrorUnavailable"; break;
    case 2000: own = "ErrorUnknownStat"; break;
    case 2001: own = "ErrorArchivedStat"; break;
  }
  return Named(own, v);
}

// With no case of its own for 1001, an achievement status of that number comes out as "Unknown
// status".
const char* ToString(AchievementStatus status) {
  const int32_t v = int32_t(status);
  const char* own = nullptr;
  switch (v) {
    case 1012: own = "ErrorUnavailable"; break;
    case 2000: own = "ErrorUnknownAchievement"; break;
    case 2001: own = "ErrorArchivedAchievement"; break;
  }
  return Named(own, v);
}

const char* ToString(RequestStatus status) {
  const int32_t v = int32_t(status);
  // One number is special to requests, so a single test replaces the switch.
  return Named(v == 1002 ? "ErrorLimitExceeded" : nullptr, v);
}

const char* ToString(PlayerIdentityStatus status) {
  switch (status) {
    case PlayerIdentityStatus::Ok: return "Ok";
    case PlayerIdentityStatus::NotFound: return "NotFound";
    case PlayerIdentityStatus::Unavailable: return "Unavailable";
  }
  // Reached when a number cast from a service answer matches none of the three values.
  return "Unknown status";
}
