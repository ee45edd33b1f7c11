/*
 * Plays the Java half of the service bridge in native code. Install gives the runtime the SDK
 * class and an activity; MakeSdk builds the object whose methods are found by name. A call is
 * noted in s_Record, runs its body on the calling thread and returns, while its result, if it
 * takes a callback, is built and delivered later on the SDK's thread. Save slots go to
 * LocalCloudStore; stats, achievements and leaderboards live in s_Record. The player comes from
 * init, which must therefore run before calls that depend on one.
 */
#include "game/services/sdk/emulated_bridge_sdk.h"

#include <nlohmann/json.hpp>

#include "engine/base/format.h"
#include "game/services/sdk/local_cloud_store.h"
#include "game/services/sdk/local_profile.h"
#include "game/services/sdk/ostrel_sdk_android_impl.h"
#include "game/services/sdk/sdk_events.h"
#include "game/services/sdk/sdk_worker.h"

using CS = OstrelCloudSave;

namespace {

// Guards the three variables below, which both the calling threads and the SDK's thread use. It is
// not recursive, and Note and Answer lock it themselves, so neither may be called while it is
// held.
std::mutex s_Mutex;
EmulatedBridgeSdk::Record s_Record;
bool s_Answering = true;
OstrelSdk::OstrelProfile s_Profile;

void Note(const std::string& call) {
  std::lock_guard lock(s_Mutex);
  s_Record.calls.push_back(call);
}

// Calls `callback.method(args)` from the SDK's own thread.
void Answer(const JavaValue& callback, std::string method, std::function<JavaArgs()> args) {
  {
    // Tested when the call is made, so an answer already queued still arrives after answering is
    // switched off.
    std::lock_guard lock(s_Mutex);
    if (!s_Answering) return;
  }
  JavaRef target = callback.AsObject();
  // A call without a callback object is carried out but gets no answer.
  if (!target) return;
  // The arguments are built on the SDK's thread, so an answer that reads the store or the record
  // there shows their state at that moment and not at the call. The captured reference keeps the
  // callback alive until then.
  SdkWorker::Run([target, method = std::move(method), args = std::move(args)] { target->Call(method, args()); });
}

JavaValue Version(const std::optional<CS::Bytes>& data, const std::optional<std::string>& timestamp) {
  // A missing timestamp or missing data is still set, as an empty JavaValue, so the reader finds
  // both fields. The bytes travel as Base64 text, the form saveSlot decodes on the way in.
  auto object = NewJavaRecord("com.ostrel.bridge.api.cloudsave.SlotVersion");
  object->Set("serverTimestamp", timestamp ? JavaValue(*timestamp) : JavaValue());
  object->Set("data", data ? JavaValue(ToBase64(*data)) : JavaValue());
  return JavaRef(object);
}

template <class R>
JavaArgs CloudResult(const R& r, const CS::SlotInfo* content = nullptr) {
  auto object = NewJavaRecord("com.ostrel.bridge.api.cloudsave.CloudSaveResult");
  object->Set("status", int32_t(r.status));
  object->Set("description", r.errorDescription ? JavaValue(*r.errorDescription) : JavaValue());
  JavaValue local, remote;
  // The check is made at compile time, so one function serves result types with and without a
  // conflict member. Without a conflict both versions stay empty.
  if constexpr (requires { r.conflictResolution; }) {
    if (r.conflictResolution) {
      local = Version(r.conflictResolution->local.data, r.conflictResolution->local.serverSyncTimestamp);
      remote = Version(r.conflictResolution->remote.data, r.conflictResolution->remote.serverSyncTimestamp);
    }
  }
  // Content that was read travels in the "remote" field, the same one that holds the server's side
  // of a conflict.
  if (content && content->data) remote = Version(content->data, content->serverSyncTimestamp);
  object->Set("local", local);
  object->Set("remote", remote);
  return {JavaRef(object)};
}

// The caller must hold s_Mutex, because the profile is read here without locking. Position and
// rank are 1 since the local player is the sole entry.
JavaRef Entry(int64_t score) {
  auto e = NewJavaRecord("com.ostrel.bridge.api.leaderboards.LeaderboardEntry");
  e->Set("position", int32_t(1)).Set("rank", int32_t(1)).Set("score", score);
  e->Set("playerId", s_Profile.playerId).Set("handle", LocalProfile::Handle());
  return e;
}

// A leaderboard is the stat of its name: one entry, the local player, when the stat exists.
JavaArgs Entries(const std::string& name) {
  auto result = NewJavaRecord("com.ostrel.bridge.api.leaderboards.LeaderboardEntriesResult");
  std::lock_guard lock(s_Mutex);
  // Looked up with find, as the index operator would create the stat and make the leaderboard
  // exist.
  auto it = s_Record.stats.find(name);
  if (it == s_Record.stats.end()) {
    result->Set("status", int32_t(LeaderboardStatus::ErrorEntryNotFound));
    return {JavaRef(result)};
  }
  // The cursors are fixed and both "more" flags are false, which tells a paging caller to stop
  // after this one entry.
  result->Set("status", int32_t(0)).Set("startCursor", "c0").Set("endCursor", "c1");
  result->Set("hasMoreAfterEnd", false).Set("hasMoreBeforeStart", false);
  result->Set("entries", NewJavaList({Entry(it->second)}));
  return {JavaRef(result)};
}

JavaRef AchievementObject(const std::string& name, bool locked) {
  auto a = NewJavaRecord("com.ostrel.bridge.api.achievements.Achievement");
  a->Set("name", name).Set("isLocked", locked);
  return a;
}

JavaRef MakeSdk() {
  auto sdk = NewJavaRecord("com.ostrel.bridge.api.OtBridgeSdk");
  // Defines a method that notes its name before the body runs, so a call whose body throws is
  // recorded too. Without a body the call is recorded and returns an empty value, as for
  // showAchievementsPanel. The inner lambda outlives this function and therefore copies what it
  // needs; the name is kept as a pointer and has to be a string literal.
  auto simple = [&sdk](const char* name, std::function<JavaValue(const JavaArgs&)> body = nullptr) {
    sdk->Def(name, [name, body](const JavaArgs& args) {
      Note(name);
      return body ? body(args) : JavaValue();
    });
  };
  simple("init", [](const JavaArgs& args) {
    // A missing context is refused before the profile is touched, so a failed init leaves the
    // earlier player in place.
    if (args.empty() || !args[0].AsObject()) throw JavaError("init needs the application context");
    std::lock_guard lock(s_Mutex);
    s_Profile = LocalProfile::FromEnvironment();
    return JavaValue();
  });
  simple("registerOstrelCallback", [](const JavaArgs& args) {
    OstrelSdk::OstrelSdkState state;
    {
      // The lock covers the copy alone: Answer below takes the same mutex and would deadlock if
      // this were still held.
      std::lock_guard lock(s_Mutex);
      state.currentProfile = s_Profile;
    }
    // Registering is itself answered with a user-state event, which is how the game learns of the
    // player without asking. The text is built now, so it carries the profile as it is at
    // registration.
    const std::string event =
        nlohmann::json{{"eventId", "onUserStateChange"}, {"eventMsg", OstrelEventSenderImpl::ToJson(state)}}.dump();
    Answer(args.at(0), "onOtEvent", [event] { return JavaArgs{event}; });
    return JavaValue();
  });
  simple("showOstrelAccessButton", [](const JavaArgs&) {
    std::lock_guard lock(s_Mutex);
    s_Record.accessButtonShown = true;
    return JavaValue();
  });
  simple("hideOstrelAccessButton", [](const JavaArgs&) {
    std::lock_guard lock(s_Mutex);
    s_Record.accessButtonShown = false;
    return JavaValue();
  });
  simple("setLocale", [](const JavaArgs& args) {
    std::lock_guard lock(s_Mutex);
    // Both dashes are written even for empty parts: language "en" with no country or variant is
    // recorded as "en--".
    s_Record.locale = args.at(0).AsString() + "-" + args.at(1).AsString() + "-" + args.at(2).AsString();
    return JavaValue();
  });
  simple("getCrashReporterConfig", [](const JavaArgs&) {
    auto config = NewJavaRecord("com.ostrel.bridge.api.CrashReporterConfig");
    config->Def("getProjectId", [](const JavaArgs&) { return JavaValue("emulated-project"); });
    config->Def("getGuid", [](const JavaArgs&) {
      // The id is read when the getter is called, so a configuration object fetched before init
      // gives a guid once there is a player.
      std::lock_guard lock(s_Mutex);
      return s_Profile.playerId.empty() ? JavaValue() : JavaValue("guid-" + s_Profile.playerId);
    });
    return JavaValue(JavaRef(config));
  });
  simple("getOtgSdkVersion", [](const JavaArgs&) { return JavaValue("emulated-1.0"); });
  simple("sendCLEvent", [](const JavaArgs& args) {
    std::lock_guard lock(s_Mutex);
    s_Record.inGameEvents.emplace_back(args.at(0).AsString(), args.at(1).AsString());
    return JavaValue();
  });

  // Cloud save, on the local store as the signed-in player.
  auto player = [] {
    // Called while an answer is being built, so it names the player of that moment. It returns a
    // copy, which leaves the mutex free during the store's work.
    std::lock_guard lock(s_Mutex);
    return s_Profile.playerId;
  };
  simple("getSlotIds", [player](const JavaArgs& args) {
    Answer(args.at(0), "onResult", [player] {
      auto r = LocalCloudStore::Shared().GetSlotIds(player());
      std::vector<JavaValue> ids(r.slotIds.begin(), r.slotIds.end());
      // This callback takes two arguments, the status and the list, where the other cloud calls
      // pass one result record.
      return JavaArgs{int32_t(r.status), NewJavaList(std::move(ids))};
    });
    return JavaValue();
  });
  simple("saveSlot", [player](const JavaArgs& args) {
    CS::SlotInfo info;
    // An absent text leaves the data unset, which is not the same as a slot with empty data.
    // Everything is taken out of the arguments here because they are a reference that the later
    // answer cannot use.
    if (auto text = args.at(1).AsOptionalString()) info.data = FromBase64(*text);
    const std::string id = args.at(0).AsString();
    Answer(args.at(2), "onResult",
           [player, id, info] { return CloudResult(LocalCloudStore::Shared().Save(player(), id, info)); });
    return JavaValue();
  });
  simple("readSlot", [player](const JavaArgs& args) {
    const std::string id = args.at(0).AsString();
    Answer(args.at(1), "onResult", [player, id] {
      auto r = LocalCloudStore::Shared().Read(player(), id);
      // The pointer leads into r, which lives until CloudResult has copied the content into its
      // record.
      return CloudResult(r, r.slotInfo ? &*r.slotInfo : nullptr);
    });
    return JavaValue();
  });
  simple("deleteSlot", [player](const JavaArgs& args) {
    const std::string id = args.at(0).AsString();
    Answer(args.at(1), "onResult",
           [player, id] { return CloudResult(LocalCloudStore::Shared().Delete(player(), id)); });
    return JavaValue();
  });
  simple("resolveConflict", [player](const JavaArgs& args) {
    const std::string id = args.at(0).AsString();
    // The choice arrives as a number and is cast back to the enum, so both sides of the bridge
    // must number the resolutions alike.
    const auto resolution = CS::CloudSaveResolution(args.at(1).AsInt());
    Answer(args.at(2), "onResult", [player, id, resolution] {
      return CloudResult(LocalCloudStore::Shared().Resolve(player(), id, resolution));
    });
    return JavaValue();
  });

  // Stats and achievements, kept for the run.
  auto submit = [](const std::string& name, int64_t value) {
    std::lock_guard lock(s_Mutex);
    // A new stat starts at 0 and values add up: submitting 5 and then 3 returns 5, then 8.
    return s_Record.stats[name] += value;
  };
  simple("submitStat", [submit](const JavaArgs& args) {
    submit(args.at(0).AsString(), args.at(1).AsLong());
    return JavaValue();
  });
  simple("submitStatNow", [submit](const JavaArgs& args) {
    const std::string name = args.at(0).AsString();
    // The value is initialised before the total that uses it, so their order matters. The total is
    // fixed at the call: with 5 already submitted, submitting 3 answers 3 as submitted and 8 as
    // aggregated, even if more is added before the answer goes out.
    const int64_t value = args.at(1).AsLong(), total = submit(name, value);
    Answer(args.at(2), "onResult", [name, value, total] {
      auto r = NewJavaRecord("com.ostrel.bridge.api.stats.StatsResult");
      r->Set("status", int32_t(0)).Set("statName", name).Set("submittedStatValue", value);
      r->Set("aggregatedStatValue", total);
      return JavaArgs{JavaRef(r)};
    });
    return JavaValue();
  });
  simple("getAggregatedStat", [](const JavaArgs& args) {
    const std::string name = args.at(0).AsString();
    Answer(args.at(1), "onResult", [name] {
      auto r = NewJavaRecord("com.ostrel.bridge.api.stats.StatsResult");
      std::lock_guard lock(s_Mutex);
      auto it = s_Record.stats.find(name);
      // A stat that was never submitted answers 2000 with a total of 0, and asking does not create
      // it.
      r->Set("status", int32_t(it == s_Record.stats.end() ? 2000 : 0)).Set("statName", name);
      r->Set("aggregatedStatValue", it == s_Record.stats.end() ? int64_t(0) : it->second);
      return JavaArgs{JavaRef(r)};
    });
    return JavaValue();
  });
  simple("unlockAchievement", [](const JavaArgs& args) {
    const std::string name = args.at(0).AsString();
    {
      std::lock_guard lock(s_Mutex);
      // Recorded at once, so the achievement counts as unlocked even when answers are switched
      // off. Unlocking it again changes nothing.
      s_Record.unlocked[name] = true;
    }
    Answer(args.at(1), "onResult", [name] {
      auto r = NewJavaRecord("com.ostrel.bridge.api.achievements.UnlockAchievementResult");
      r->Set("status", int32_t(0)).Set("achievement", AchievementObject(name, false));
      return JavaArgs{JavaRef(r)};
    });
    return JavaValue();
  });
  simple("getAchievements", [](const JavaArgs& args) {
    Answer(args.at(0), "onResult", [] {
      std::vector<JavaValue> list;
      std::lock_guard lock(s_Mutex);
      // The map stores "unlocked" while the record wants "isLocked", hence the negation. The list
      // holds just the names unlocked since the last reset, not a full set of achievements.
      for (const auto& [name, unlocked] : s_Record.unlocked) list.emplace_back(AchievementObject(name, !unlocked));
      auto r = NewJavaRecord("com.ostrel.bridge.api.achievements.AchievementsResult");
      r->Set("status", int32_t(0)).Set("achievements", NewJavaList(std::move(list)));
      return JavaArgs{JavaRef(r)};
    });
    return JavaValue();
  });
  simple("showAchievementsPanel");

  // Leaderboards and identities.
  simple("getTopEntries", [](const JavaArgs& args) {
    const std::string name = args.at(0).AsString();
    Answer(args.at(2), "onResult", [name] { return Entries(name); });
    return JavaValue();
  });
  simple("getMoreEntries", [](const JavaArgs& args) {
    const std::string name = args.at(0).AsString();
    // The callback is the fifth argument; those between it and the name are not read, so asking
    // for more returns the same single entry.
    Answer(args.at(4), "onResult", [name] { return Entries(name); });
    return JavaValue();
  });
  simple("getEntriesAroundCurrentPlayer", [](const JavaArgs& args) {
    const std::string name = args.at(0).AsString();
    Answer(args.at(2), "onResult", [name] { return Entries(name); });
    return JavaValue();
  });
  simple("getCurrentPlayerEntry", [](const JavaArgs& args) {
    const std::string name = args.at(0).AsString();
    Answer(args.at(1), "onResult", [name] {
      // Held until the record is complete, since Entry reads the profile under this lock.
      std::lock_guard lock(s_Mutex);
      auto it = s_Record.stats.find(name);
      if (it == s_Record.stats.end()) {
        auto r = NewJavaRecord("com.ostrel.bridge.api.leaderboards.LeaderboardEntryResult");
        r->Set("status", int32_t(LeaderboardStatus::ErrorEntryNotFound));
        return JavaArgs{JavaRef(r)};
      }
      // The entry doubles as the result: the status is added to the same record. The cast back is
      // valid because Entry builds a JavaRecord.
      auto e = std::static_pointer_cast<JavaRecord>(Entry(it->second));
      e->Set("status", int32_t(0));
      return JavaArgs{JavaRef(e)};
    });
    return JavaValue();
  });
  simple("getLeaderboardInfo", [](const JavaArgs& args) {
    const std::string name = args.at(0).AsString();
    Answer(args.at(1), "onResult", [name] {
      auto r = NewJavaRecord("com.ostrel.bridge.api.leaderboards.LeaderboardInfoResult");
      std::lock_guard lock(s_Mutex);
      // The count is 1 or 0, in line with a leaderboard that holds the local player alone.
      const bool known = s_Record.stats.count(name) > 0;
      r->Set("status", int32_t(known ? 0 : 2000)).Set("count", int32_t(known ? 1 : 0)).Set("name", name);
      return JavaArgs{JavaRef(r)};
    });
    return JavaValue();
  });
  simple("getCurrentPlayer", [](const JavaArgs&) {
    std::lock_guard lock(s_Mutex);
    // An empty id means there is no player, so the caller gets an empty value instead of a player
    // object.
    if (s_Profile.playerId.empty()) return JavaValue();
    auto p = NewJavaRecord("com.ostrel.bridge.api.player.Player");
    // Copied into the getters, so a player object already handed out keeps its id and handle after
    // a reset.
    const std::string id = s_Profile.playerId, handle = LocalProfile::Handle();
    p->Def("getPlayerId", [id](const JavaArgs&) { return JavaValue(id); });
    p->Def("getHandle", [handle](const JavaArgs&) { return JavaValue(handle); });
    return JavaValue(JavaRef(p));
  });
  simple("getPlayerIdentities", [](const JavaArgs& args) {
    const JavaValue::Strings ids = args.at(0).AsStrings();
    Answer(args.at(1), "onGetPlayerIdentities", [ids] {
      std::vector<JavaValue> list;
      std::lock_guard lock(s_Mutex);
      // Answers one identity for each id, in the order asked and with duplicates repeated. An id
      // other than the local player's is not left out: it comes back with status 1 and no handle,
      // while the result as a whole still has status 0.
      for (const std::string& id : ids) {
        auto i = NewJavaRecord("com.ostrel.bridge.api.player.PlayerIdentity");
        const bool known = id == s_Profile.playerId;
        i->Set("status", int32_t(known ? 0 : 1)).Set("playerId", id);
        i->Set("handle", known ? JavaValue(LocalProfile::Handle()) : JavaValue());
        list.emplace_back(JavaRef(i));
      }
      auto r = NewJavaRecord("com.ostrel.bridge.api.player.GetPlayerIdentitiesResult");
      r->Set("status", int32_t(0))
          .Set("description", JavaValue())
          .Set("playerIdentities", NewJavaList(std::move(list)));
      return JavaArgs{JavaRef(r)};
    });
    return JavaValue();
  });
  return sdk;
}

}  // namespace

void EmulatedBridgeSdk::Install(EmulatedJavaRuntime& runtime) {
  // The objects MakeSdk builds hold no state of their own; they share this file's record and
  // profile.
  runtime.DefineClass(std::string(kOstrelJavaPackage) + "OtBridgeSdk", [](const JavaArgs&) { return MakeSdk(); });
  auto context = NewJavaRecord("android.content.Context");
  auto activity = NewJavaRecord("android.app.Activity");
  // Supplies the context that init insists on; the activity hands out the same one at each call.
  activity->Def("getApplicationContext", [context](const JavaArgs&) { return JavaValue(JavaRef(context)); });
  runtime.SetStaticField(OstrelSdkAndroidImpl::kPlayerActivityClass, "currentActivity", JavaRef(activity));
}

EmulatedBridgeSdk::Record EmulatedBridgeSdk::record() {
  // Returns a copy made under the lock, so it can be read while the SDK's thread goes on
  // recording.
  std::lock_guard lock(s_Mutex);
  return s_Record;
}

void EmulatedBridgeSdk::SetAnswering(bool answering) {
  std::lock_guard lock(s_Mutex);
  // With answering off, later calls are still recorded and carried out but their callbacks stay
  // silent, which leaves a waiting proxy to its time-out.
  s_Answering = answering;
}

void EmulatedBridgeSdk::Reset() {
  std::lock_guard lock(s_Mutex);
  // Forgets the player too, so init has to run again before there is one. Slots in the cloud store
  // are not touched, and answers already queued still run, against the cleared record.
  s_Record = {};
  s_Answering = true;
  s_Profile = {};
}
