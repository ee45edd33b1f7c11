#include "game/save/save_manager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "engine/async/task_completion_source.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/serialize/reflect.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/save/save_serializer.h"

PF_REGISTER_TYPE(SaveManager, "Project.SaveManager", GlobalManagers::Manager)

void SaveManager::DeclareFields(engine::Fields<SaveManager>& f) {
  f.Add("m_AutosaveInterval", &SaveManager::m_AutosaveInterval, engine::kIntervalRule);
}

void SaveManager::OnBeginPlay() {
  LevelSave::Bind(this);
  m_AutosaveTimer = m_AutosaveInterval;
}

void SaveManager::OnEndPlay() { LevelSave::Unbind(this); }

void SaveManager::Update() { m_AutosaveTimer -= engine::Time::deltaTime(); }

// --- slots -------------------------------------------------------------------------------------------

bool SaveManager::GetSaveSlot(int index, SaveSlot& out) const {
  if (index < 0 || index >= int(m_SaveSlots.size())) return false;
  out = m_SaveSlots[size_t(index)];
  return true;
}

int SaveManager::GetLastSaveSlotIndex() const {
  int newest = -1;
  for (int i = 0; i < int(m_SaveSlots.size()); ++i)
    if (m_SaveSlots[size_t(i)].valid &&
        (newest < 0 || m_SaveSlots[size_t(i)].lastSave > m_SaveSlots[size_t(newest)].lastSave))
      newest = i;
  return newest;
}

engine::Task<> SaveManager::LoadLevelInstanceFromSaveSlotAsync(std::string checkpoint) {
  if (m_SaveSlotIndex < 0 || m_SaveSlotIndex >= int(m_SaveSlots.size())) co_return;
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) co_return;
  SaveSlot& slot = m_SaveSlots[size_t(m_SaveSlotIndex)];
  if (GameFlowController* flow = levels->gameFlowController()) flow->RestoreSaveData(slot.gameData, false);
  levels->RestoreSaveState(slot.levelsData, checkpoint);
}

engine::Task<> SaveManager::SaveSlotAsync() {
  if (m_SaveSlotIndex < 0 || m_SaveSlotIndex >= int(m_SaveSlots.size())) co_return;
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) co_return;
  co_await levels->WaitForLevelReady();
  // The slot is looked up again: the wait may have spanned a change of slot.
  if (m_SaveSlotIndex < 0 || m_SaveSlotIndex >= int(m_SaveSlots.size())) co_return;
  SaveSlot& slot = m_SaveSlots[size_t(m_SaveSlotIndex)];
  if (GameFlowController* flow = levels->gameFlowController()) flow->CaptureSaveData(slot.gameData);
  levels->CaptureSaveState(slot.levelsData);
  slot.valid = true;
  slot.version = k_Version;
  slot.lastSave = LocalTimeTicks();
  onEndSavingSlotData.Raise();
}

void SaveManager::LoadLastSaveSlot() {
  const int index = GetLastSaveSlotIndex();
  LevelManager* levels = GlobalManagers::levelManager();
  if (index < 0 || !levels || !levels->gameFlowController()) {
    engine::Log::Warning("There is no save slot to load");
    return;
  }
  m_SaveSlotIndex = index;
  const GameData& game = m_SaveSlots[size_t(index)].gameData;
  levels->gameFlowController()->RestoreSaveData(game, true);
  levels->gameFlowController()->StartGameFlow(game.gameFlowPath);
}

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

// Runs `work` on a thread of its own; the task completes with its result (or its error) and resumes
// its awaiter on the main thread.
template <class Result, class Work>
engine::Task<Result> RunOnWorker(Work work) {
  engine::TaskCompletionSource<Result> source;
  std::thread([source, work = std::move(work)]() mutable {
    try {
      source.SetResult(work());
    } catch (...) {
      source.SetException(std::current_exception());
    }
  }).detach();
  return source.GetTask();
}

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
  if (buffer.empty()) co_return Deserialized<T>{};
  ReadOut<T> out = co_await ReadOnWorker<T>(std::move(buffer), std::move(source));
  for (const std::string& w : out.warnings) engine::Log::Warning("DeserializeStruct: {0}", w);
  co_return Deserialized<T>{std::move(out.record), std::move(out.error)};
}

template <class T>
engine::Task<T> SaveManager::DeserializeStruct(std::vector<uint8_t> buffer, bool) {
  Deserialized<T> read = co_await TryDeserializeStruct<T>(std::move(buffer), "the record");
  if (!read.error.empty()) engine::Log::Error("DeserializeStruct error: {0}", read.error);
  co_return std::move(read.record);
}

template engine::Task<std::vector<uint8_t>> SaveManager::SerializeStruct(SaveSlot, bool);
template engine::Task<std::vector<uint8_t>> SaveManager::SerializeStruct(GameSettings, bool);
template engine::Task<SaveManager::SaveSlot> SaveManager::DeserializeStruct(std::vector<uint8_t>, bool);
template engine::Task<SaveManager::GameSettings> SaveManager::DeserializeStruct(std::vector<uint8_t>, bool);
template engine::Task<SaveManager::Deserialized<SaveManager::SaveSlot>> SaveManager::TryDeserializeStruct(
    std::vector<uint8_t>, std::string);
template engine::Task<SaveManager::Deserialized<SaveManager::GameSettings>> SaveManager::TryDeserializeStruct(
    std::vector<uint8_t>, std::string);
