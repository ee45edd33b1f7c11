#pragma once
// MenuManager: the manager that owns every UI object and opens screens and confirmation windows.
// Interim: only the text-size notice exists; the screens and the HUD come with the menus.

#include "game/host/global_managers.h"
#include "game/save/save_account.h"

class MenuManager : public GlobalManagers::Manager, public SaveConflictWindow {
  PF_OBJECT(MenuManager, GlobalManagers::Manager)

 public:
  // Raised by NotifyTextSizeChanged; text lays itself out again on it.
  engine::Event<> onTextScaleChange;

  void NotifyTextSizeChanged() { onTextScaleChange.Raise(); }

  // Interim: until the cloud-conflict window exists, the device's copy (slot A) is kept.
  void DisplayDialogueSlotWindow(const SaveRecords::SaveSlot& slotA, const SaveRecords::SaveSlot& slotB,
                                 const std::string& labelA, const std::string& labelB,
                                 std::function<void(int)> choose) override;

 protected:
  // The game manager's text-size notice reaches the menus through its event.
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  engine::EventToken m_TextSizeToken;
};
