/*
 * Wires the pause menu's ten buttons to their handlers and decides when Escape may close it.
 * Entries pairs buttons with member functions, and Awake turns each pair whose button exists into
 * a click subscription. Handlers take one of three routes: Resume closes, Ask closes and puts up a
 * confirmation, and the rest hand this screen to MenuManager along with the screen to open.
 * OnOpenScreen stamps the frame and clears the escape flag, which Update and Escape then check.
 */
#include "game/ui/pause_menu_ui_screen.h"

#include <algorithm>
#include <iterator>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/input/input_mapper.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/input/input_manager.h"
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
      .Add("m_QuitButton", &PauseMenuUIScreen::m_QuitButton)
      .Add("m_WorldSelectButton", &PauseMenuUIScreen::m_WorldSelectButton)
      .Add("m_OrigamiButton", &PauseMenuUIScreen::m_OrigamiButton)
      .Add("m_ScrapbookButton", &PauseMenuUIScreen::m_ScrapbookButton)
      .Add("m_LoadButton", &PauseMenuUIScreen::m_LoadButton)
      .Add("m_CreditsButton", &PauseMenuUIScreen::m_CreditsButton);
}

// Reads the button references at the time of the call, so they must be filled in first. A missing
// button gives a null entry, which Awake skips.
void PauseMenuUIScreen::Entries(Entry (&entries)[kEntryCount]) {
  using P = PauseMenuUIScreen;
  // kEntryCount has to match these rows: one row too many does not compile, and one too few leaves
  // a null entry at the end that is silently skipped.
  const Entry all[kEntryCount] = {{m_ResumeButton.Get(), &P::Resume},
                                  {m_RestartLevelButton.Get(), &P::RestartLevel},
                                  {m_SettingsButton.Get(), &P::OpenSettingsScreen},
                                  {m_MainMenuButton.Get(), &P::OpenStartScreen},
                                  {m_WorldSelectButton.Get(), &P::OpenWorldSelectScreen},
                                  {m_OrigamiButton.Get(), &P::OpenOrigamiUIScreen},
                                  {m_ScrapbookButton.Get(), &P::OpenScrapbookScreen},
                                  {m_LoadButton.Get(), &P::OpenLoadScreen},
                                  {m_CreditsButton.Get(), &P::CreditsScreen},
                                  {m_QuitButton.Get(), &P::QuitGame}};
  std::copy(std::begin(all), std::end(all), std::begin(entries));
}

void PauseMenuUIScreen::Awake() {
  BaseUIScreen::Awake();
  Entry entries[kEntryCount];
  Entries(entries);
  // The handler pointer is copied into the lambda because the entries array is gone once Awake
  // returns.
  for (int i = 0; i < kEntryCount; ++i)
    if (MenuButton* b = entries[i].button)
      m_ButtonClicks.Add(b->onClick, [this, h = entries[i].handler] { (this->*h)(); });
}

// The click lambdas hold a raw this, so they are dropped before the base class tears down.
void PauseMenuUIScreen::OnDestroy() {
  m_ButtonClicks.Clear();
  BaseUIScreen::OnDestroy();
}

void PauseMenuUIScreen::OnOpenScreen() {
  const LevelManager* levels = GlobalManagers::levelManager();
  // Without a level manager nothing counts as loading and the menu opens. When refused, the base
  // open is not run and the frame stamp keeps its old value.
  if (levels && (levels->isLoadingScene() || levels->isUnloadingScene())) {
    CloseScreen();
    return;
  }
  // Stamped before the base opens, so an Escape raised during that call is already ignored. Opened
  // in frame 500, the menu reacts to Escape from frame 501.
  m_OpenedFrame = engine::Time::frameCount();
  m_EscapeDown = false;
  BaseUIScreen::OnOpenScreen();
}

void PauseMenuUIScreen::Update() {
  const InputManager* input = GlobalManagers::inputManager();
  const engine::InputPlayer* player = input && input->isSetUp() ? input->inputPlayer() : nullptr;
  if (!player || engine::Time::frameCount() == m_OpenedFrame || Covered()) return;
  const int escape = input->inputMapper()->GetActionId("Escape");
  // A negative id means the mapper has no such action.
  if (escape < 0) return;
  // The press is tested before the release, so both falling in one frame still close the menu. If
  // the opening press comes in frame 500 and its release in 503, the flag is still false and the
  // menu stays; a press in 510 sets it and the release in 512 closes.
  if (player->GetButtonDown(escape)) m_EscapeDown = true;
  if (m_EscapeDown && player->GetButtonUp(escape)) Resume();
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

// Closes the menu before looking for the manager, so without one the menu stays closed and
// onAccept does not run.
void PauseMenuUIScreen::Ask(const char* title, const char* text, const char* accept, const char* cancel,
                            std::function<void()> onAccept) {
  CloseScreen();
  MenuManager* menu = GlobalManagers::menuManager();
  if (!menu) return;
  // The window may outlive this screen, so the cancel holds a Ref and checks it instead of
  // capturing this. The accept callbacks passed in below capture nothing for the same reason.
  engine::Ref<PauseMenuUIScreen> self = this;
  menu->DisplayDialogueWindow(title, text, accept, cancel, std::move(onAccept), [self] {
    if (PauseMenuUIScreen* pause = self.Get()) pause->OpenScreen();
  });
}

void PauseMenuUIScreen::RestartLevel() {
  Ask("Restart Level Title", "Restart Warning", "Restart", "Cancel", [] {
    LevelManager* levels = GlobalManagers::levelManager();
    if (!levels || !levels->currentLevel()) return;
    // Read before ChangeLevel so that the event names the level being restarted, whatever the
    // change does to the current one.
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

// The second argument names this menu as the screen to come back to. With no settings screen set,
// the click does nothing and the pause menu stays open.
void PauseMenuUIScreen::OpenSettingsScreen() {
  MenuManager* menu = GlobalManagers::menuManager();
  if (menu && menu->settingsScreen()) menu->OpenScreen(menu->settingsScreen(), this);
}

void PauseMenuUIScreen::OpenWorldSelectScreen() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenWorldSelectScreen(this);
}

void PauseMenuUIScreen::OpenOrigamiUIScreen() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenOrigamiScreen(this);
}

void PauseMenuUIScreen::OpenScrapbookScreen() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenScrapbookScreen(this);
}

void PauseMenuUIScreen::OpenLoadScreen() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenSaveSlotScreen(this);
}

void PauseMenuUIScreen::CreditsScreen() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenCreditsScreen(this);
}
