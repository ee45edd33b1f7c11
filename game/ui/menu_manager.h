#pragma once
// MenuManager: the manager that owns every UI object and opens screens and confirmation windows.
// Interim: only the text-size notice exists; the screens and the HUD come with the menus.

#include "game/host/global_managers.h"

class MenuManager : public GlobalManagers::Manager {
  PF_OBJECT(MenuManager, GlobalManagers::Manager)

 public:
  // Raised by NotifyTextSizeChanged; text lays itself out again on it.
  engine::Event<> onTextScaleChange;

  void NotifyTextSizeChanged() { onTextScaleChange.Raise(); }

 protected:
  // The game manager's text-size notice reaches the menus through its event.
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  engine::EventToken m_TextSizeToken;
};
