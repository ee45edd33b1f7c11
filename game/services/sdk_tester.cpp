/*
 * Runs one SDK call per action and turns its outcome into the single text the panel draws. An
 * asynchronous slot action writes a "calling" line at once, then its completion replaces that line
 * through ShowLater, so a slower, older call can overwrite the text of a newer one. Saving,
 * reading, deleting and conflict solving share the slot TEST_SLOT_ID, so SaveReadLoop writes over
 * what SaveSlot stored. The completions hold a bare `this`, so the tester has to outlive the calls
 * still pending.
 */
#include "game/services/sdk_tester.h"

#include <openssl/rand.h>

#include <cstring>
#include <ctime>
#include <stdexcept>

#include "engine/async/task.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/services/in_game_events.h"
#include "game/services/sdk/ostrel_cloud_save.h"
#include "game/services/sdk/ostrel_sdk.h"
#include "game/services/sdk/ostrel_services.h"
#include "game/services/sdk/sdk_events.h"
#include "game/services/sdk_test_pages.h"

namespace {

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string RandomPayload(size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
  std::string bytes(length, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size()));
  // 252 = 7 × 36: bytes at or above it are drawn again so each character is equally likely.
  for (char& c : bytes) {
    // Without the redraw, 252 to 255 would wrap to indexes 0 to 3 and favour A to D.
    unsigned char b = static_cast<unsigned char>(c);
    while (b >= 252) RAND_bytes(&b, 1);
    // The 36 leaves out the array's terminating zero. Byte 100 gives index 28, the character '3';
    // byte 251, the highest kept, gives 35, the '0'.
    c = kAlphabet[b % 36];
  }
  return bytes;
}

std::string Text(const std::optional<std::string>& value) { return value ? *value : "null"; }

}  // namespace

std::string SdkTester::Shorten(const std::string& text) {
  if (text.size() <= kShowPayloadLength) return text;
  return text.substr(0, kShowPayloadLength) + " ...(" + std::to_string(text.size()) + ")";
}

// m_Text has no lock, which is why results are posted instead of written where they complete. The
// lambda keeps its own copy of the message because it can run after the caller's string is gone.
void SdkTester::ShowLater(std::string message) {
  SdkOnMainThread([this, message] { Show(message); });
}

void SdkTester::ShowOstrelUi() { OstrelSdk::ShowOstrelAccessButton(); }

void SdkTester::HideOstrelUi() {
  Show("calling OstrelSdk.HideOstrelAccessButton");
  OstrelSdk::HideOstrelAccessButton();
}

void SdkTester::SetLocale() {
  Show("calling OstrelSdk.SetLocale");
  OstrelSdk::SetLocale({"en", "US", ""});
}

void SdkTester::SaveSlot() {
  Show("calling OstrelSdk.SaveSlot");
  // The payload is 17 + 19 + 3 + 768000 = 768039 bytes. The time sits near its start, where it
  // normally survives the shortening when ReadSlot shows the data, so one save can be told from
  // another.
  const std::string payload = "Hello world! Now " + Now() + " - " + RandomPayload(kRandomPayloadLength);
  SdkAwait<OstrelCloudSave::SaveSlotResult>(
      OstrelCloudSave::SaveSlot(TEST_SLOT_ID,
                                OstrelCloudSave::SlotInfo(OstrelCloudSave::Bytes(payload.begin(), payload.end()))),
      [this](const OstrelCloudSave::SaveSlotResult& r) {
        ShowLater(std::string("SaveSlot status: ") + ToString(r.status) +
                  " errorDecription: " + Text(r.errorDescription));
        // A conflict starts a second request that asks to keep the local side, and it reports a
        // status of its own.
        if (r.status == OstrelCloudSave::CloudSaveStatus::SlotConflict) ResolveConflict();
      });
}

void SdkTester::ReadSlot() {
  Show("calling OstrelSdk.ReadSlot");
  SdkAwait<OstrelCloudSave::ReadSlotResult>(OstrelCloudSave::ReadSlot(TEST_SLOT_ID), [this](const auto& r) {
    // Both stay "null" unless the slot has data; a timestamp without data is not shown.
    std::string data = "null", stamp = "null";
    if (r.slotInfo && r.slotInfo->data) {
      // The bytes are taken over as characters: readable after SaveSlot, but eight raw number
      // bytes after SaveReadLoop.
      data.assign(r.slotInfo->data->begin(), r.slotInfo->data->end());
      stamp = Text(r.slotInfo->serverSyncTimestamp);
    }
    std::string message = std::string("ReadSlot status: ") + ToString(r.status) +
                          " errorDesc: " + Text(r.errorDescription) + " timestamp: " + stamp + " data: " + data;
    // A conflict that carries both versions replaces the whole message with their two timestamps;
    // a conflict without them keeps the general line.
    if (r.status == OstrelCloudSave::CloudSaveStatus::SlotConflict && r.conflictResolution)
      message = std::string("read status: ") + ToString(r.status) + ", " +
                Text(r.conflictResolution->local.serverSyncTimestamp) +
                ", remote.timestamp: " + Text(r.conflictResolution->remote.serverSyncTimestamp);
    ShowLater(message);
  });
}

void SdkTester::DeleteSlot() {
  Show("calling OstrelSdk.DeleteSlot");
  SdkAwait<OstrelCloudSave::DeleteSlotResult>(OstrelCloudSave::DeleteSlot(TEST_SLOT_ID), [this](const auto& r) {
    ShowLater(std::string("DeleteSlot status: ") + ToString(r.status) + " errorDesc: " + Text(r.errorDescription));
  });
}

void SdkTester::ResolveConflict() {
  Show("calling OstrelSdk.ResolveConflict");
  SdkAwait<OstrelCloudSave::ResolveConflictResult>(
      OstrelCloudSave::ResolveConflict(TEST_SLOT_ID, OstrelCloudSave::CloudSaveResolution::KeepLocal),
      [this](const auto& r) { ShowLater(std::string("ResolveConflict status: ") + ToString(r.status)); });
}

void SdkTester::GetSlotIds() {
  Show("calling OstrelSdk.GetSlotIds");
  SdkAwait<OstrelCloudSave::GetSlotIdsResult>(OstrelCloudSave::GetSlotIds(), [this](const auto& r) {
    std::string message = std::string("GetSlotIds status: ") + ToString(r.status);
    if (r.status == OstrelCloudSave::CloudSaveStatus::Ok) {
      message += "[";
      // Each id brings its own separator, so one slot reads "[highscores, ]" and none reads "[]".
      // A status other than Ok has no brackets at all.
      for (const std::string& id : r.slotIds) message += id + ", ";
      message += "]";
    }
    ShowLater(message);
  });
}

const std::vector<std::string>& SdkTester::TestPlayerIds() {
  static const std::vector<std::string> ids = {"01HQ7ZK3M4N5P6R7S8T9V0WXYA", "01HQ7ZK3M4N5P6R7S8T9V0WXYB",
                                               "01HQ7ZK3M4N5P6R7S8T9V0WXYC", "notfound"};
  return ids;
}

void SdkTester::SaveReadLoop() {
  Show("start SaveReadLoopTest");
  // The tester goes in as a parameter because parameters are kept in the coroutine's frame. A
  // captured `this` would live in the temporary lambda, which is gone once this statement ends,
  // while the loop resumes later.
  [](SdkTester* self) -> engine::Task<> {
    int64_t score = 10;
    for (int pass = 0; pass < 20; ++pass) {
      self->ShowLater("SaveReadLoopTest Loop " + std::to_string(pass));
      // Gives 20, 41, 84, 171 and so on, up to 11534315 on the last pass. The value changes on
      // each pass, so data left from the pass before is caught, and it stays within 32 bits.
      score = score * 2 + pass;
      OstrelCloudSave::Bytes bytes(8);
      // Writes the lowest byte first by shifting, whatever the byte order of the machine: 20 is
      // stored as 20 followed by seven zeros.
      for (size_t i = 0; i < 8; ++i) bytes[i] = uint8_t(uint64_t(score) >> (8 * i));
      co_await OstrelCloudSave::SaveSlot(TEST_SLOT_ID, OstrelCloudSave::SlotInfo(std::move(bytes)));
      const OstrelCloudSave::ReadSlotResult read = co_await OstrelCloudSave::ReadSlot(TEST_SLOT_ID);
      std::optional<int32_t> value;
      // The lower four of the eight stored bytes are enough for the scores reached here. Missing
      // or shorter data leaves the value empty, which counts as a failure.
      if (read.slotInfo && read.slotInfo->data && read.slotInfo->data->size() >= 4) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v |= uint32_t((*read.slotInfo->data)[i]) << (8 * i);
        value = int32_t(v);
      }
      if (!value || *value != score) {
        self->ShowLater("SaveReadLoopTest result :fail\n Saved : " + std::to_string(score) +
                        "\n Read  : " + (value ? std::to_string(*value) : std::string("null")));
        co_return;
      }
    }
    self->ShowLater("SaveReadLoopTest result :passed");
  }(this);
}

void SdkTester::GetPlayerIdentities() {
  const std::vector<std::string>& ids = TestPlayerIds();
  SdkAwait<GetPlayerIdentitiesResult>(OstrelPlayerIdentity::GetPlayerIdentities(ids), [this, ids](const auto& r) {
    if (r.status != RequestStatus::Ok) {
      std::string message = std::string("GetPlayerIdentities() returned status=") + ToString(r.status);
      if (r.description) message += ", description=" + *r.description;
      ShowLater(message);
      return;
    }
    if (!r.identities) {
      engine::Log::Info("Bug! result.identities is null when status is Ok");
      ShowLater("Unexpected! result.identities is null when status is Ok");
      return;
    }
    std::string message = "GetPlayerIdentities() returned [ ";
    // The loop walks the ids asked for, not the map received, so the lines keep that order and an
    // id missing from the answer still gets a line.
    for (const std::string& id : ids) {
      message += id + ": ";
      const auto found = r.identities->find(id);
      if (found == r.identities->end())
        message += "UNEXPECTED null playerIdentity";
      else if (found->second.status != PlayerIdentityStatus::Ok)
        message += std::string("error=") + ToString(found->second.status);
      else if (!found->second.playerIdentity)
        message += "UNEXPECTED null playerIdentity";
      else
        message += "playerId=" + found->second.playerIdentity->playerId +
                   ", handle=" + Text(found->second.playerIdentity->handle);
      message += "\n";
    }
    ShowLater(message + " ]");
  });
}

void SdkTester::RaiseException() {
  Show("raiseException button clicked");
  throw std::runtime_error("SDK Tester raiseException " + Now());
}

void SdkTester::GetCurrentPlayer() {
  const auto player = OstrelPlayerIdentity::GetCurrentPlayer();
  const std::string message = player
                                  ? "Current player: playerId=" + player->playerId + ", handle=" + Text(player->handle)
                                  : std::string("Current player: null");
  engine::Log::Info("{0}", message);
  Show(message);
}

void SdkTester::SendInGameEvents() {
  Show(
      "sending mulitple inGameEvents (Start, FirstTimeUserExperienceStart, FirstTimeUserExperienceStepComplete, "
      "ProgressCheckpointComplete, GameComplete, Custom)");
  const auto send = [](const InGameEvent& e) {
    engine::Log::Info("Sending {0} - {1}", e.name, e.ToJson());
    OstrelSdk::LogInGameEvent(e);
  };
  send(NewGameStart());
  send(FirstTimeUserExperienceStart());
  send(FirstTimeUserExperienceStepComplete(1, "TestStep", "This is just a Test step."));
  send(FirstTimeUserExperienceComplete());
  send(ProgressCheckpointComplete(1, "TestCheckpoint", "TEST", "A Test checkpoint"));
  send(GameComplete());
  const std::string pad(12, ' '), close = std::string(8, ' ') + "}";
  send(Custom("game.inGame.Action", "{\n" + pad + "\"actionName\": \"dummy\",\n" + pad +
                                        "\"actionReceiver\": \"no_one\",\n" + pad +
                                        "\"actionOutcome\": \"success\",\n" + pad + "\"count\": 1\n" + close));
  send(Custom("inGame.Failure", "{\n" + pad + "\"failureType\": \"puzzle\",\n" + pad +
                                    "\"failureName\": \"puzzle_01\",\n" + pad + "\"failureOutcome\": \"failed\"\n" +
                                    close));
  // Two opening braces and one closing make invalid JSON. The event bypasses `send`, so ToJson is
  // not called on it here and the log line gets the raw string.
  const std::string badJson = "{{}";
  engine::Log::Info("Sending badJsonEvent {0}", badJson);
  OstrelSdk::LogInGameEvent(Custom("badJsonEvent", badJson));
}

void SdkTester::GetSdkVersion() { Show("SDK version is " + OstrelSdk::GetSdkVersion()); }
