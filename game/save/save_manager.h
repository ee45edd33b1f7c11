#pragma once
// SaveManager: the manager of the save slots, the settings file, autosave and cloud input and
// output. Interim: only the settings record and the autosave countdown exist yet; the slots, the
// settings file and the autosave itself come with the save system.

#include <array>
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
