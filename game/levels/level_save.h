#pragma once
// LevelSave: what the levels need of the save manager, which is declared after them (and includes
// them): a level change loads and saves the current slot, the game flow loads the newest slot,
// completion events read it, and a checkpoint waits for the end of saving. The save manager binds
// itself while it plays.

#include <string>

#include "engine/async/task.h"
#include "engine/base/event.h"
#include "game/core/bound_interface.h"
#include "game/core/save_records.h"

class LevelSave : public BoundInterface<LevelSave> {
 public:
  virtual bool GetSaveSlot(int index, SaveRecords::SaveSlot& out) const = 0;
  // The valid slot saved last, else -1.
  virtual int GetLastSaveSlotIndex() const = 0;
  virtual engine::Task<> LoadLevelInstanceFromSaveSlotAsync(std::string checkpoint) = 0;
  virtual engine::Task<> SaveSlotAsync() = 0;
  virtual engine::Task<> RetrieveAllSaveSlots() = 0;
  virtual void LoadLastSaveSlot() = 0;
  // Raised once a slot's data has been captured and written.
  virtual engine::Event<>& endSavingEvent() = 0;

 protected:
  ~LevelSave() = default;
};
