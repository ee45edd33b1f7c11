#pragma once
// PauseMenuUIScreen: the menu a level pauses under (Escape, the pad's Start): resume, restart the
// level from its last checkpoint, the settings, back to the title, or quit the game. The restart and
// both ways out ask first in the confirmation window, whose cancel reopens the pause menu. It never
// opens while a scene loads or unloads.

#include <cstdint>

#include "engine/event/event_token.h"
#include "game/ui/base_ui_screen.h"

class PauseMenuUIScreen : public BaseUIScreen {
  PF_OBJECT(PauseMenuUIScreen, BaseUIScreen)

 public:
  engine::Ref<MenuButton> m_ResumeButton, m_RestartLevelButton, m_SettingsButton, m_MainMenuButton, m_QuitButton;

  void Resume();
  void RestartLevel();
  void OpenSettingsScreen();
  void OpenStartScreen();
  void QuitGame();

  void Escape() override;
  void OnOpenScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<PauseMenuUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Closes the menu, then asks; the cancel opens the menu again.
  void Ask(const char* title, const char* text, const char* accept, const char* cancel, std::function<void()> onAccept);

  engine::EventToken m_Tokens[5];
  // The escape that opened the menu is not also the one that closes it.
  uint64_t m_OpenedFrame = UINT64_MAX;
};
