#pragma once
// SaveManager: the manager of the save slots, the settings file, autosave and cloud input and
// output. Slots "save0" to "save2" live in the online service's cloud save (on the desktop the
// `LocalCloudStore` files); the settings file in the per-user data folder (SaveFiles names it).
// What it stores goes through SerializeStruct and DeserializeStruct (the records' YAML text,
// converted on a worker thread). Every disk or cloud access takes turns through one guard
// (`WaitForDisk`: the SDK initialised and no other access running, tested and taken in one step).
//
// Nothing it could not read is ever written over: an unreadable slot's bytes are kept as
// "save{n}.backup" first, a storage error leaves the slots Unknown (New Game never replaces one,
// and a save first reads what the cloud holds there), and a slot never seen is read before it is
// written. A failed save is reported (`onSaveFailed`), stays dirty and is tried again after
// `kRetryDelay`; a settings change made while a slot is read or written is written after it. A slot
// save captures the level within one frame and returns (bench/save_during_play.cpp holds the frames
// of a save to 1 ms over one without); saves of one slot queue, only the newest copy is written,
// and a deletion waits for the writes of its slot. The end of play writes the settings and every
// dirty slot within `kQuitFlushSeconds` in all, and the start of play removes the temporary files
// of writes a killed process left (./scripts/kill-test kills the writers at many points).
//
// It saves on entering a section for the first time and on walking into the section of a later
// checkpoint (a section grouped with the one played is visited with it, yet its checkpoint is
// reached only when the player walks in), outside cutscenes; after `m_AutosaveInterval` on a
// section change when `m_AutoSaveOnlyNewLevelSection` is off; and when a checkpoint actor asks.
// Of the account helper it needs `SaveAccount`, of the menus `SaveConflictWindow` (while nothing
// is bound, the device's copy wins a conflict); the chosen copy becomes the live slot.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"

#include "game/core/save_records.h"
#include "game/host/global_managers.h"
#include "game/levels/level_save.h"

class LevelSectionReference;

class SaveManager : public GlobalManagers::Manager, public LevelSave {
  PF_OBJECT(SaveManager, GlobalManagers::Manager)

 public:
  // The records live with the shared records, so the subsystems that fill them need not include this.
  using GameSettings = SaveRecords::GameSettings;
  using PlayerData = SaveRecords::PlayerData;
  using LevelCollectablesData = SaveRecords::LevelCollectablesData;
  using LevelStateData = SaveRecords::LevelStateData;
  using LevelReferenceData = SaveRecords::LevelReferenceData;
  using LevelsData = SaveRecords::LevelsData;
  using GameData = SaveRecords::GameData;
  using SaveSlot = SaveRecords::SaveSlot;
  using PaperData = SaveRecords::PaperData;
  using ActorsData = SaveRecords::ActorsData;
  using SaveableObjectsData = SaveRecords::SaveableObjectsData;

  static constexpr const char* k_Version = SaveRecords::kSlotVersion;

  // What a read gave: the record (all zero when nothing could be read) and, when it was refused,
  // why, in one line naming the source.
  template <class T>
  struct Deserialized {
    T record;
    std::string error;
  };

  // The record's UTF-8 YAML text, written on a worker thread from the copy it is given (give it a
  // copy of the live slot: the slot may change meanwhile). Values mended on the way are logged as
  // warnings. `encoded` has no effect: saves are plain text.
  template <class T>
  static engine::Task<std::vector<uint8_t>> SerializeStruct(T record, bool encoded = false);
  // The record read from the bytes on a worker thread; all zero for no bytes, and, for bytes that
  // are refused, with the error logged as "DeserializeStruct error: ...". The caller keeps the bytes.
  template <class T>
  static engine::Task<T> DeserializeStruct(std::vector<uint8_t> buffer, bool encoded = false);
  // As DeserializeStruct, with the reason of a refusal given back rather than logged; `source`
  // names the bytes in it ("Save slot 'save0'").
  template <class T>
  static engine::Task<Deserialized<T>> TryDeserializeStruct(std::vector<uint8_t> buffer, std::string source);

  // The local date and time now as 100-nanosecond ticks since 1 January of the year 1.
  static int64_t LocalTimeTicks();
  // Gives the disk guard back.
  static void ReleaseDisk() { s_IsReadingWriting = false; }

  // Raised once a slot's data has been captured and written.
  engine::Event<> onEndSavingSlotData;

  float autosaveTimer() const { return m_AutosaveTimer; }
  void ResetAutoSaveTimer() { m_AutosaveTimer = m_AutosaveInterval; }

  // What is known of a slot's cloud copy: Unknown until read and after a storage error (screens
  // show it as unknown, and New Game never replaces it), Empty, Loaded, or Unreadable (its bytes
  // are kept as "save{n}.backup" before anything is written over them).
  enum class SlotState { Unknown, Empty, Loaded, Unreadable };
  SlotState GetSlotState(int index) const;
  // True while the selected slot's last save failed and is waiting to be tried again.
  bool HasUnsavedChanges(int index) const;
  // A slot is still unknown (never read, or unread since a storage error), none holds changes not
  // yet saved, and no slot is loaded or saved now: the slots may be read (RetrieveAllSaveSlots).
  bool SlotsWantReading() const;
  // Raised when a slot or the settings could not be written, with the line that was logged.
  engine::Event<const std::string&> onSaveFailed;
  static constexpr float kRetryDelay = 5;
  // How long the end of play may wait for the cloud to take what is still unsaved.
  static constexpr double kQuitFlushSeconds = 2;

  static std::string GetSaveSlotFilePath(int index);
  static std::string GetSaveSlotBackupFilePath(int index) { return GetSaveSlotFilePath(index) + ".backup"; }
  // The per-user data folder followed by "/".
  static std::string SavePath();
  // SavePath and "settings.save", or "settings<player id>.save" while a player is signed in.
  std::string GetSettingsFilePath() const;

  // Writes the settings (the current values over what the file held); while a slot is being read
  // or written the change is kept and written after it.
  engine::Task<> SaveSettingsAsync();
  engine::Task<bool> SaveSettingsData(bool ignoreFile);
  // Reads the settings file and applies it (the default settings when there is none).
  engine::Task<> LoadSettingsData();
  void CaptureSettings(GameSettings& settings) const;
  void RestoreSettings(const GameSettings& settings) const;
  GameSettings CreateNewGameSettings() const;
  const GameSettings& settings() const { return m_Settings; }

  // Completes once the SDK is initialised and no other access runs, holding the guard: the access
  // releases it (Release) on every exit.
  static engine::Task<> WaitForDisk();
  static bool isReadingWriting() { return s_IsReadingWriting; }
  bool isUsingDisk() const { return m_IsLoadingSlotData || m_IsSavingSlotData; }
  int slotIndex() const { return m_SaveSlotIndex; }
  // Selects a slot; ignored while a slot is loaded or saved; -1 selects slot 0.
  void ChangeSlot(int index);
  // Replaces the slot with a new game and writes it; refused for a slot that could not be read.
  engine::Task<bool> CreateNewSaveSlot(int index);
  // Deletes the slot in the cloud and in memory, once a save in flight has ended.
  engine::Task<> DeleteSaveSlotData(int index);
  // Reads one slot from the cloud (the player settles a conflict); memory is not touched.
  engine::Task<SaveSlot> ReadSaveSlotAsync(int index);
  // Writes the slot's copy to the cloud; true once the service holds it.
  engine::Task<bool> WriteSlotDataAsync(int index);

  bool GetSaveSlot(int index, SaveSlot& out) const override;
  // The valid slot saved last, else -1.
  int GetLastSaveSlotIndex() const override;

  // With a slot selected: restores the game flow (without changing it) and the levels from it.
  // Otherwise completes at once.
  engine::Task<> LoadLevelInstanceFromSaveSlotAsync(std::string checkpoint) override;
  // With a slot selected: once the level is ready, captures the game flow and the levels into it,
  // then raises onEndSavingSlotData. Otherwise completes at once.
  engine::Task<> SaveSlotAsync() override;
  // Reads the three slots in turn; a storage error stops there and leaves the rest unknown.
  engine::Task<> RetrieveAllSaveSlots() override;
  // LoadLastSaveInSlotAndRunGameflow on the newest slot (slot 0 when none is valid).
  void LoadLastSaveSlot() override;
  // After a storage error, the default game flow; otherwise selects the slot and starts its flow
  // (restored from it), or the new-save flow for an empty slot. A slot whose flow the game no
  // longer has is refused with an error, neither selected nor restored (where no scene is up, the
  // default flow starts).
  engine::Task<> LoadLastSaveInSlotAndRunGameflow(int index);
  // Selects the slot once no other save or restore runs; nothing while one runs now.
  engine::Task<> LoadLastSaveInSlot(int index);
  engine::Event<>& endSavingEvent() override { return onEndSavingSlotData; }

  // The host's frame step: counts the autosave timer down by the frame time and writes, once
  // nothing else uses the disk, the settings changed meanwhile and a slot whose save failed.
  virtual void Update();

  // Autosave: entering a section not visited before, or the section of a later checkpoint, saves
  // (making its checkpoint current with a snapshot); with m_AutoSaveOnlyNewLevelSection off, a
  // section change after the timer ran out saves too. Nothing in a cutscene level.
  void OnActiveSectionChange();
  // Once no save runs and the map has settled, saves the selected slot and resets the timer.
  engine::Task<> Autosave();

  static void DeclareFields(engine::Fields<SaveManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  friend struct TestAccess;

  struct CloudRead;
  engine::Task<CloudRead> ReadCloudSlot(int index);
  // Reads one slot into memory; false when a storage error ends the retrieval.
  engine::Task<bool> RetrieveSaveSlot(int index);
  // Keeps an unreadable slot's bytes as its backup slot; false while they are not kept.
  engine::Task<bool> SecureUnreadable(int index);
  engine::Task<> SaveSettingsIfDirty();
  engine::Task<> RetryFailedSave(int index);
  void ReportFailure(const std::string& line);
  // Writes the settings at once, on this thread: the end of play, bounded by one local file.
  void FlushSettings();
  // Writes every slot still dirty at once, waiting for the cloud at most kQuitFlushSeconds in all.
  void FlushSlots();
  struct SlotRead;
  // Reads and sorts out the cloud copy of a slot; memory is not touched.
  engine::Task<SlotRead> ReadSlotState(int index);
  // Finds out what the cloud holds for a slot never read (or unread since a storage error); false
  // while that stays unknown, so nothing is written over a slot unseen.
  engine::Task<bool> ProbeUnknownSlot(int index);
  // Notes what the cloud holds for a slot; an unreadable slot's bytes are kept as its backup and
  // the player is told.
  engine::Task<> NoteSlotState(int index, SlotRead read);
  void RestoreSaveSlotData(SaveSlot& slot, const std::string& checkpoint, bool changeGameFlow);
  void TrySaveLevelStateOnVisitingNewLevelSection();
  // The section of a later checkpoint than the current one reaches it (with its snapshot) and
  // saves: true then. A return to a section of an earlier checkpoint is reported; the current
  // checkpoint stays.
  bool CheckCheckpointProgression();
  void TryAutoSaveLevelState();

  float m_AutosaveInterval = 60;
  bool m_AutoSaveOnlyNewLevelSection = true;
  engine::Subscriptions m_LevelUnload{this};
  engine::Subscriptions m_SectionChange{this};  // its own: TestAccess::StopAutosave ends it alone
  // The active sections of the last change (kept, so a change allocates nothing once grown).
  std::vector<LevelSectionReference*> m_ActiveSections;
  // The slots in memory. -1: no slot selected, and saving and restoring do nothing.
  std::array<SaveSlot, 3> m_SaveSlots;
  std::array<SlotState, 3> m_SlotStates{SlotState::Unknown, SlotState::Unknown, SlotState::Unknown};
  // The bytes of a slot that could not be read, until they are kept as its backup.
  std::array<std::optional<std::vector<uint8_t>>, 3> m_Unreadable;
  std::array<bool, 3> m_SlotDirty{};
  std::array<int, 3> m_WritesRunning{};
  std::array<int, 3> m_WriteSeq{};
  float m_RetryTimer = 0;
  int m_SaveSlotIndex = -1;
  float m_AutosaveTimer = 0;
  bool m_IsLoadingSlotData = false;
  bool m_IsSavingSlotData = false;
  GameSettings m_Settings;
  bool m_SettingsDirty = false;
  bool m_SettingsWriteRunning = false;
  bool m_SettingsFailed = false;
  static inline bool s_IsReadingWriting = false;
  // Steps still in flight when the manager goes (its answers come on later frames) hold a weak
  // reference to this and end without touching the manager.
  std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
