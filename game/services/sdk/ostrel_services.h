/*
 * Declares the result records and the static entry points for players, stats, leaderboards and
 * achievements. An answer pairs a status with an optional payload, and the status starts at a
 * value other than Ok, so a result that nobody filled in does not read as success. A caller waits
 * for the task, checks the status, then checks the payload before using it. Leaderboard answers
 * pass through a second set of records with more optional fields, which ToPublic turns into the
 * public ones.
 */
#pragma once
// The service's other families beside cloud save: player identity (the current player and the
// public identities of others), stats (named 64-bit counters the service aggregates), leaderboards
// (ranked score pages browsed with opaque cursors) and achievements. Each static facade forwards
// to its family of the SDK implementation and returns its result unchanged; statuses that the
// service reports are passed through, every value from 1000 up a failure.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"

// The numbers belong to this family alone: 1001 is an unknown leaderboard here but a missing stat
// value in StatsStatus, and 2000 is a missing entry here but an unknown achievement in
// AchievementStatus. Keep the enum type with the value; a bare integer no longer says which
// failure it was.
enum class LeaderboardStatus : int32_t {
  Ok = 0,
  ErrorUnknown = 1000,
  ErrorUnknownLeaderboard = 1001,
  ErrorNetwork = 1003,
  ErrorPlatformNotInitialized = 1004,
  ErrorUserProfileNotSelected = 1005,
  ErrorInterruptedByProfileSwitch = 1006,
  ErrorIO = 1008,
  ErrorInternal = 1009,
  ErrorValidation = 1010,
  ErrorTimedOut = 1011,
  ErrorEntryNotFound = 2000,
};
enum class AchievementStatus : int32_t {
  Ok = 0,
  ErrorUnknown = 1000,
  ErrorNetwork = 1003,
  ErrorPlatformNotInitialized = 1004,
  ErrorUserProfileNotSelected = 1005,
  ErrorInterruptedByProfileSwitch = 1006,
  ErrorInternal = 1009,
  ErrorTimedOut = 1011,
  ErrorUnavailable = 1012,
  ErrorUnknownAchievement = 2000,
  ErrorArchivedAchievement = 2001,
};
// Describes a request as a whole; the outcome for a single player is a PlayerIdentityStatus.
enum class RequestStatus : int32_t {
  Ok = 0,
  ErrorUnknown = 1000,
  ErrorLimitExceeded = 1002,
  ErrorNetwork = 1003,
  ErrorPlatformNotInitialized = 1004,
};
// Failures here lie below 1000, unlike in the other status enums, so compare with Ok: a test for
// 1000 and up would let NotFound (1) and Unavailable (2) pass as success.
enum class PlayerIdentityStatus : int32_t { Ok = 0, NotFound = 1, Unavailable = 2 };
enum class FetchDirection : int32_t { Before = 0, After = 1 };

struct PlayerIdentity {
  std::string playerId;
  std::optional<std::string> handle;  // the player's public name
};
struct PlayerIdentityResult {
  PlayerIdentityStatus status = PlayerIdentityStatus::Unavailable;
  std::optional<PlayerIdentity> playerIdentity;  // only when Ok
};
// Two levels of status have to be checked: this one for the request, then the one inside each map
// entry, since the type lets an Ok request hold a player who is NotFound.
struct GetPlayerIdentitiesResult {
  RequestStatus status = RequestStatus::ErrorUnknown;
  std::optional<std::string> description;
  std::optional<std::map<std::string, PlayerIdentityResult>> identities;
};

struct LeaderboardEntry {
  int32_t position = 0;
  int32_t rank = 0;
  // Keep scores 64-bit all the way through: 3,000,000,000 fits here but not in the int32_t that
  // position and rank use.
  int64_t score = 0;
  PlayerIdentity playerIdentity;
};
// One slice of a ranking. To browse on, hand one of the cursors to GetMoreEntries with a
// FetchDirection; the two flags tell whether there is more on either side, so a caller can stop
// without asking for an empty page.
struct LeaderboardEntryPage {
  std::string startCursor;
  std::string endCursor;
  bool hasMoreBeforeStart = false;
  bool hasMoreAfterEnd = false;
  std::vector<LeaderboardEntry> leaderboardEntries;
};
struct LeaderboardEntriesResult {
  LeaderboardStatus status = LeaderboardStatus::ErrorUnknown;
  // Test this as well as the status: ToPublic leaves the page out when a cursor or the list was
  // missing, whatever the status says.
  std::optional<LeaderboardEntryPage> page;
};
struct LeaderboardEntryResult {
  LeaderboardStatus status = LeaderboardStatus::ErrorUnknown;
  std::optional<LeaderboardEntry> entry;
};
struct LeaderboardInfo {
  int32_t count = 0;
  std::string name;
};
struct LeaderboardInfoResult {
  LeaderboardStatus status = LeaderboardStatus::ErrorUnknown;
  std::optional<LeaderboardInfo> leaderboardInfo;
};

// The plain records leaderboard answers are read into first; the public ones are built from them
// by the rules of ToPublic (an entry page only with both cursors and its list, a handle only when
// it is not empty).
namespace SerializableLeaderboardsModels {
// Inside this namespace the short names hide the public records of the same name, which is why
// ToPublic spells its return types with a leading "::". The optional fields keep "was not in the
// answer" apart from "was empty".
struct LeaderboardPlayerIdentity {
  std::optional<std::string> playerId;
  std::optional<std::string> handle;
};
struct LeaderboardEntry {
  int32_t position = 0;
  int32_t rank = 0;
  int64_t score = 0;
  std::optional<LeaderboardPlayerIdentity> playerIdentity;
};
// All three optionals are needed for a public page. With startCursor and the entries present but
// endCursor missing, the public result has no page rather than one with an invented empty cursor.
struct LeaderboardEntryPage {
  std::optional<std::string> startCursor;
  std::optional<std::string> endCursor;
  bool hasMoreBeforeStart = false;
  bool hasMoreAfterEnd = false;
  std::optional<std::vector<LeaderboardEntry>> leaderboardEntries;
};
// LeaderboardStatus is not redeclared in this namespace, so this is the same global enum as in the
// public result and needs no mapping.
struct LeaderboardEntriesResult {
  LeaderboardStatus status = LeaderboardStatus::ErrorUnknown;
  std::optional<LeaderboardEntryPage> page;
};
struct LeaderboardEntryResult {
  LeaderboardStatus status = LeaderboardStatus::ErrorUnknown;
  std::optional<LeaderboardEntry> entry;
};
struct LeaderboardInfo {
  int32_t count = 0;
  std::optional<std::string> name;
};
struct LeaderboardInfoResult {
  LeaderboardStatus status = LeaderboardStatus::ErrorUnknown;
  std::optional<LeaderboardInfo> leaderboardInfo;
};

::LeaderboardEntry ToPublic(const LeaderboardEntry& entry);
::LeaderboardEntriesResult ToPublic(const LeaderboardEntriesResult& result);
::LeaderboardEntryResult ToPublic(const LeaderboardEntryResult& result);
::LeaderboardInfoResult ToPublic(const LeaderboardInfoResult& result);
}  // namespace SerializableLeaderboardsModels

struct Achievement {
  std::string name;
  // Starts locked, so an achievement whose state was never filled in does not show as earned.
  bool isLocked = true;
};
struct AchievementsResult {
  AchievementStatus status = AchievementStatus::ErrorUnknown;
  std::optional<std::vector<Achievement>> achievements;
};
struct UnlockAchievementResult {
  AchievementStatus status = AchievementStatus::ErrorUnknown;
  std::optional<Achievement> achievement;
};

// Holds no state. A function added here also needs its counterpart in SdkApi::ILeaderboards and in
// the classes that implement it.
class Leaderboards {
 public:
  static engine::Task<LeaderboardEntriesResult> GetTopEntries(const std::string& name, int32_t maxEntries);
  static engine::Task<LeaderboardEntriesResult> GetMoreEntries(const std::string& name, int32_t maxEntries,
                                                               const std::string& cursor, FetchDirection direction);
  static engine::Task<LeaderboardEntriesResult> GetEntriesAroundCurrentPlayer(const std::string& name,
                                                                              int32_t maxEntries);
  static engine::Task<LeaderboardEntryResult> GetCurrentPlayerEntry(const std::string& name);
  static engine::Task<LeaderboardInfoResult> GetLeaderboardInfo(const std::string& name);
};

// SdkApi::IStats names the nested types below in its signatures, so this class must be fully
// defined before that interface.
class Stats {
 public:
  enum class StatsStatus : int32_t {
    Ok = 0,
    ErrorUnknown = 1000,
    ErrorStatValueNotFound = 1001,
    ErrorNetwork = 1003,
    ErrorPlatformNotInitialized = 1004,
    ErrorUserProfileNotSelected = 1005,
    ErrorInterruptedByProfileSwitch = 1006,
    ErrorInternal = 1009,
    ErrorTimedOut = 1011,
    ErrorUnavailable = 1012,
    ErrorUnknownStat = 2000,
    ErrorArchivedStat = 2001,
  };
  // Name and value are set together by the constructor and have no setters; to change one, assign
  // a whole new item.
  class StatItem {
   public:
    StatItem() = default;
    StatItem(std::string name, int64_t value) : m_Name(std::move(name)), m_Value(value) {}
    const std::string& name() const { return m_Name; }
    int64_t value() const { return m_Value; }

   private:
    std::string m_Name;
    int64_t m_Value = 0;
  };
  // The service's aggregate of a stat.
  class AggregatedStat : public StatItem {
   public:
    using StatItem::StatItem;
  };
  // The two items are separate optionals, so the presence of one says nothing about the other.
  struct SubmitStatResult {
    StatsStatus status = StatsStatus::ErrorUnknown;
    std::optional<StatItem> submittedStat;
    std::optional<AggregatedStat> aggregatedStat;
  };
  struct AggregatedStatResult {
    StatsStatus status = StatsStatus::ErrorUnknown;
    std::optional<AggregatedStat> aggregatedStat;
  };

  static engine::Task<SubmitStatResult> SubmitStatNow(const StatItem& stat);
  // Returns nothing, so a failure cannot reach the caller; use SubmitStatNow where the outcome
  // matters.
  static void SubmitStat(const StatItem& stat);
  static engine::Task<AggregatedStatResult> GetAggregatedStat(const std::string& statName);
};

class Achievements {
 public:
  static engine::Task<UnlockAchievementResult> UnlockAchievement(const std::string& name);
  static engine::Task<AchievementsResult> GetAchievements();
  static void ShowAchievementsPanel();
};

class OstrelPlayerIdentity {
 public:
  // Answered at once.
  static std::optional<PlayerIdentity> GetCurrentPlayer();
  // Takes a whole list in one request, so look up several players with one call rather than one
  // call for each.
  static engine::Task<GetPlayerIdentitiesResult> GetPlayerIdentities(const std::vector<std::string>& playerIds);
};

// The overload is chosen by the enum's type, which is what keeps equal numbers apart: 2000 names a
// different error for leaderboards, stats and achievements. A new enumerator above needs its text
// in the matching overload.
const char* ToString(LeaderboardStatus status);
const char* ToString(Stats::StatsStatus status);
const char* ToString(AchievementStatus status);
const char* ToString(RequestStatus status);
const char* ToString(PlayerIdentityStatus status);
