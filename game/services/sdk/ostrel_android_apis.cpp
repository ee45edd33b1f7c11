// The Android families: each call logs itself, hands the Java side a callback proxy holding the
// call's task, and returns the task at once; the proxy reads the answer into the record.

#include <cctype>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/services/sdk/android_callback_proxy.h"
#include "game/services/sdk/ostrel_sdk_android_impl.h"
#include "game/services/sdk/payload_digest.h"

using CS = OstrelCloudSave;

namespace {

// An argument list that comes in empty gives null, which the converters treat the same as a null
// result object.
JavaRef Arg0Object(const JavaArgs& args) { return args.empty() ? nullptr : args[0].AsObject(); }

// Gives the text as an optional because absence matters later: ToPublic drops a leaderboard page
// without its cursors and an info record without its name. Callers that need a plain string add
// value_or("") themselves.
std::optional<std::string> OptionalText(const JavaRef& object, const char* field) {
  return Field(object, field).AsOptionalString();
}

// Reads one leaderboard entry from the object that has its fields. The identity is set even when
// both the player id and the handle are absent, so code after this may dereference playerIdentity,
// and ToPublic keeps the entry.
SerializableLeaderboardsModels::LeaderboardEntry ReadEntry(const JavaRef& object) {
  SerializableLeaderboardsModels::LeaderboardEntry entry;
  entry.position = Field(object, "position").AsInt();
  entry.rank = Field(object, "rank").AsInt();
  entry.score = Field(object, "score").AsLong();
  entry.playerIdentity = {{OptionalText(object, "playerId"), OptionalText(object, "handle")}};
  return entry;
}

}  // namespace

// Copies a Java list by asking its size once and then calling get for each index. A null list
// gives an empty vector, so callers that treat "no list" and "empty list" alike need no test of
// their own. Null elements are copied too, and callers that want objects have to skip them.
std::vector<JavaValue> OstrelJavaConverter::Elements(const JavaRef& list) {
  std::vector<JavaValue> out;
  if (!list) return out;
  const int32_t size = list->Call("size", {}).AsInt();
  for (int32_t i = 0; i < size; ++i) out.push_back(list->Call("get", {i}));
  return out;
}

// Reads the answer into the serializable record first, where the parts are optional, and leaves it
// to ToPublic to decide whether they make up a complete page. A null result becomes ErrorUnknown
// without a page.
LeaderboardEntriesResult OstrelJavaConverter::ToLeaderboardEntriesResult(const JavaRef& result) {
  if (!result) return {LeaderboardStatus::ErrorUnknown, std::nullopt};
  SerializableLeaderboardsModels::LeaderboardEntriesResult plain;
  // The number from Java is cast as it comes. One without a name still travels on as the status,
  // and ToString shows it as "Unknown status".
  plain.status = LeaderboardStatus(Field(result, "status").AsInt());
  engine::Log::Info("ToLeaderboardEntriesResult status: {0}", ToString(plain.status));
  // A failed answer stops here, so its cursors and entries are not read and the caller gets the
  // status alone.
  if (plain.status != LeaderboardStatus::Ok) return ToPublic(plain);
  SerializableLeaderboardsModels::LeaderboardEntryPage page;
  page.startCursor = OptionalText(result, "startCursor");
  page.endCursor = OptionalText(result, "endCursor");
  page.hasMoreAfterEnd = Field(result, "hasMoreAfterEnd").AsBool();
  page.hasMoreBeforeStart = Field(result, "hasMoreBeforeStart").AsBool();
  if (JavaRef entries = Field(result, "entries").AsObject()) {
    // Set before the loop so that an empty list still counts as a list: zero entries give a page
    // without entries, while a null list leaves this unset and makes ToPublic drop the page.
    page.leaderboardEntries.emplace();
    for (const JavaValue& element : Elements(entries)) {
      JavaRef object = element.AsObject();
      // A null element is skipped, so the page can hold fewer entries than the Java list.
      if (!object) continue;
      auto entry = ReadEntry(object);
      engine::Log::Info("rank= {0},({1}), score:{2}, playerId={3}, handle={4}", entry.rank, entry.position, entry.score,
                        entry.playerIdentity->playerId.value_or(""), entry.playerIdentity->handle.value_or(""));
      page.leaderboardEntries->push_back(std::move(entry));
    }
  }
  plain.page = std::move(page);
  // The status can be Ok with no page in the public record, namely when a cursor or the list was
  // absent, so callers must test the page as well as the status.
  return ToPublic(plain);
}

LeaderboardEntryResult OstrelJavaConverter::ToLeaderboardEntryResult(const JavaRef& result) {
  if (!result) return {LeaderboardStatus::ErrorUnknown, std::nullopt};
  SerializableLeaderboardsModels::LeaderboardEntryResult plain;
  plain.status = LeaderboardStatus(Field(result, "status").AsInt());
  // The entry's fields sit on the result object itself, beside the status, so the same object is
  // read twice. On a failure they are left alone.
  if (plain.status == LeaderboardStatus::Ok) plain.entry = ReadEntry(result);
  return ToPublic(plain);
}

LeaderboardInfoResult OstrelJavaConverter::ToLeaderboardInfoResult(const JavaRef& result) {
  if (!result) return {LeaderboardStatus::ErrorUnknown, std::nullopt};
  SerializableLeaderboardsModels::LeaderboardInfoResult plain;
  plain.status = LeaderboardStatus(Field(result, "status").AsInt());
  if (plain.status == LeaderboardStatus::Ok) {
    // The name stays optional here. ToPublic leaves out the info when the name is absent, even
    // though the status is Ok and the count was read.
    plain.leaderboardInfo = {{Field(result, "count").AsInt(), OptionalText(result, "name")}};
    engine::Log::Info("count= {0}, name:{1}", plain.leaderboardInfo->count, plain.leaderboardInfo->name.value_or(""));
  }
  return ToPublic(plain);
}

Stats::SubmitStatResult OstrelJavaConverter::ToSubmitStatResult(const JavaRef& result) {
  if (!result) return {Stats::StatsStatus::ErrorUnknown, std::nullopt, std::nullopt};
  Stats::SubmitStatResult out;
  out.status = Stats::StatsStatus(Field(result, "status").AsInt());
  const std::string name = OptionalText(result, "statName").value_or("");
  // Filled whatever the status, so a failed submission still tells which stat and value it was
  // about. The aggregated value is read only on Ok.
  out.submittedStat = Stats::StatItem(name, Field(result, "submittedStatValue").AsLong());
  if (out.status == Stats::StatsStatus::Ok)
    out.aggregatedStat = Stats::AggregatedStat(name, Field(result, "aggregatedStatValue").AsLong());
  return out;
}

Stats::AggregatedStatResult OstrelJavaConverter::ToAggregatedStatResult(const JavaRef& result) {
  if (!result) return {Stats::StatsStatus::ErrorUnknown, std::nullopt};
  Stats::AggregatedStatResult out;
  out.status = Stats::StatsStatus(Field(result, "status").AsInt());
  // Without Ok the aggregated stat stays unset, so a caller can't take a failure for a total of 0.
  if (out.status == Stats::StatsStatus::Ok)
    out.aggregatedStat = Stats::AggregatedStat(OptionalText(result, "statName").value_or(""),
                                               Field(result, "aggregatedStatValue").AsLong());
  return out;
}

namespace {
Achievement ReadAchievement(const JavaRef& object) {
  return {OptionalText(object, "name").value_or(""), Field(object, "isLocked").AsBool()};
}
}  // namespace

// On Ok the achievement list is set even when Java gave no list, because Elements turns null into
// an empty vector. This differs from leaderboard entries, where a null list means no page. On a
// failure the list stays unset.
AchievementsResult OstrelJavaConverter::ToAchievementsResult(const JavaRef& result) {
  if (!result) return {AchievementStatus::ErrorUnknown, std::nullopt};
  AchievementsResult out;
  out.status = AchievementStatus(Field(result, "status").AsInt());
  if (out.status != AchievementStatus::Ok) return out;
  out.achievements.emplace();
  for (const JavaValue& element : Elements(Field(result, "achievements").AsObject()))
    if (JavaRef object = element.AsObject()) out.achievements->push_back(ReadAchievement(object));
  return out;
}

UnlockAchievementResult OstrelJavaConverter::ToUnlockAchievementResult(const JavaRef& result) {
  if (!result) return {AchievementStatus::ErrorUnknown, std::nullopt};
  UnlockAchievementResult out;
  out.status = AchievementStatus(Field(result, "status").AsInt());
  // Read for any status, so an achievement that comes with a failure is kept. Its presence doesn't
  // prove that the unlock worked; the status does.
  if (JavaRef achievement = Field(result, "achievement").AsObject()) out.achievement = ReadAchievement(achievement);
  return out;
}

GetPlayerIdentitiesResult OstrelJavaConverter::ToGetPlayerIdentitiesResult(const JavaRef& result) {
  if (!result) return {RequestStatus::ErrorUnknown, std::nullopt, std::nullopt};
  GetPlayerIdentitiesResult out;
  out.status = RequestStatus(Field(result, "status").AsInt());
  out.description = OptionalText(result, "description");
  JavaRef list = Field(result, "playerIdentities").AsObject();
  // The status and description are already read at this point, so a request that failed as a whole
  // still reports why, with the identities unset rather than empty.
  if (!list) return out;
  out.identities.emplace();
  for (const JavaValue& element : Elements(list)) {
    JavaRef object = element.AsObject();
    if (!object) continue;
    // Each id has a status of its own, apart from the request's. If "a" is Ok and "b" is NotFound,
    // the map gets two entries, and the one for "b" has a status but no identity.
    PlayerIdentityResult identity{PlayerIdentityStatus(Field(object, "status").AsInt()), std::nullopt};
    // An element without a player id is filed under "", so several of them share one map entry.
    const std::string id = OptionalText(object, "playerId").value_or("");
    if (identity.status == PlayerIdentityStatus::Ok) identity.playerIdentity = {{id, OptionalText(object, "handle")}};
    out.identities->insert_or_assign(id, std::move(identity));  // one entry per id: the last answer stands
  }
  return out;
}

// This callback passes two plain arguments, the status and then the id list, where the other
// converters get one result object. That is why it takes the whole argument list and doesn't go
// through Arg0Object.
CS::GetSlotIdsResult OstrelJavaConverter::ToGetSlotIdsResult(const JavaArgs& args) {
  CS::GetSlotIdsResult out;
  // No arguments at all count as 1000, which is ErrorUnknown. The test on the next line handles a
  // status that comes without a list, giving no ids.
  out.status = CS::CloudSaveStatus(args.empty() ? 1000 : args[0].AsInt());
  for (const JavaValue& element : Elements(args.size() > 1 ? args[1].AsObject() : nullptr))
    out.slotIds.push_back(element.AsString());
  engine::Log::Info("onResult status : {0}", int32_t(out.status));
  // Each id followed by ", ".
  engine::Log::Info("         slotIds: {0}{1}", fmt::join(out.slotIds, ", "), out.slotIds.empty() ? "" : ", ");
  return out;
}

// Reads the shape shared by save, read, delete and resolve: a status, a description and up to two
// versions of the slot. What the versions mean depends on the call and the status, so the choice
// is left to the builder given to CloudProxy.
OstrelJavaConverter::CloudSaveAnswer OstrelJavaConverter::ToCloudSaveAnswer(const JavaRef& result) {
  CloudSaveAnswer answer;
  if (!result) return answer;
  answer.status = CS::CloudSaveStatus(Field(result, "status").AsInt());
  answer.errorDescription = OptionalText(result, "description");
  // Fills the data and timestamp of one version. A null version leaves both unset, and a version
  // may have a timestamp without data.
  auto version = [](const JavaValue& value, std::optional<CS::Bytes>& data, std::optional<std::string>& timestamp) {
    JavaRef object = value.AsObject();
    if (!object) return;
    timestamp = OptionalText(object, "serverTimestamp");
    if (auto text = OptionalText(object, "data")) {
      data = FromBase64(*text);
      // Undecodable text is an error and not "no data": passing it on as absent would make a
      // damaged slot look like one without content, and the game might then save over it.
      if (!data) throw JavaError("a slot's data is not Base64");
    }
  };
  version(Field(result, "local"), answer.localData, answer.localTimestamp);
  version(Field(result, "remote"), answer.remoteData, answer.remoteTimestamp);
  // The log gets digests of the two versions in place of their bytes. "none" marks absent data,
  // which keeps it apart from data that is present but empty.
  engine::Log::Info("CloudSave onResult {0}: local {1} at {2}, remote {3} at {4}", ToString(answer.status),
                    PayloadDigest(answer.localData, "none"), answer.localTimestamp.value_or("none"),
                    PayloadDigest(answer.remoteData, "none"), answer.remoteTimestamp.value_or("none"));
  return answer;
}

// --- cloud save ---------------------------------------------------------------------------------------

namespace {

// A cloud call's proxy: every cloud result but the id list comes through CloudSaveCallback.onResult.
template <class R, class Build>
std::shared_ptr<AndroidCallbackProxy<R>> CloudProxy(std::string what, Build build) {
  // The result for a call that gets no answer. CloudSaveStatus has no timed-out value, so
  // ErrorNetwork stands in for it and the description tells the cases apart. R must have both a
  // status and an errorDescription for this to compile.
  R timedOut;
  timedOut.status = CS::CloudSaveStatus::ErrorNetwork;
  timedOut.errorDescription = "No answer from the service";
  return AndroidCallbackProxy<R>::Make(
      "cloudsave.CloudSaveCallback", "onResult", std::move(what),
      [build](const JavaArgs& args) { return build(OstrelJavaConverter::ToCloudSaveAnswer(Arg0Object(args))); },
      timedOut);
}

// Copies both versions into the public conflict record. Callers use it only on SlotConflict,
// because with other statuses the two versions are not a choice for the player.
CS::ConflictResolution ConflictOf(const OstrelJavaConverter::CloudSaveAnswer& a) {
  CS::ConflictResolution conflict;
  conflict.local.data = a.localData;
  conflict.local.serverSyncTimestamp = a.localTimestamp;
  conflict.remote.data = a.remoteData;
  conflict.remote.serverSyncTimestamp = a.remoteTimestamp;
  return conflict;
}

}  // namespace

engine::Task<CS::GetSlotIdsResult> OstrelAndroidCloudSaveApi::GetSlotIds() {
  engine::Log::Info("GetSlotIds:");
  // Made directly and not through CloudProxy: the id list has a callback interface of its own, and
  // its result record has no errorDescription to fill.
  auto proxy = AndroidCallbackProxy<CS::GetSlotIdsResult>::Make(
      "cloudsave.GetSlotIdsCallback", "onResult", "GetSlotIds", &OstrelJavaConverter::ToGetSlotIdsResult,
      CS::GetSlotIdsResult{CS::CloudSaveStatus::ErrorNetwork, {}});
  m_Sdk->Call("getSlotIds", {JavaRef(proxy)});
  return proxy->task();
}

// Sends the slot's bytes to Java as Base64 text and gives back the task that the callback will
// complete. The proxy has to exist before the Java call, since it is that call's last argument;
// the other calls with a task follow the same order.
engine::Task<CS::SaveSlotResult> OstrelAndroidCloudSaveApi::SaveSlot(const std::string& slotId,
                                                                     const CS::SlotInfo& slotInfo) {
  engine::Log::Info("SaveSlot id: {0}", slotId);
  JavaValue text;
  // Without data the value stays as constructed, so "no data" and "empty data" reach Java as
  // different arguments: an empty byte array is still encoded and sent as text.
  if (slotInfo.data) {
    text = ToBase64(*slotInfo.data);
    engine::Log::Info("  base64String :{0}", PayloadDigest(text.AsString()));
  }
  auto proxy = CloudProxy<CS::SaveSlotResult>("SaveSlot " + slotId, [](const OstrelJavaConverter::CloudSaveAnswer& a) {
    CS::SaveSlotResult r{a.status, a.errorDescription, std::nullopt};
    // With another status the record has no conflict, so its presence means there are two versions
    // to choose from and ResolveConflict is the next step.
    if (a.status == CS::CloudSaveStatus::SlotConflict) r.conflictResolution = ConflictOf(a);
    return r;
  });
  m_Sdk->Call("saveSlot", {slotId, text, JavaRef(proxy)});
  return proxy->task();
}

engine::Task<CS::ReadSlotResult> OstrelAndroidCloudSaveApi::ReadSlot(const std::string& slotId) {
  engine::Log::Info("ReadSlot id: {0}", slotId);
  auto proxy = CloudProxy<CS::ReadSlotResult>("ReadSlot " + slotId, [](const OstrelJavaConverter::CloudSaveAnswer& a) {
    // The slot info exists from the start, whatever the status. On a conflict it stays without
    // data and timestamp, so a caller must look at the status and the data inside, not at whether
    // slotInfo is set.
    CS::ReadSlotResult r{a.status, a.errorDescription, CS::SlotInfo{}, std::nullopt};
    if (a.status == CS::CloudSaveStatus::SlotConflict) {
      r.conflictResolution = ConflictOf(a);
    } else {
      // The slot's content arrives as the remote version.
      r.slotInfo->data = a.remoteData;
      // Copied for failures as well as for Ok. A failed read normally shows in the status, while
      // this is simply whatever the answer carried.
      r.slotInfo->serverSyncTimestamp = a.remoteTimestamp;
    }
    return r;
  });
  m_Sdk->Call("readSlot", {slotId, JavaRef(proxy)});
  return proxy->task();
}

// A delete can meet a conflict just as a save can. The answer then carries both versions, and the
// caller has to resolve them before taking the slot as gone.
engine::Task<CS::DeleteSlotResult> OstrelAndroidCloudSaveApi::DeleteSlot(const std::string& slotId) {
  engine::Log::Info("DeleteSlot id: {0}", slotId);
  auto proxy =
      CloudProxy<CS::DeleteSlotResult>("DeleteSlot " + slotId, [](const OstrelJavaConverter::CloudSaveAnswer& a) {
        CS::DeleteSlotResult r{a.status, a.errorDescription, std::nullopt};
        if (a.status == CS::CloudSaveStatus::SlotConflict) r.conflictResolution = ConflictOf(a);
        return r;
      });
  m_Sdk->Call("deleteSlot", {slotId, JavaRef(proxy)});
  return proxy->task();
}

engine::Task<CS::ResolveConflictResult> OstrelAndroidCloudSaveApi::ResolveConflict(const std::string& slotId,
                                                                                   CS::CloudSaveResolution resolution) {
  engine::Log::Info("ResolveConflict id: {0}, resolution: {1}", slotId, ToString(resolution));
  auto proxy = CloudProxy<CS::ResolveConflictResult>("ResolveConflict " + slotId,
                                                     [](const OstrelJavaConverter::CloudSaveAnswer& a) {
                                                       // The versions in the answer are dropped: the result
                                                       // says only whether the resolution went through, so
                                                       // a caller that wants the content left in the slot
                                                       // has to read it again.
                                                       return CS::ResolveConflictResult{a.status, a.errorDescription};
                                                     });
  // The choice crosses to Java as its number, 0 for KeepLocal and 1 for KeepRemote, so the enum's
  // values are part of this call's contract and can't be renumbered on one side.
  m_Sdk->Call("resolveConflict", {slotId, int32_t(resolution), JavaRef(proxy)});
  return proxy->task();
}

// --- leaderboards, stats, achievements, identities -------------------------------------------------------

namespace {

// The common proxy for callbacks that pass one result object. R is deduced from the converter, so
// the converter given also fixes the type of the task. The status for no answer is a parameter
// because each family has its own status enum, and the other fields of that record keep their
// defaults.
template <class R, class Status>
std::shared_ptr<AndroidCallbackProxy<R>> FamilyProxy(const char* interfaceName, const char* method, std::string what,
                                                     R (*convert)(const JavaRef&), Status timedOutStatus) {
  R timedOut;
  timedOut.status = timedOutStatus;
  return AndroidCallbackProxy<R>::Make(
      interfaceName, method, std::move(what), [convert](const JavaArgs& args) { return convert(Arg0Object(args)); },
      timedOut);
}

// Shared by the three calls that answer with a page of entries, so they agree on the callback
// interface, the converter and the timed-out status.
std::shared_ptr<AndroidCallbackProxy<LeaderboardEntriesResult>> EntriesProxy(std::string what) {
  return FamilyProxy("leaderboards.LeaderboardEntriesCallback", "onResult", std::move(what),
                     &OstrelJavaConverter::ToLeaderboardEntriesResult, LeaderboardStatus::ErrorTimedOut);
}

}  // namespace

engine::Task<LeaderboardEntriesResult> OstrelAndroidLeaderboardsApi::GetTopEntries(const std::string& name,
                                                                                   int32_t count) {
  engine::Log::Info("GetTopEntries: {0}, {1}", name, count);
  auto proxy = EntriesProxy("GetTopEntries " + name);
  m_Sdk->Call("getTopEntries", {name, count, JavaRef(proxy)});
  return proxy->task();
}

// Fetches the page next to one already held. The cursor should come from that page's startCursor
// or endCursor, and the direction says which way to go from it.
engine::Task<LeaderboardEntriesResult> OstrelAndroidLeaderboardsApi::GetMoreEntries(const std::string& name,
                                                                                    int32_t maxEntries,
                                                                                    const std::string& cursor,
                                                                                    FetchDirection direction) {
  engine::Log::Info("GetMoreEntries: {0}, {1}, {2}, {3}", name, maxEntries, cursor, int32_t(direction));
  auto proxy = EntriesProxy("GetMoreEntries " + name);
  // The Java method takes the cursor before the entry count, the reverse of the C++ parameters.
  // The direction goes as its number.
  m_Sdk->Call("getMoreEntries", {name, cursor, maxEntries, int32_t(direction), JavaRef(proxy)});
  return proxy->task();
}

engine::Task<LeaderboardEntriesResult> OstrelAndroidLeaderboardsApi::GetEntriesAroundCurrentPlayer(
    const std::string& name, int32_t maxEntries) {
  engine::Log::Info("GetEntriesAroundCurrentPlayer: {0}, {1}", name, maxEntries);
  auto proxy = EntriesProxy("GetEntriesAroundCurrentPlayer " + name);
  m_Sdk->Call("getEntriesAroundCurrentPlayer", {name, maxEntries, JavaRef(proxy)});
  return proxy->task();
}

engine::Task<LeaderboardEntryResult> OstrelAndroidLeaderboardsApi::GetCurrentPlayerEntry(const std::string& name) {
  engine::Log::Info("GetCurrentPlayerEntry: {0}", name);
  // Uses the single-entry callback, whose result object is itself the entry, so this can't share
  // EntriesProxy with the calls above.
  auto proxy = FamilyProxy("leaderboards.LeaderboardEntryCallback", "onResult", "GetCurrentPlayerEntry " + name,
                           &OstrelJavaConverter::ToLeaderboardEntryResult, LeaderboardStatus::ErrorTimedOut);
  m_Sdk->Call("getCurrentPlayerEntry", {name, JavaRef(proxy)});
  return proxy->task();
}

engine::Task<LeaderboardInfoResult> OstrelAndroidLeaderboardsApi::GetLeaderboardInfo(const std::string& name) {
  engine::Log::Info("GetLeaderboardInfo: {0}", name);
  auto proxy = FamilyProxy("leaderboards.LeaderboardInfoCallback", "onResult", "GetLeaderboardInfo " + name,
                           &OstrelJavaConverter::ToLeaderboardInfoResult, LeaderboardStatus::ErrorTimedOut);
  m_Sdk->Call("getLeaderboardInfo", {name, JavaRef(proxy)});
  return proxy->task();
}

engine::Task<Stats::SubmitStatResult> OstrelAndroidStatsApi::SubmitStatNow(const Stats::StatItem& stat) {
  engine::Log::Info("SubmitStatNow: {0}, {1}", stat.name(), stat.value());
  // SubmitStatNow and GetAggregatedStat use the same Java callback interface. The converter makes
  // the difference: this one also reads the submitted value back from the answer.
  auto proxy = FamilyProxy("stats.StatsCallback", "onResult", "SubmitStatNow " + stat.name(),
                           &OstrelJavaConverter::ToSubmitStatResult, Stats::StatsStatus::ErrorTimedOut);
  m_Sdk->Call("submitStatNow", {stat.name(), stat.value(), JavaRef(proxy)});
  return proxy->task();
}

// Sends the stat without a proxy or a task, so a rejected or lost value is not reported to the
// caller. Use SubmitStatNow where the outcome matters.
void OstrelAndroidStatsApi::SubmitStat(const Stats::StatItem& stat) {
  engine::Log::Info("SubmitStat: {0}, {1}", stat.name(), stat.value());
  m_Sdk->Call("submitStat", {stat.name(), stat.value()});
}

engine::Task<Stats::AggregatedStatResult> OstrelAndroidStatsApi::GetAggregatedStat(const std::string& statName) {
  engine::Log::Info("GetAggregatedStat: {0}", statName);
  auto proxy = FamilyProxy("stats.StatsCallback", "onResult", "GetAggregatedStat " + statName,
                           &OstrelJavaConverter::ToAggregatedStatResult, Stats::StatsStatus::ErrorTimedOut);
  m_Sdk->Call("getAggregatedStat", {statName, JavaRef(proxy)});
  return proxy->task();
}

engine::Task<UnlockAchievementResult> OstrelAndroidAchievementsApi::UnlockAchievement(const std::string& name) {
  engine::Log::Info(" OstrelAndroidAchievements UnlockAchievement: {0}", name);
  // The call name given to the proxy includes the achievement's name, which tells apart several
  // unlocks waiting at the same time.
  auto proxy = FamilyProxy("achievements.UnlockAchievementCallback", "onResult", "UnlockAchievement " + name,
                           &OstrelJavaConverter::ToUnlockAchievementResult, AchievementStatus::ErrorTimedOut);
  m_Sdk->Call("unlockAchievement", {name, JavaRef(proxy)});
  return proxy->task();
}

engine::Task<AchievementsResult> OstrelAndroidAchievementsApi::GetAchievements() {
  engine::Log::Info(" OstrelAndroidAchievements GetAchievements");
  auto proxy = FamilyProxy("achievements.GetAchievementsCallback", "onResult", "GetAchievements",
                           &OstrelJavaConverter::ToAchievementsResult, AchievementStatus::ErrorTimedOut);
  m_Sdk->Call("getAchievements", {JavaRef(proxy)});
  return proxy->task();
}

// Opens the panel and returns. There is no callback, so the caller isn't told when the panel
// closes.
void OstrelAndroidAchievementsApi::ShowAchievementsPanel() {
  engine::Log::Info(" OstrelAndroidAchievements ShowAchievementsPanel");
  m_Sdk->Call("showAchievementsPanel", {});
}

// Answers at once from the Java call's return value, with no proxy or task. The player is read
// through its getters and not through Field, and a null player gives nullopt.
std::optional<PlayerIdentity> OstrelAndroidPlayerIdentitiesApi::GetCurrentPlayer() {
  engine::Log::Info("GetCurrentPlayer");
  JavaRef player = m_Sdk->Call("getCurrentPlayer", {}).AsObject();
  if (!player) return std::nullopt;
  return PlayerIdentity{player->Call("getPlayerId", {}).AsString(), player->Call("getHandle", {}).AsOptionalString()};
}

engine::Task<GetPlayerIdentitiesResult> OstrelAndroidPlayerIdentitiesApi::GetPlayerIdentities(
    const std::vector<std::string>& playerIds) {
  engine::Log::Info("calling GetPlayerIdentities {0}", fmt::join(playerIds, ", "));
  // This callback's method is onGetPlayerIdentities, not onResult as in the other families, and
  // the proxy must be given that exact name. No answer is reported as ErrorUnknown here, so it
  // looks the same as a null result.
  auto proxy = FamilyProxy("player.GetPlayerIdentitiesCallback", "onGetPlayerIdentities", "GetPlayerIdentities",
                           &OstrelJavaConverter::ToGetPlayerIdentitiesResult, RequestStatus::ErrorUnknown);
  // The whole list goes as one argument, so one request and one callback cover all the ids, and
  // the answer is then split up by id.
  m_Sdk->Call("getPlayerIdentities", {JavaValue::Strings(playerIds), JavaRef(proxy)});
  return proxy->task();
}
