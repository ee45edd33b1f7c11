/*
 * Keeps the game's save slots in a cloud service and its settings in a local file, and moves both
 * between live objects and stored text. The work runs as coroutines on the main thread: parsing
 * and file access go to worker threads, and one static guard lets a single storage access run at a
 * time. Each coroutine that resumes after a wait first checks a weak reference to m_Life, which
 * expires when play ends. Dirty flags mark what is not stored yet; Update retries it, and
 * OnEndPlay makes a last, blocking attempt.
 */
#include "game/save/save_manager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "engine/async/task_completion_source.h"
#include "engine/async/wait.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/application.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_manager.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_manager.h"
#include "game/save/save_account.h"
#include "game/save/save_files.h"
#include "game/save/save_serializer.h"
#include "game/services/sdk/ostrel_cloud_save.h"
#include "game/services/sdk/ostrel_sdk.h"
#include "game/story/audio_manager.h"

PF_REGISTER_TYPE(SaveManager, "Project.SaveManager", GlobalManagers::Manager)

namespace {

// Runs `work` on a thread of its own; the task completes with its result (or its error) and resumes
// its awaiter on the main thread.
template <class Result, class Work>
engine::Task<Result> RunOnWorker(Work work) {
  engine::TaskCompletionSource<Result> source;
  // The thread is detached, so nobody joins it and it may outlive the play session. The work must
  // therefore own all it uses: callers move paths and records into it and give it no pointer to
  // the manager. The source is copied into the thread, while this function hands out the task that
  // belongs to it.
  std::thread([source, work = std::move(work)]() mutable {
    try {
      source.SetResult(work());
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is carried over to
      // the task instead.
      source.SetException(std::current_exception());
    }
  }).detach();
  return source.GetTask();
}

}  // namespace

void SaveManager::DeclareFields(engine::Fields<SaveManager>& f) {
  f.Add("m_AutosaveInterval", &SaveManager::m_AutosaveInterval, engine::kIntervalRule)
      .Add("m_AutoSaveOnlyNewLevelSection", &SaveManager::m_AutoSaveOnlyNewLevelSection);
}

void SaveManager::OnBeginPlay() {
  LevelSave::Bind(this);
  m_AutosaveTimer = m_AutosaveInterval;
  // What a write killed half-way left behind; nothing of this run writes yet.
  std::string error;
  const int removed = SaveFiles::RemoveStaleTemporaries(SavePath(), 2, error);
  if (!error.empty()) engine::Log::Warning("{0}", error);
  if (removed > 0) engine::Log::Info("Removed {0} unfinished save file(s) under '{1}'", removed, SavePath());
  // Both handlers capture this, so OnEndPlay has to clear the two subscriptions before the manager
  // goes.
  if (LevelManager* levels = GlobalManagers::levelManager()) {
    m_LevelUnload.Add(levels->onBeforeUnloadLevel, [this] { ResetAutoSaveTimer(); });
    m_SectionChange.Add(levels->onActiveSectionChange, [this] { OnActiveSectionChange(); });
  }
}

// The order matters. Replacing m_Life expires the weak references held by running coroutines, so
// none of them touches the manager again. The flushes come next, while the slots, dirty flags and
// unreadable bytes still hold what has to be written. Only then is everything reset for the next
// play.
void SaveManager::OnEndPlay() {
  LevelSave::Unbind(this);
  m_LevelUnload.Clear();
  m_SectionChange.Clear();
  // Steps still in flight end without touching anything (nor sending an older copy after the
  // flush's), and without touching what the next play starts with.
  m_Life = std::make_shared<bool>(true);
  FlushSettings();
  FlushSlots();
  m_SaveSlots = {};
  m_SlotStates.fill(SlotState::Unknown);
  m_SlotDirty.fill(false);
  // Bytes not kept yet stay in the cloud slot, found again by the next read.
  for (auto& bytes : m_Unreadable) bytes.reset();
  m_WritesRunning.fill(0);
  m_IsLoadingSlotData = m_IsSavingSlotData = false;
  m_SettingsWriteRunning = false;
  s_IsReadingWriting = false;
  m_SaveSlotIndex = -1;
}

// Drives the countdowns and the retries. The retry delay is shared: a failed settings write and a
// failed slot write both restart the same m_RetryTimer, so one failure can also put off the
// other's next attempt.
void SaveManager::Update() {
  m_AutosaveTimer -= engine::Time::deltaTime();
  m_RetryTimer -= engine::Time::unscaledDeltaTime();
  if (isUsingDisk()) return;
  // Settings held up by a slot operation go at once; settings that failed, after the delay.
  if (m_SettingsDirty && !m_SettingsWriteRunning && (!m_SettingsFailed || m_RetryTimer <= 0)) SaveSettingsIfDirty();
  if (m_RetryTimer > 0) return;
  for (int i = 0; i < int(m_SaveSlots.size()); ++i)
    if (m_SlotDirty[size_t(i)] && m_WritesRunning[size_t(i)] == 0) {
      // Restarted before the attempt, so a slot that fails at once is not tried again on the next
      // frame.
      m_RetryTimer = kRetryDelay;
      RetryFailedSave(i);
      break;  // one at a time: it holds the saving flag
    }
}

// Goes through the ordinary slot write, which serializes the slot as it is now and not as it was
// when the first write failed. The dirty flag needs no care here, as WriteSlotDataAsync clears it
// on success and leaves it set on failure.
engine::Task<> SaveManager::RetryFailedSave(int index) {
  const std::weak_ptr<bool> life = m_Life;
  m_IsSavingSlotData = true;
  const bool written = co_await WriteSlotDataAsync(index);
  if (life.expired()) co_return;
  m_IsSavingSlotData = false;
  if (written) engine::Log::Info("Save slot '{0}' written on a retry", GetSaveSlotFilePath(index));
}

// The log and the listeners of onSaveFailed get the same line, so the text should make sense to
// both.
void SaveManager::ReportFailure(const std::string& line) {
  engine::Log::Error("{0}", line);
  onSaveFailed.Raise(line);
}

// --- the disk guard -------------------------------------------------------------------------------

engine::Task<> SaveManager::WaitForDisk() {
  // The test and the taking happen in one step of the main thread: two accesses never both pass.
  while (!OstrelSdk::IsInitialized() || s_IsReadingWriting) co_await engine::NextFrame{};
  // From here the caller owns the guard and has to build a DiskHold to give it back. The guard
  // can't be taken twice: code that already holds it and awaits a method calling WaitForDisk would
  // wait on itself forever.
  s_IsReadingWriting = true;
}

namespace {
// Gives the guard back on every way out of an access.
struct DiskHold {
  ~DiskHold() { SaveManager::ReleaseDisk(); }
};
// Sets a flag of the manager for a step and clears it on every way out (unless the manager went).
struct FlagHold {
  FlagHold(bool& f, std::weak_ptr<bool> l) : flag(f), life(std::move(l)) { flag = true; }
  ~FlagHold() {
    // The flag is a reference into the manager. Once the life has expired, the manager may be gone
    // or a new play may have set the flag for itself, so it must not be written.
    if (!life.expired()) flag = false;
  }
  bool& flag;
  std::weak_ptr<bool> life;
};
using CS = OstrelCloudSave;
}  // namespace

// The result is the id of the slot in the cloud and not a path on disk: index 2 gives "save2".
std::string SaveManager::GetSaveSlotFilePath(int index) { return engine::Format("save{0}", index); }

SaveManager::SlotState SaveManager::GetSlotState(int index) const {
  return index >= 0 && index < int(m_SlotStates.size()) ? m_SlotStates[size_t(index)] : SlotState::Unknown;
}

bool SaveManager::HasUnsavedChanges(int index) const {
  return index >= 0 && index < int(m_SlotDirty.size()) && m_SlotDirty[size_t(index)];
}

// Asks for a read only while some slot is unknown, none is dirty and storage is free. A dirty slot
// blocks it because RetrieveSaveSlot replaces the live slot with the cloud's copy, which would
// drop progress not yet written.
bool SaveManager::SlotsWantReading() const {
  const bool unknown = std::find(m_SlotStates.begin(), m_SlotStates.end(), SlotState::Unknown) != m_SlotStates.end();
  const bool unsaved = std::find(m_SlotDirty.begin(), m_SlotDirty.end(), true) != m_SlotDirty.end();
  return unknown && !unsaved && !isUsingDisk();
}

// The request is dropped silently while storage is in use, so callers can't take the change for
// granted. Otherwise the index is clamped: with three slots, 7 selects slot 2, and -1 selects slot
// 0.
void SaveManager::ChangeSlot(int index) {
  if (isUsingDisk() || (index == m_SaveSlotIndex && index != -1)) return;
  m_SaveSlotIndex = std::clamp(index, 0, int(m_SaveSlots.size()) - 1);
}

// --- slots in the cloud ------------------------------------------------------------------------------

struct SaveManager::CloudRead {
  // Starts as an error, so the default value returned after the life expired can't pass for a
  // successful read of an empty slot.
  CS::CloudSaveStatus status = CS::CloudSaveStatus::ErrorUnknown;
  std::optional<std::vector<uint8_t>> bytes;
};

namespace {

// Lambdas are made in plain functions: a lambda made inside a coroutine has its captures live in
// the coroutine's frame, which this compiler may free too early.
std::function<void(int)> ChoiceInto(std::shared_ptr<int> choice) {
  // The number is shared because the window keeps the callback while the coroutine waits for the
  // answer. The coroutine starts it at -1, meaning no answer yet; whatever the window sends other
  // than 1 counts as the device's copy.
  return [choice](int c) { *choice = c == 1 ? 1 : 0; };
}

// The player's choice between the device's copy (0) and the cloud's (1); while no conflict window
// is bound (a run without menus), the device's copy is kept.
engine::Task<int> SelectSlotCloudConflict(std::vector<uint8_t> local, std::vector<uint8_t> remote) {
  SaveConflictWindow* window = SaveConflictWindow::Bound();
  if (!window) {
    engine::Log::Warning("A save slot differs on this device and in the cloud: the device's copy is kept");
    co_return 0;
  }
  // Both copies are decoded before the window opens, since it shows them side by side. The callers
  // hold the disk guard all this time, so other storage accesses wait until the player has chosen.
  const SaveRecords::SaveSlot a = co_await SaveManager::DeserializeStruct<SaveRecords::SaveSlot>(std::move(local));
  const SaveRecords::SaveSlot b = co_await SaveManager::DeserializeStruct<SaveRecords::SaveSlot>(std::move(remote));
  auto choice = std::make_shared<int>(-1);
  window->DisplayDialogueSlotWindow(a, b, "Keep Local", "Keep Cloud", ChoiceInto(choice));
  while (*choice < 0) co_await engine::NextFrame{};
  co_return *choice;
}

// The service's save, started outside the coroutines (see ChoiceInto).
engine::Task<CS::SaveSlotResult> SaveToCloud(std::string id, std::vector<uint8_t> bytes) {
  return CS::SaveSlot(id, CS::SlotInfo(std::move(bytes)));
}

// Missing data becomes an empty vector, so callers have one case to test instead of two.
std::vector<uint8_t> DataOf(const CS::SlotInfo& info) { return info.data.value_or(std::vector<uint8_t>{}); }

}  // namespace

// Reads one slot under the guard and settles a conflict on the spot, so callers get either one set
// of bytes or an error status. The guard is given back when this returns, which lets callers take
// it again for their next step.
engine::Task<SaveManager::CloudRead> SaveManager::ReadCloudSlot(int index) {
  const std::weak_ptr<bool> life = m_Life;
  const std::string id = GetSaveSlotFilePath(index);
  co_await WaitForDisk();
  if (life.expired()) co_return {};
  DiskHold hold;
  CloudRead read;
  CS::ReadSlotResult result = co_await CS::ReadSlot(id);
  if (life.expired()) co_return {};
  read.status = result.status;
  if (result.status == CS::CloudSaveStatus::Ok) {
    if (result.slotInfo) read.bytes = DataOf(*result.slotInfo);
  } else if (result.status == CS::CloudSaveStatus::SlotConflict && result.conflictResolution) {
    const int choice = co_await SelectSlotCloudConflict(DataOf(result.conflictResolution->local),
                                                        DataOf(result.conflictResolution->remote));
    if (life.expired()) co_return {};
    // The choice is cast straight to the service's enum, so 0 for the device and 1 for the cloud
    // must keep matching its values.
    co_await CS::ResolveConflict(id, CS::CloudSaveResolution(choice));
    if (life.expired()) co_return {};
    read.bytes = DataOf(choice == 1 ? result.conflictResolution->remote : result.conflictResolution->local);
    read.status = CS::CloudSaveStatus::Ok;
  }
  // LoadLastSaveInSlotAndRunGameflow looks at this status later: after anything but Ok or an
  // unknown slot id it starts the default flow and leaves the slots alone.
  if (SaveAccount* account = SaveAccount::Bound()) account->SetLastCloudOperationStatus(int32_t(read.status));
  co_return read;
}

// Returns the record without touching the live slots or their states. A storage error, an empty
// slot and text that can't be parsed are not told apart here; code that has to decide whether a
// slot may be written over needs ReadSlotState.
engine::Task<SaveManager::SaveSlot> SaveManager::ReadSaveSlotAsync(int index) {
  const std::weak_ptr<bool> life = m_Life;
  CloudRead read = co_await ReadCloudSlot(index);
  if (life.expired()) co_return {};
  SaveSlot slot;
  if (read.bytes && !read.bytes->empty()) {
    Deserialized<SaveSlot> record = co_await TryDeserializeStruct<SaveSlot>(
        *read.bytes, engine::Format("Save slot '{0}'", GetSaveSlotFilePath(index)));
    if (life.expired()) co_return {};
    slot = std::move(record.record);
    // A record of another version is still returned with its fields, but marked invalid so that it
    // is not taken for a playable save.
    if (slot.version != k_Version) slot.valid = false;
  }
  co_return slot;
}

engine::Task<> SaveManager::RetrieveAllSaveSlots() {
  const std::weak_ptr<bool> life = m_Life;
  // One slot per step of its own: the loop awaits only a flag.
  for (int i = 0; i < int(m_SaveSlots.size()); ++i) {
    const bool goOn = co_await RetrieveSaveSlot(i);
    if (life.expired()) co_return;
    // A storage error ends the pass. If slot 1 of three fails, slot 0 keeps what was just read,
    // and RetrieveSaveSlot has already set slots 1 and 2 to unknown unless they are dirty.
    if (!goOn) break;
  }
}

// What a read found of a slot's cloud copy: Unknown after a storage error, Empty, Loaded with its
// record, or Unreadable with its bytes and why.
struct SaveManager::SlotRead {
  SlotState state = SlotState::Unknown;
  CS::CloudSaveStatus status = CS::CloudSaveStatus::ErrorUnknown;
  SaveSlot record;
  std::vector<uint8_t> bytes;
  std::string why;
};

// Sorts the outcome of a read into the four slot states and changes nothing in the manager.
// RetrieveSaveSlot uses it to replace the live slot, while ProbeUnknownSlot only wants to know
// what a write would replace.
engine::Task<SaveManager::SlotRead> SaveManager::ReadSlotState(int index) {
  const std::weak_ptr<bool> life = m_Life;
  const std::string source = engine::Format("Save slot '{0}'", GetSaveSlotFilePath(index));
  CloudRead read = co_await ReadCloudSlot(index);
  if (life.expired()) co_return {};
  SlotRead out;
  out.status = read.status;
  // An id the service doesn't know and a successful read without bytes both mean that no game is
  // there. Other errors must stay Unknown: calling them Empty would let CreateNewSaveSlot write
  // over a game that merely could not be fetched.
  if (read.status == CS::CloudSaveStatus::ErrorUnknownSlotId ||
      (read.status == CS::CloudSaveStatus::Ok && (!read.bytes || read.bytes->empty()))) {
    out.state = SlotState::Empty;
    co_return out;
  }
  if (read.status != CS::CloudSaveStatus::Ok) co_return out;
  Deserialized<SaveSlot> record = co_await TryDeserializeStruct<SaveSlot>(*read.bytes, source);
  if (life.expired()) co_return {};
  // Both conditions are needed, because text that parses without error can still come from another
  // version, whose fields may mean something else.
  if (record.error.empty() && record.record.version == k_Version) {
    out.state = SlotState::Loaded;
    out.record = std::move(record.record);
    co_return out;
  }
  out.state = SlotState::Unreadable;
  // The bytes are still here because the parser was given a copy. They are kept raw so that the
  // backup is the same as what the cloud held.
  out.bytes = std::move(*read.bytes);
  out.why = record.error.empty()
                ? engine::Format("{0}: version '{1}' is not {2}", source, record.record.version, k_Version)
                : record.error;
  co_return out;
}

engine::Task<bool> SaveManager::RetrieveSaveSlot(int index) {
  const std::weak_ptr<bool> life = m_Life;
  const size_t at = size_t(index);
  SlotRead read = co_await ReadSlotState(index);
  if (life.expired()) co_return false;
  switch (read.state) {
    case SlotState::Unknown:
      // Nothing stale is shown: this slot and the ones after it are unknown until read again.
      engine::Log::Error("Save slot '{0}' not read: {1}", GetSaveSlotFilePath(index), ToString(read.status));
      // Dirty slots keep their state. Were one set to unknown, its pending write would have to
      // probe the cloud first, and FlushSlots would refuse to write it when play ends.
      for (size_t j = at; j < m_SaveSlots.size(); ++j)
        if (!m_SlotDirty[j]) m_SlotStates[j] = SlotState::Unknown;
      co_return false;
    case SlotState::Empty: m_SaveSlots[at] = SaveSlot{}; break;
    case SlotState::Loaded: m_SaveSlots[at] = std::move(read.record); break;
    // In memory the slot looks empty; only its state shows that the cloud holds something. The
    // bytes travel on to NoteSlotState, and the result is still true, so the pass goes on to the
    // next slot.
    case SlotState::Unreadable: m_SaveSlots[at] = SaveSlot{}; break;
  }
  co_await NoteSlotState(index, std::move(read));
  co_return !life.expired();
}

engine::Task<> SaveManager::NoteSlotState(int index, SlotRead read) {
  const std::weak_ptr<bool> life = m_Life;
  m_SlotStates[size_t(index)] = read.state;
  if (read.state != SlotState::Unreadable) co_return;
  // Stored in the manager before the backup is tried, because SecureUnreadable works from this
  // field. If the backup fails, the bytes stay here, and each later write of the slot tries to
  // secure them again before it replaces anything.
  m_Unreadable[size_t(index)] = std::move(read.bytes);
  const std::string why = std::move(read.why);
  const bool kept = co_await SecureUnreadable(index);
  if (life.expired()) co_return;
  ReportFailure(engine::Format("{0} could not be used; {1}", why,
                               kept ? engine::Format("its bytes are kept as '{0}'", GetSaveSlotBackupFilePath(index))
                                    : std::string("it is left as it is and not written over")));
}

// Returns true once the slot's state is known, so that a write may go on, and false when the cloud
// could not be read. Unreadable counts as known: its bytes are then dealt with by
// SecureUnreadable.
engine::Task<bool> SaveManager::ProbeUnknownSlot(int index) {
  const std::weak_ptr<bool> life = m_Life;
  const size_t at = size_t(index);
  if (m_SlotStates[at] != SlotState::Unknown) co_return true;
  SlotRead read = co_await ReadSlotState(index);
  if (life.expired()) co_return false;
  // The live slot keeps what it holds (the game being saved): only what the cloud holds is noted.
  if (read.state == SlotState::Unknown) co_return false;
  if (m_SlotStates[at] != SlotState::Unknown) co_return true;  // found out by another read meanwhile
  co_await NoteSlotState(index, std::move(read));
  co_return !life.expired();
}

// True means that nothing stands in the way of writing the slot: either there were no unreadable
// bytes, or they are now in the backup slot. The field is tested before and after the wait, since
// another write can finish the backup in between.
engine::Task<bool> SaveManager::SecureUnreadable(int index) {
  const std::weak_ptr<bool> life = m_Life;
  const size_t at = size_t(index);
  if (!m_Unreadable[at]) co_return true;
  co_await WaitForDisk();
  if (life.expired()) co_return false;
  DiskHold hold;
  if (!m_Unreadable[at]) co_return true;  // kept by another save while this one waited
  // A copy is sent, so a failed upload leaves the original bytes for the next attempt.
  const CS::SaveSlotResult result = co_await SaveToCloud(GetSaveSlotBackupFilePath(index), *m_Unreadable[at]);
  if (life.expired()) co_return false;
  const bool kept = result.status == CS::CloudSaveStatus::Ok;
  if (kept)
    m_Unreadable[at].reset();
  else
    engine::Log::Error("Save slot '{0}' not kept: {1}", GetSaveSlotBackupFilePath(index), ToString(result.status));
  co_return kept;
}

// Writes the live slot to the cloud in stages: serialize a copy, find out what the cloud holds if
// that is unknown, secure unreadable bytes, then take the guard and send. Each stage can stop the
// write, and the slot then stays dirty. True means that this write or a newer one has taken charge
// of the data; false means a failure or the end of play.
engine::Task<bool> SaveManager::WriteSlotDataAsync(int index) {
  const std::weak_ptr<bool> life = m_Life;
  const size_t at = size_t(index);
  const std::string id = GetSaveSlotFilePath(index);
  // Dirty until the service holds it; the frame step tries a dirty slot again once no write runs.
  m_SlotDirty[at] = true;
  // Counts this write as running until the coroutine ends, whichever return it takes. Update
  // leaves a slot alone while its count is above zero, and DeleteSaveSlotData waits for zero.
  // After play ends the count must stay untouched, as OnEndPlay has already reset it.
  struct Running {
    int& count;
    std::weak_ptr<bool> life;
    ~Running() {
      if (!life.expired()) --count;
    }
  } running{++m_WritesRunning[at], life};
  // Numbers the writes of a slot. If writes 1 and 2 overlap and 2 passes the guard first, write 1
  // later finds 2 in m_WriteSeq and returns without sending its older copy.
  const int seq = ++m_WriteSeq[at];
  // The record is copied before the first wait, so play can go on changing the live slot without
  // the worker seeing it half-changed.
  std::vector<uint8_t> bytes = co_await SerializeStruct(SaveSlot(m_SaveSlots[at]));
  if (life.expired()) co_return false;
  // SerializeStruct returns no bytes when serializing failed. Sending them would make the slot
  // read back as empty.
  if (bytes.empty()) {
    ReportFailure(engine::Format("Save slot '{0}' not written: nothing to write", id));
    co_return false;
  }
  // This and SecureUnreadable take the guard themselves, so both have to finish before this method
  // takes it below.
  if (!co_await ProbeUnknownSlot(index)) {
    if (life.expired()) co_return false;
    ReportFailure(engine::Format("Save slot '{0}' not written: what the cloud holds there could not be read", id));
    m_RetryTimer = kRetryDelay;
    co_return false;
  }
  if (life.expired()) co_return false;
  const bool unreadableKept = co_await SecureUnreadable(index);
  if (life.expired()) co_return false;
  if (!unreadableKept) {
    ReportFailure(
        engine::Format("Save slot '{0}' not written: the slot there could not be read and is not kept yet", id));
    co_return false;
  }
  co_await WaitForDisk();
  if (life.expired()) co_return false;
  DiskHold hold;
  // Writes of one slot may pass the guard in any order: only the newest copy is written.
  if (seq != m_WriteSeq[at]) co_return true;
  CS::SaveSlotResult result = co_await SaveToCloud(id, std::move(bytes));
  if (life.expired()) co_return false;
  if (result.status == CS::CloudSaveStatus::SlotConflict && result.conflictResolution) {
    const int choice = co_await SelectSlotCloudConflict(DataOf(result.conflictResolution->local),
                                                        DataOf(result.conflictResolution->remote));
    if (life.expired()) co_return false;
    const CS::ResolveConflictResult resolved = co_await CS::ResolveConflict(id, CS::CloudSaveResolution(choice));
    if (life.expired()) co_return false;
    if (resolved.status == CS::CloudSaveStatus::Ok && choice == 1) {
      // The cloud's copy becomes the live slot, so the next save does not undo the choice.
      SaveSlot remote = co_await DeserializeStruct<SaveSlot>(DataOf(result.conflictResolution->remote));
      if (life.expired()) co_return false;
      if (remote.version != k_Version) remote.valid = false;
      m_SaveSlots[at] = std::move(remote);
    }
    // From here the resolution counts as the write: if it failed, the slot stays dirty and is
    // retried like any other failed write.
    result.status = resolved.status;
  }
  if (result.status != CS::CloudSaveStatus::Ok) {
    ReportFailure(engine::Format("Save slot '{0}' not written: {1}{2}", id, ToString(result.status),
                                 result.errorDescription ? ": " + *result.errorDescription : std::string()));
    m_RetryTimer = kRetryDelay;
    co_return false;
  }
  // Cleared only after the service reported success; the early returns above leave it set, which
  // is what makes Update try again.
  m_SlotDirty[at] = false;
  m_SlotStates[at] = m_SaveSlots[at].valid ? SlotState::Loaded : SlotState::Empty;
  co_return true;
}

// Deletes in the cloud first and in memory after, so a failed deletion leaves the slot as the
// player knew it.
engine::Task<> SaveManager::DeleteSaveSlotData(int index) {
  const std::weak_ptr<bool> life = m_Life;
  // A save in flight ends first, so the deletion is not undone by its write.
  while (isUsingDisk() || m_WritesRunning[size_t(index)] > 0) {
    co_await engine::NextFrame{};
    if (life.expired()) co_return;
  }
  co_await WaitForDisk();
  if (life.expired()) co_return;
  DiskHold hold;
  const CS::DeleteSlotResult result = co_await CS::DeleteSlot(GetSaveSlotFilePath(index));
  if (life.expired()) co_return;
  engine::Log::Info("Deleting Save Slot {{{0}}}", index);
  // An id unknown to the service means there was nothing to delete, which serves as well as a
  // deletion.
  if (result.status != CS::CloudSaveStatus::Ok && result.status != CS::CloudSaveStatus::ErrorUnknownSlotId) {
    ReportFailure(
        engine::Format("Save slot '{0}' not deleted: {1}", GetSaveSlotFilePath(index), ToString(result.status)));
    co_return;
  }
  m_SaveSlots[size_t(index)] = SaveSlot{};
  // Without this, Update would take the slot for an unfinished save and write an empty record back
  // to the cloud.
  m_SlotDirty[size_t(index)] = false;
  m_SlotStates[size_t(index)] = SlotState::Empty;
}

// Replaces the live slot with a new game and writes it. It doesn't select the slot; that is left
// to ChangeSlot.
engine::Task<bool> SaveManager::CreateNewSaveSlot(int index) {
  const std::weak_ptr<bool> life = m_Life;
  if (isUsingDisk()) {
    engine::Log::Warning("Unable to CreateNewGame, isUsingDisk is true!");
    co_return false;
  }
  if (GetSlotState(index) == SlotState::Unknown) {
    // A slot that could not be read may hold a game: it is never replaced unseen.
    ReportFailure(engine::Format("Save slot '{0}' not replaced: it could not be read", GetSaveSlotFilePath(index)));
    co_return false;
  }
  // No wait lies between the test of isUsingDisk and this line, so no other step of the main
  // thread can start a save in between.
  m_IsSavingSlotData = true;
  m_AutosaveTimer = m_AutosaveInterval;
  SaveSlot& slot = m_SaveSlots[size_t(index)];
  slot = SaveSlot{};
  slot.valid = true;
  slot.version = k_Version;
  slot.lastSave = LocalTimeTicks();
  if (LevelManager* levels = GlobalManagers::levelManager())
    if (GameFlowController* flow = levels->gameFlowController())
      slot.gameData.gameFlowPath = flow->GetNewSaveGameFlowPath();
  // On failure the new game stays in memory and dirty, so Update goes on trying; the result only
  // says whether this first write succeeded.
  const bool written = co_await WriteSlotDataAsync(index);
  if (life.expired()) co_return false;
  m_IsSavingSlotData = false;
  co_return written;
}

// --- settings ---------------------------------------------------------------------------------------

std::string SaveManager::SavePath() { return engine::Application::persistentDataPath() + "/"; }

// A signed-in player gets a settings file of their own, and everyone else shares the one named
// without an id. The name can change with the account, so loading and saving fetch it once, before
// their first wait, and keep to that file.
std::string SaveManager::GetSettingsFilePath() const {
  const SaveAccount* account = SaveAccount::Bound();
  const bool signedIn = account && account->IsReadyAndLoggedIn() && account->CurrentPlayerID();
  return SavePath() + SaveFiles::SettingsFileName(signedIn ? account->CurrentPlayerID() : std::nullopt);
}

// Each manager fills in its own part, and the part of an absent manager keeps what the record held
// before. The valid mark tells a captured record from the zeroed one that a failed read returns.
void SaveManager::CaptureSettings(GameSettings& settings) const {
  if (const GameManager* game = GlobalManagers::gameManager()) game->CaptureSettings(settings);
  if (const AudioManager* audio = GlobalManagers::audioManager()) audio->CaptureSettings(settings);
  if (const InputManager* input = GlobalManagers::inputManager()) input->CaptureSettings(settings);
  settings.valid = true;
}

// The game and audio managers are called even for an invalid record and are told so by the second
// argument; the input manager is called only for a valid one.
void SaveManager::RestoreSettings(const GameSettings& settings) const {
  if (GameManager* game = GlobalManagers::gameManager()) game->RestoreSettings(settings, settings.valid);
  if (AudioManager* audio = GlobalManagers::audioManager()) audio->RestoreSettings(settings, settings.valid);
  if (InputManager* input = GlobalManagers::inputManager(); input && settings.valid)
    input->RestoreSettings(settings, GetSettingsFilePath());
}

// Captures first and sets the fixed defaults after, so the text scales and the four switches don't
// depend on what the managers report. The capture also marks the record valid.
SaveManager::GameSettings SaveManager::CreateNewGameSettings() const {
  GameSettings settings;
  CaptureSettings(settings);
  settings.menuTextScale = settings.gameTextScale = settings.subtitleTextScale = 1;
  settings.hintsAlwaysAvailable = settings.textAnimation = settings.cameraShake = settings.vsync = true;
  return settings;
}

namespace {

// The settings in the file, else in its backup; all zero when neither reads.
SaveRecords::GameSettings ReadSettingsFile(const std::string& path) {
  // The backup is tried when the main file is missing, empty or can't be parsed, so one damaged
  // file doesn't lose the settings.
  for (const std::string& candidate : {path, SaveFiles::BackupPath(path)}) {
    std::string error;
    std::vector<std::string> warnings;
    std::optional<SaveFiles::Bytes> bytes = SaveFiles::Read(candidate, error);
    if (!error.empty()) engine::Log::Error("DeserializeFileAsync error: {0}", error);
    if (!bytes || bytes->empty()) continue;
    SaveRecords::GameSettings settings;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (SaveSerializer::Read(text, candidate, settings, error, warnings)) return settings;
    engine::Log::Error("DeserializeFileAsync error: {0}", error);
  }
  // LoadSettingsData recognizes this result by its unset valid mark and builds new settings
  // instead.
  return {};
}

// The record's text written over the file; false with the reason.
bool WriteSettingsFile(const std::string& path, const SaveRecords::GameSettings& settings, std::string& error) {
  std::vector<std::string> warnings;
  const std::string text = SaveSerializer::Write(settings, warnings);
  return SaveFiles::WriteAtomically(path, SaveFiles::Bytes(text.begin(), text.end()), error);
}

engine::Task<SaveRecords::GameSettings> ReadSettingsOnWorker(std::string path) {
  return RunOnWorker<SaveRecords::GameSettings>([path = std::move(path)] { return ReadSettingsFile(path); });
}

struct SettingsWritten {
  bool written = false;
  std::string error;
};

engine::Task<SettingsWritten> WriteSettingsOnWorker(std::string path, SaveRecords::GameSettings settings) {
  return RunOnWorker<SettingsWritten>([path = std::move(path), settings = std::move(settings)] {
    SettingsWritten o;
    o.written = WriteSettingsFile(path, settings, o.error);
    return o;
  });
}

}  // namespace

// Only marks the settings dirty when it can't write at once. Several requests made during one busy
// spell therefore end in a single write with the values current at that time.
engine::Task<> SaveManager::SaveSettingsAsync() {
  const std::weak_ptr<bool> life = m_Life;
  m_SettingsDirty = true;
  if (isUsingDisk() || m_SettingsWriteRunning) co_return;  // written by the frame step once free
  co_await SaveSettingsIfDirty();
  if (life.expired()) co_return;
}

engine::Task<> SaveManager::SaveSettingsIfDirty() {
  const std::weak_ptr<bool> life = m_Life;
  m_SettingsWriteRunning = true;
  // Cleared before the write and not after it: a change requested while the write runs sets the
  // flag again and so gets a write of its own.
  m_SettingsDirty = false;
  const bool written = co_await SaveSettingsData(false);
  if (life.expired()) co_return;
  // Tells Update why the settings are dirty: after a failure it waits for the retry timer, while
  // settings that were merely held up go as soon as storage is free.
  m_SettingsFailed = !written;
  if (!written) {
    m_SettingsDirty = true;
    m_RetryTimer = kRetryDelay;
  }
  m_SettingsWriteRunning = false;
}

// Starts from the record in the file, or from m_Settings when ignoreFile is set, and lays the live
// values over it. Starting from a filled record keeps the values of fields that no manager
// captures.
engine::Task<bool> SaveManager::SaveSettingsData(bool ignoreFile) {
  const std::weak_ptr<bool> life = m_Life;
  const std::string path = GetSettingsFilePath();
  co_await WaitForDisk();
  if (life.expired()) co_return false;
  DiskHold hold;
  GameSettings start = m_Settings;
  if (!ignoreFile) start = co_await ReadSettingsOnWorker(path);
  if (life.expired()) co_return false;
  // The slot number is set aside and put back around the capture, so saving the settings can't
  // change the stored one.
  const int saveSlot = start.saveSlot;
  CaptureSettings(start);
  start.saveSlot = saveSlot;
  const SettingsWritten outcome = co_await WriteSettingsOnWorker(path, start);
  if (life.expired()) co_return false;
  if (!outcome.written) ReportFailure("SerializeFileAsync error: " + outcome.error);
  co_return outcome.written;
}

engine::Task<> SaveManager::LoadSettingsData() {
  const std::weak_ptr<bool> life = m_Life;
  const std::string path = GetSettingsFilePath();
  co_await WaitForDisk();
  if (life.expired()) co_return;
  DiskHold hold;
  // Read into a local: the manager may be gone by the time the worker answers.
  GameSettings read = co_await ReadSettingsOnWorker(path);
  if (life.expired()) co_return;
  m_Settings = std::move(read);
  // No usable file or backup: new settings are built from the live values and the defaults, and
  // applied below. Nothing is written here; the file appears with the next save.
  if (!m_Settings.valid) {
    m_Settings = CreateNewGameSettings();
    m_Settings.saveSlot = m_SaveSlotIndex;
  }
  RestoreSettings(m_Settings);
}

// Does the same merge as SaveSettingsData, but on the calling thread and without the guard, so the
// file is written by the time OnEndPlay goes on. It runs even when the settings are not dirty.
void SaveManager::FlushSettings() {
  const std::string path = GetSettingsFilePath();
  GameSettings settings = ReadSettingsFile(path);
  const int saveSlot = settings.saveSlot;
  CaptureSettings(settings);
  settings.saveSlot = saveSlot;
  std::string error;
  if (!WriteSettingsFile(path, settings, error)) ReportFailure("SerializeFileAsync error: " + error);
  m_SettingsDirty = false;
}

namespace {

// The service's answer, waited for on this thread until the deadline; none when it did not come.
template <class R>
std::optional<R> AnswerBefore(engine::Task<R> task, std::chrono::steady_clock::time_point deadline) {
  while (!task.IsDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A late answer and a failed task look the same to the caller. The deadline only ends the
  // waiting: an answer that is already there is used even if the time is up.
  if (!task.IsDone() || task.IsFaulted()) return std::nullopt;
  return task.Result();
}

}  // namespace

// Tries each dirty slot once, under the same rules as WriteSlotDataAsync but without coroutines.
// All slots share one deadline, so time spent on the first is missing for the rest. A slot that
// fails is reported and skipped, and the next one still gets its turn.
void SaveManager::FlushSlots() {
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kQuitFlushSeconds));
  for (int i = 0; i < int(m_SaveSlots.size()); ++i) {
    const size_t at = size_t(i);
    if (!m_SlotDirty[at]) continue;
    const std::string id = GetSaveSlotFilePath(i);
    const auto notWritten = [&](const std::string& why) {
      ReportFailure(engine::Format("Save slot '{0}' not written before quitting: {1}", id, why));
    };
    if (!OstrelSdk::IsInitialized()) {
      notWritten("the cloud save is not available");
      continue;
    }
    // There is no probing here, so a slot whose cloud copy was never seen is given up rather than
    // replaced blindly.
    if (m_SlotStates[at] == SlotState::Unknown) {
      notWritten("what the cloud holds there could not be read");
      continue;
    }
    if (m_Unreadable[at]) {
      const std::optional<CS::SaveSlotResult> kept =
          AnswerBefore(SaveToCloud(GetSaveSlotBackupFilePath(i), *m_Unreadable[at]), deadline);
      if (!kept || kept->status != CS::CloudSaveStatus::Ok) {
        notWritten("the slot there could not be read and is not kept yet");
        continue;
      }
      m_Unreadable[at].reset();
    }
    std::vector<std::string> warnings;
    std::string text;
    // An exception leaves the text empty, and the test below turns that into a reported failure.
    // It must not escape, or the remaining slots and the reset in OnEndPlay would be skipped.
    try {
      text = SaveSerializer::Write(m_SaveSlots[at], warnings);
    } catch (const YAML::Exception& e) {
      engine::Log::Error("SerializeStruct error: {0}", e.what());
    }
    if (text.empty()) {
      notWritten("nothing to write");
      continue;
    }
    // The player can't be asked at this point, so a conflict counts as not written, like any other
    // status but Ok.
    const std::optional<CS::SaveSlotResult> result =
        AnswerBefore(SaveToCloud(id, std::vector<uint8_t>(text.begin(), text.end())), deadline);
    if (!result)
      notWritten("the cloud save did not answer in time");
    else if (result->status != CS::CloudSaveStatus::Ok)
      notWritten(ToString(result->status));
    else
      m_SlotDirty[at] = false;
  }
}

// --- slots -------------------------------------------------------------------------------------------

bool SaveManager::GetSaveSlot(int index, SaveSlot& out) const {
  if (index < 0 || index >= int(m_SaveSlots.size())) return false;
  out = m_SaveSlots[size_t(index)];
  return true;
}

int SaveManager::GetLastSaveSlotIndex() const {
  // Stays -1 when no slot is valid. The comparison is strict, so of two equal times the lower
  // index wins: times 50, 80, 80 give slot 1.
  int newest = -1;
  for (int i = 0; i < int(m_SaveSlots.size()); ++i)
    if (m_SaveSlots[size_t(i)].valid &&
        (newest < 0 || m_SaveSlots[size_t(i)].lastSave > m_SaveSlots[size_t(newest)].lastSave))
      newest = i;
  return newest;
}

engine::Task<> SaveManager::LoadLevelInstanceFromSaveSlotAsync(std::string checkpoint) {
  const std::weak_ptr<bool> life = m_Life;
  if (m_SaveSlotIndex < 0 || m_SaveSlotIndex >= int(m_SaveSlots.size())) co_return;
  while (isUsingDisk()) {
    co_await engine::NextFrame{};
    if (life.expired()) co_return;
  }
  // Tested again because the selected slot may have changed during the wait.
  if (m_SaveSlotIndex < 0 || m_SaveSlotIndex >= int(m_SaveSlots.size())) {
    engine::Log::Error("Save slot index is -1");
    co_return;
  }
  FlagHold loading{m_IsLoadingSlotData, life};
  RestoreSaveSlotData(m_SaveSlots[size_t(m_SaveSlotIndex)], checkpoint, false);
}

// Captures the game into the selected slot and starts its write. After the saving flag is set
// there is no further wait, so the capture is taken in one step of the main thread and can't mix
// two moments of play.
engine::Task<> SaveManager::SaveSlotAsync() {
  const std::weak_ptr<bool> life = m_Life;
  if (m_SaveSlotIndex < 0 || m_SaveSlotIndex >= int(m_SaveSlots.size())) co_return;
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) co_return;
  // Saves queue: each waits until the level is ready and no other save or restore runs, and takes
  // the flag in the same step, so a second save never runs beside the first or clears its flag.
  for (;;) {
    co_await levels->WaitForLevelReady();
    if (life.expired()) co_return;
    if (!isUsingDisk()) break;
    co_await engine::NextFrame{};
    if (life.expired()) co_return;
  }
  // The slot is looked up again: the wait may have spanned a change of slot.
  if (m_SaveSlotIndex < 0 || m_SaveSlotIndex >= int(m_SaveSlots.size())) co_return;
  FlagHold saving{m_IsSavingSlotData, life};
  const int index = m_SaveSlotIndex;
  SaveSlot& slot = m_SaveSlots[size_t(index)];
  if (GameFlowController* flow = levels->gameFlowController()) flow->CaptureSaveData(slot.gameData);
  if (const PlayerManager* players = GlobalManagers::playerManager()) players->CaptureSaveData(slot.gameData);
  levels->CaptureSaveState(slot.levelsData);
  slot.valid = true;
  slot.version = k_Version;
  slot.lastSave = LocalTimeTicks();
  // The write runs on (the copy goes to the worker now); it reports and retries its own failure,
  // so neither the flow nor a frame waits on the cloud.
  WriteSlotDataAsync(index);
  // Raised when the capture is done and the write has started, not when the cloud has answered.
  // Listeners that care about a failed write need onSaveFailed.
  onEndSavingSlotData.Raise();
  if (SaveAccount* account = SaveAccount::Bound()) account->SetShouldExitToTitleOnNextUserChange(true);
}

// With no valid save the index is -1, which becomes 0: slot 0 is then selected and the flow for a
// new game starts.
void SaveManager::LoadLastSaveSlot() { LoadLastSaveInSlotAndRunGameflow(std::max(GetLastSaveSlotIndex(), 0)); }

engine::Task<> SaveManager::LoadLastSaveInSlot(int index) {
  const std::weak_ptr<bool> life = m_Life;
  if (isUsingDisk()) co_return;
  while (isUsingDisk()) {
    co_await engine::NextFrame{};
    if (life.expired()) co_return;
  }
  ResetAutoSaveTimer();
  ChangeSlot(index);
}

engine::Task<> SaveManager::LoadLastSaveInSlotAndRunGameflow(int index) {
  const std::weak_ptr<bool> life = m_Life;
  LevelManager* levels = GlobalManagers::levelManager();
  GameFlowController* flow = levels ? levels->gameFlowController() : nullptr;
  if (!flow) {
    engine::Log::Warning("There is no game flow to run save slot '{0}' with", GetSaveSlotFilePath(index));
    co_return;
  }
  const SaveAccount* account = SaveAccount::Bound();
  // Without an account object the status counts as Ok, so the slots are used as they are.
  const int32_t status = account ? account->LastCloudOperationStatus() : int32_t(CS::CloudSaveStatus::Ok);
  if (status != int32_t(CS::CloudSaveStatus::Ok) && status != int32_t(CS::CloudSaveStatus::ErrorUnknownSlotId)) {
    flow->StartGameFlow(flow->GetDefaultGameFlowPath());
    co_return;
  }
  if (index >= 0 && index < int(m_SaveSlots.size()) && m_SaveSlots[size_t(index)].valid) {
    // A game saved in a flow this build no longer has: nothing of it is restored, and the slot is
    // not selected, so no later save writes over it.
    const std::string& saved = m_SaveSlots[size_t(index)].gameData.gameFlowPath;
    if (!saved.empty() && !flow->GetGameFlow(saved)) {
      engine::Log::Error("Save slot '{0}' can't be continued: its game flow '{1}' is not one of the game's flows",
                         GetSaveSlotFilePath(index), saved);
      // The default flow is started only when there is neither a menu scene nor a level to stay
      // in; otherwise the player remains where they are.
      if (!levels->isInMenuScene() && !levels->currentLevel()) flow->StartGameFlow(flow->GetDefaultGameFlowPath());
      co_return;
    }
  }
  co_await LoadLastSaveInSlot(index);
  if (life.expired()) co_return;
  // This path serves an empty slot, and also a valid one that has no flow recorded; a recorded
  // path replaces it below.
  std::string path = flow->GetNewSaveGameFlowPath();
  if (m_SaveSlotIndex >= 0 && m_SaveSlotIndex < int(m_SaveSlots.size()) && m_SaveSlots[size_t(m_SaveSlotIndex)].valid) {
    SaveSlot& slot = m_SaveSlots[size_t(m_SaveSlotIndex)];
    RestoreSaveSlotData(slot, "", true);
    if (!slot.gameData.gameFlowPath.empty()) path = slot.gameData.gameFlowPath;
  }
  flow->StartGameFlow(path);
}

// Hands the slot's data to the flow, the players and the levels, in one step without waits. An
// invalid slot is changed in place, so the caller's live slot becomes the new game. Continuing a
// game passes true for changeGameFlow, while reloading the level instance passes false.
void SaveManager::RestoreSaveSlotData(SaveSlot& slot, const std::string& checkpoint, bool changeGameFlow) {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  if (!slot.valid) {
    // An empty slot becomes a new game in memory; nothing is restored or written.
    slot = SaveSlot{};
    slot.valid = true;
    slot.version = k_Version;
    if (GameFlowController* flow = levels->gameFlowController())
      slot.gameData.gameFlowPath = flow->GetNewSaveGameFlowPath();
    return;
  }
  if (GameFlowController* flow = levels->gameFlowController()) flow->RestoreSaveData(slot.gameData, changeGameFlow);
  if (PlayerManager* players = GlobalManagers::playerManager()) players->RestoreSaveData(slot.gameData, checkpoint);
  levels->RestoreSaveState(slot.levelsData, checkpoint);
}

// --- autosave ------------------------------------------------------------------------------------------

void SaveManager::OnActiveSectionChange() {
  // Picks at most one reason to save per change: a section seen for the first time, else progress
  // to a later checkpoint, else the expired autosave timer.
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  // A member used as scratch space, filled anew for each change. It is emptied again below, so no
  // section pointers are held between calls.
  m_ActiveSections.clear();
  levels->GetAllActiveSections(m_ActiveSections, false);
  bool entered = false;
  for (LevelSectionReference* section : m_ActiveSections)
    if (section && !section->visited()) {
      section->SetVisited();
      entered = true;
    }
  m_ActiveSections.clear();
  if (entered) {
    TrySaveLevelStateOnVisitingNewLevelSection();
  } else if (!CheckCheckpointProgression()) {
    TryAutoSaveLevelState();
  }
}

// Relies on the level manager having been checked by OnActiveSectionChange. Returns true only when
// it moved the checkpoint on and started an autosave; on false the caller may still save by the
// timer.
bool SaveManager::CheckCheckpointProgression() {
  LevelManager* levels = GlobalManagers::levelManager();
  LevelInstance* level = levels->levelInstance();
  if (levels->isInCutsceneLevel() || !level) return false;
  std::string checkpoint;
  if (!level->IsLevelSectionCheckpoint(levels->GetActiveSection(), checkpoint)) return false;
  const std::string current = level->GetCurrentCheckpoint();
  if (checkpoint == current) return false;
  // The sections of a group are visited together, as the group shows them together: the section
  // of the next checkpoint is no new section when the player walks into it, yet its checkpoint is
  // reached then, and saved with its snapshot.
  if (level->GetCheckpointIndex(checkpoint) > level->GetCheckpointIndex(current)) {
    // With the current checkpoint at index 2, walking into the section of index 3 gets here.
    // Walking back to index 1 changes no checkpoint and only sends the analytics event below.
    level->ChangeCheckpoint(checkpoint, true);
    Autosave();
    return true;
  }
  if (LevelAnalytics* analytics = LevelAnalytics::Bound())
    analytics->PushBacktrackingEvent(LevelAnalytics::CurrentLevel(), current, checkpoint, LevelAnalytics::PlayTime());
  return false;
}

void SaveManager::TrySaveLevelStateOnVisitingNewLevelSection() {
  LevelManager* levels = GlobalManagers::levelManager();
  if (levels->isInCutsceneLevel()) return;
  std::string checkpoint;
  if (LevelInstance* level = levels->levelInstance())
    if (level->IsLevelSectionCheckpoint(levels->GetActiveSection(), checkpoint))
      level->ChangeCheckpoint(checkpoint, true);
  // Comes after the checkpoint change so that the save holds the new checkpoint. The autosave
  // timer is not asked, and a section without a checkpoint is saved as well.
  Autosave();
}

void SaveManager::TryAutoSaveLevelState() {
  // The timer is counted down in Update and may run out at any time, but it takes effect only
  // here, at the next change of section.
  const LevelManager* levels = GlobalManagers::levelManager();
  if (!m_AutoSaveOnlyNewLevelSection && !levels->isPreparingLevelScene() && !levels->isInCutsceneLevel() &&
      m_AutosaveTimer < 0)
    Autosave();
}

// Callers start it and don't wait, so it runs on over later frames. The timer is reset after
// SaveSlotAsync ends, and the interval is therefore measured from the save and not from the
// request.
engine::Task<> SaveManager::Autosave() {
  const std::weak_ptr<bool> life = m_Life;
  while (isUsingDisk()) {
    co_await engine::NextFrame{};
    if (life.expired()) co_return;
  }
  // A save taken while the map is rebuilt under a move would capture it half-way.
  for (const MapManager* map = GlobalManagers::mapManager(); map && map->mapDirty() && map->hasTransactions();
       map = GlobalManagers::mapManager()) {
    // The map manager is fetched anew after each frame, because it may have gone or been replaced
    // during the wait.
    co_await engine::NextFrame{};
    if (life.expired()) co_return;
  }
  co_await SaveSlotAsync();
  if (life.expired()) co_return;
  ResetAutoSaveTimer();
}

// Counts 100-nanosecond ticks in local time: nanoseconds since the Unix epoch divided by 100, plus
// the ticks at that epoch, plus the zone offset. The offset is in seconds, hence the factor: one
// hour ahead of UTC adds 3600 * 10,000,000 = 36,000,000,000 ticks.
int64_t SaveManager::LocalTimeTicks() {
  using namespace std::chrono;
  constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t utcTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  return kTicksAtUnixEpoch + utcTicks + int64_t(local.tm_gmtoff) * 10'000'000;
}

// --- the records as text -------------------------------------------------------------------------------

namespace {

// Carries errors and warnings back as text, so they are logged by the awaiting side and not by the
// worker.
struct Written {
  std::string text;
  std::string error;
  std::vector<std::string> warnings;
};

template <class T>
struct ReadOut {
  T record;
  std::string error;
  std::vector<std::string> warnings;
};

// Plain functions that start the workers: the records are moved into the worker here, outside
// the coroutines, whose frames the compiler would otherwise have the lambda's captures live in.
template <class T>
engine::Task<Written> WriteOnWorker(T record) {
  return RunOnWorker<Written>([record = std::move(record)] {
    Written w;
    try {
      w.text = SaveSerializer::Write(record, w.warnings);
    } catch (const YAML::Exception& e) {
      // Drops text that may be half-written; SerializeStruct then returns no bytes, which its
      // callers treat as a failure.
      w.text.clear();
      w.error = e.what();
    }
    return w;
  });
}

template <class T>
engine::Task<ReadOut<T>> ReadOnWorker(std::vector<uint8_t> buffer, std::string source) {
  return RunOnWorker<ReadOut<T>>([buffer = std::move(buffer), source = std::move(source)] {
    ReadOut<T> r;
    // The view points into the buffer owned by this lambda, so it stays valid for the whole parse
    // on the worker thread.
    const std::string_view text(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    SaveSerializer::Read(text, source, r.record, r.error, r.warnings);
    return r;
  });
}

}  // namespace

template <class T>
engine::Task<std::vector<uint8_t>> SaveManager::SerializeStruct(T record, bool) {
  Written out = co_await WriteOnWorker(std::move(record));
  for (const std::string& w : out.warnings) engine::Log::Warning("SerializeStruct: {0}", w);
  if (!out.error.empty()) engine::Log::Error("SerializeStruct error: {0}", out.error);
  co_return std::vector<uint8_t>(out.text.begin(), out.text.end());
}

template <class T>
engine::Task<SaveManager::Deserialized<T>> SaveManager::TryDeserializeStruct(std::vector<uint8_t> buffer,
                                                                             std::string source) {
  // An empty buffer gives a default record and no error. Callers for whom an empty slot is a case
  // of its own have to test for it before calling.
  if (buffer.empty()) co_return Deserialized<T>{};
  ReadOut<T> out = co_await ReadOnWorker<T>(std::move(buffer), std::move(source));
  for (const std::string& w : out.warnings) engine::Log::Warning("DeserializeStruct: {0}", w);
  co_return Deserialized<T>{std::move(out.record), std::move(out.error)};
}

template <class T>
engine::Task<T> SaveManager::DeserializeStruct(std::vector<uint8_t> buffer, bool) {
  // For callers that can go on without knowing of a failure: the error is only logged, and the
  // record comes back as the parser left it. Where a bad record must not be mistaken for a good
  // one, TryDeserializeStruct returns the error too.
  Deserialized<T> read = co_await TryDeserializeStruct<T>(std::move(buffer), "the record");
  if (!read.error.empty()) engine::Log::Error("DeserializeStruct error: {0}", read.error);
  co_return std::move(read.record);
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated here. A new record type needs its own lines for each template it uses.
template engine::Task<std::vector<uint8_t>> SaveManager::SerializeStruct(SaveSlot, bool);
template engine::Task<std::vector<uint8_t>> SaveManager::SerializeStruct(GameSettings, bool);
template engine::Task<SaveManager::SaveSlot> SaveManager::DeserializeStruct(std::vector<uint8_t>, bool);
template engine::Task<SaveManager::GameSettings> SaveManager::DeserializeStruct(std::vector<uint8_t>, bool);
template engine::Task<SaveManager::Deserialized<SaveManager::SaveSlot>> SaveManager::TryDeserializeStruct(
    std::vector<uint8_t>, std::string);
template engine::Task<SaveManager::Deserialized<SaveManager::GameSettings>> SaveManager::TryDeserializeStruct(
    std::vector<uint8_t>, std::string);
