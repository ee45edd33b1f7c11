#pragma once
// SaveAccount: what the save manager needs of the account helper (game/services, declared after
// the save): who is signed in, for the settings file's name, and where the last cloud status is
// kept. The helper binds itself while it exists.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/core/bound_interface.h"
#include "game/core/save_records.h"

class SaveAccount : public BoundInterface<SaveAccount> {
 public:
  virtual bool IsReadyAndLoggedIn() const = 0;
  virtual const std::optional<std::string>& CurrentPlayerID() const = 0;
  // The status of the last cloud read (the service's CloudSaveStatus).
  virtual int32_t LastCloudOperationStatus() const = 0;
  virtual void SetLastCloudOperationStatus(int32_t status) = 0;
  // Once a slot has been saved, the next change of user returns to the title.
  virtual void SetShouldExitToTitleOnNextUserChange(bool value) = 0;

 protected:
  ~SaveAccount() = default;
};

// SaveConflictWindow: what the save manager needs of the menus to let the player choose between
// the device's and the cloud's copy of a slot. The window calls `choose` once, with 0 for slot A
// (the device's) or 1 for slot B (the cloud's).
class SaveConflictWindow : public BoundInterface<SaveConflictWindow> {
 public:
  virtual void DisplayDialogueSlotWindow(const SaveRecords::SaveSlot& slotA, const SaveRecords::SaveSlot& slotB,
                                         const std::string& labelA, const std::string& labelB,
                                         std::function<void(int)> choose) = 0;

 protected:
  ~SaveConflictWindow() = default;
};
