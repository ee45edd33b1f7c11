#include "game/ui/pause_menu_ui_screen.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/press_esc_to_quit.h"
#include "game/ui/settings_ui_screens.h"

PF_REGISTER_TYPE(PauseMenuUIScreen, "Project.PauseMenuUIScreen", BaseUIScreen)

void PauseMenuUIScreen::DeclareFields(engine::Fields<PauseMenuUIScreen>& f) {
  f.Add("m_ResumeButton", &PauseMenuUIScreen::m_ResumeButton)
      .Add("m_RestartLevelButton", &PauseMenuUIScreen::m_RestartLevelButton)
      .Add("m_SettingsButton", &PauseMenuUIScreen::m_SettingsButton)
      .Add("m_MainMenuButton", &PauseMenuUIScreen::m_MainMenuButton)
      .Add("m_QuitButton", &PauseMenuUIScreen::m_QuitButton);
}

void PauseMenuUIScreen::Awake() {
  BaseUIScreen::Awake();
  MenuButton* buttons[] = {m_ResumeButton.Get(), m_RestartLevelButton.Get(), m_SettingsButton.Get(),
                           m_MainMenuButton.Get(), m_QuitButton.Get()};
  void (PauseMenuUIScreen::*handlers[])() = {&PauseMenuUIScreen::Resume, &PauseMenuUIScreen::RestartLevel,
                                             &PauseMenuUIScreen::OpenSettingsScreen,
                                             &PauseMenuUIScreen::OpenStartScreen, &PauseMenuUIScreen::QuitGame};
  for (int i = 0; i < 5; ++i)
    if (buttons[i]) m_Tokens[i] = buttons[i]->onClick.Add([this, h = handlers[i]] { (this->*h)(); }, this);
}

void PauseMenuUIScreen::OnDestroy() {
  MenuButton* buttons[] = {m_ResumeButton.Get(), m_RestartLevelButton.Get(), m_SettingsButton.Get(),
                           m_MainMenuButton.Get(), m_QuitButton.Get()};
  for (int i = 0; i < 5; ++i)
    if (buttons[i]) buttons[i]->onClick.Remove(m_Tokens[i]);
  BaseUIScreen::OnDestroy();
}

void PauseMenuUIScreen::OnOpenScreen() {
  const LevelManager* levels = GlobalManagers::levelManager();
  if (levels && (levels->isLoadingScene() || levels->isUnloadingScene())) {
    CloseScreen();
    return;
  }
  m_OpenedFrame = engine::Time::frameCount();
  BaseUIScreen::OnOpenScreen();
}

void PauseMenuUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  if (MenuManager* menu = GlobalManagers::menuManager())
    if (MenuButton* resume = m_ResumeButton.Get()) menu->SelectMenuObject(resume->gameObject());
}

void PauseMenuUIScreen::Escape() {
  if (engine::Time::frameCount() != m_OpenedFrame) BaseUIScreen::Escape();
}

void PauseMenuUIScreen::Resume() { CloseScreen(); }

void PauseMenuUIScreen::Ask(const char* title, const char* text, const char* accept, const char* cancel,
                            std::function<void()> onAccept) {
  CloseScreen();
  MenuManager* menu = GlobalManagers::menuManager();
  if (!menu) return;
  engine::Ref<PauseMenuUIScreen> self = this;
  menu->DisplayDialogueWindow(title, text, accept, cancel, std::move(onAccept), [self] {
    if (PauseMenuUIScreen* pause = self.Get()) pause->OpenScreen();
  });
}

void PauseMenuUIScreen::RestartLevel() {
  Ask("Restart Level Title", "Restart Warning", "Restart", "Cancel", [] {
    LevelManager* levels = GlobalManagers::levelManager();
    if (!levels || !levels->currentLevel()) return;
    const LevelEnum level = LevelAnalytics::CurrentLevel();
    levels->ChangeLevel(levels->currentLevel(), levels->GetCurrentLevelCheckpoint());
    if (LevelAnalytics* analytics = LevelAnalytics::Bound())
      analytics->PushRestartLevelEvent(level, LevelAnalytics::PlayTime());
  });
}

void PauseMenuUIScreen::OpenStartScreen() {
  Ask("Quit To Main Menu", "Quit to Main Menu Warning", "Quit", "Cancel", [] {
    engine::Log::Info("Pause menu: back to the title");
    if (MenuManager* menu = GlobalManagers::menuManager()) menu->QuitGame();
  });
}

void PauseMenuUIScreen::QuitGame() {
  Ask("Quit Game Title", "Quit Warning", "Quit", "Return", [] { PressEscToQuit::QuitNow(); });
}

void PauseMenuUIScreen::OpenSettingsScreen() {
  MenuManager* menu = GlobalManagers::menuManager();
  if (menu && menu->settingsScreen()) menu->OpenScreen(menu->settingsScreen(), this);
}
