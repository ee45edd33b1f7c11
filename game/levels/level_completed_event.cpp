/*
 * Answers whether the loaded level was done before by reading the newest save slot, not the live
 * level instance: a gameplay level is looked up by name among the slot's level records, a cutscene
 * in its list of played ones. Outside play, or without a valid slot, both answers are false.
 */
#include "game/levels/level_completed_event.h"

#include <algorithm>

#include "engine/serialize/reflect.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_save.h"

PF_REGISTER_TYPE(LevelCompletedEvent, "Project.LevelCompletedEvent", CompletionEvent)

namespace {

// The newest save slot, when there is a valid one.
bool NewestSlot(SaveRecords::SaveSlot& slot) {
  // The slot is read only with a bound save, and its valid flag is tested only after a successful
  // read.
  LevelSave* save = GlobalManagers::isPlaying() ? LevelSave::Bound() : nullptr;
  return save && save->GetSaveSlot(save->GetLastSaveSlotIndex(), slot) && slot.valid;
}

}  // namespace

void LevelCompletedEvent::DeclareFields(engine::Fields<LevelCompletedEvent>& f) {
  f.Add("onLevelCompletedAtWake", &LevelCompletedEvent::onLevelCompletedAtWake)
      .Add("OnLevelCompleted", &LevelCompletedEvent::OnLevelCompleted);
}

bool LevelCompletedEvent::IsLevelComplete() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  SaveRecords::SaveSlot slot;
  if (!levels || !levels->isInGameplayLevel() || !NewestSlot(slot)) return false;
  SaveRecords::LevelReferenceData record;
  // A level the slot has no record of counts as not completed.
  return slot.levelsData.TryGetLevelReference(levels->currentLevel()->Name(), record) && record.valid &&
         record.completed;
}

bool LevelCompletedEvent::IsCutsceneComplete() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  SaveRecords::SaveSlot slot;
  if (!levels || !levels->isInCutsceneLevel() || !NewestSlot(slot)) return false;
  const auto& played = slot.levelsData.cutscenesPlayed;
  return std::find(played.begin(), played.end(), levels->currentLevel()->Name()) != played.end();
}
