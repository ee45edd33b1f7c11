#pragma once
// SaveManager: the manager of the save slots, the settings file, autosave and cloud input and
// output. Interim: the slots live in memory and the autosave only counts down; the settings file,
// disk and cloud storage come with the save system. What it stores goes through SerializeStruct
// and DeserializeStruct (the records' YAML text, converted on a worker thread).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/math/vector2.h"

#include "game/core/save_records.h"
#include "game/host/global_managers.h"
#include "game/levels/level_save.h"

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

  // Raised once a slot's data has been captured and written.
  engine::Event<> onEndSavingSlotData;

  float autosaveTimer() const { return m_AutosaveTimer; }

  bool GetSaveSlot(int index, SaveSlot& out) const override;
  // The valid slot saved last, else -1.
  int GetLastSaveSlotIndex() const override;

  // With a slot selected: restores the game flow (without changing it) and the levels from it.
  // Otherwise completes at once.
  engine::Task<> LoadLevelInstanceFromSaveSlotAsync(std::string checkpoint) override;
  // With a slot selected: once the level is ready, captures the game flow and the levels into it,
  // then raises onEndSavingSlotData. Otherwise completes at once.
  engine::Task<> SaveSlotAsync() override;
  // Interim: the slots are in memory already.
  engine::Task<> RetrieveAllSaveSlots() override { co_return; }
  // Interim: selects the newest slot and starts its flow.
  void LoadLastSaveSlot() override;
  engine::Event<>& endSavingEvent() override { return onEndSavingSlotData; }

  // The host's frame step: counts the autosave timer down by the frame time.
  virtual void Update();

  static void DeclareFields(engine::Fields<SaveManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  friend struct TestAccess;

  float m_AutosaveInterval = 60;
  // Interim: slots live in memory only, filled by SaveSlotAsync and by tests; reading and writing
  // them comes with the save system. -1: no slot selected, and saving and restoring do nothing.
  std::array<SaveSlot, 3> m_SaveSlots;
  int m_SaveSlotIndex = -1;
  float m_AutosaveTimer = 0;
};
