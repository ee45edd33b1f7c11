#include "game/save/save_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/serialize/reflect.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"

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
        (newest < 0 || m_SaveSlots[size_t(i)].lastSaveTime > m_SaveSlots[size_t(newest)].lastSaveTime))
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
  slot.lastSaveTime = engine::Time::realtimeSinceStartup();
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
