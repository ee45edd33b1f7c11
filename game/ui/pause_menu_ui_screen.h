#pragma once
// PauseMenuUIScreen: the menu a level pauses under (Escape, the pad's Start): resume, restart the
// level from its last checkpoint, the settings, back to the title, the world select, the origami
// collection, the scrapbook, the save slots, the credits, or quit the game. The restart and both
// ways out ask first in the confirmation window, whose cancel reopens the pause menu; the other
// entries close it and open their screen, whose back reopens it. It never opens while a scene
// loads or unloads.

#include <cstdint>

#include "engine/base/subscriptions.h"
#include "game/ui/base_ui_screen.h"

class PauseMenuUIScreen : public BaseUIScreen {
  PF_OBJECT(PauseMenuUIScreen, BaseUIScreen)

 public:
  engine::Ref<MenuButton> m_ResumeButton, m_RestartLevelButton, m_SettingsButton, m_MainMenuButton, m_QuitButton;
  engine::Ref<MenuButton> m_WorldSelectButton, m_OrigamiButton, m_ScrapbookButton, m_LoadButton, m_CreditsButton;

  void Resume();
  void RestartLevel();
  void OpenSettingsScreen();
  void OpenStartScreen();
  void QuitGame();
  void OpenWorldSelectScreen();
  void OpenOrigamiUIScreen();
  void OpenScrapbookScreen();
  void OpenLoadScreen();
  void CreditsScreen();

  void Escape() override;
  void OnOpenScreen() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<PauseMenuUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;
  // Escape closes the menu whatever the device: the keyboard's Escape is also the back while the
  // game is paused, but a back pressed and released within one frame raises nothing.
  void Update() override;

 private:
  // Closes the menu, then asks; the cancel opens the menu again.
  void Ask(const char* title, const char* text, const char* accept, const char* cancel, std::function<void()> onAccept);

  // The buttons with their handlers, in menu order.
  struct Entry {
    MenuButton* button;
    void (PauseMenuUIScreen::*handler)();
  };
  static constexpr int kEntryCount = 10;
  void Entries(Entry (&entries)[kEntryCount]);

  engine::Subscriptions m_ButtonClicks{this};
  // The escape that opened the menu is not also the one that closes it.
  uint64_t m_OpenedFrame = UINT64_MAX;
  // Escape went down while the menu was open (a pad's Start opens it on the press: its release
  // does not close it again).
  bool m_EscapeDown = false;
};
