#pragma once
// TitleMenuUIScreen: the title of the game, its name cut from paper over Continue, New Game,
// Settings, Credits and Quit. Mouse, touch, keys and pad answer it (a screen switches the menu
// controls on). Continue shows only while a save slot holds a game (the first title of a run reads
// the slots); the first answer is Continue then, New Game otherwise. Continue goes on in the slot
// saved last, New Game to the save slots, Settings opens the settings over the title (their back
// returns here), Credits the credits, Quit asks first in the confirmation window. The title neither
// pauses (no level is up) nor takes escape or back for itself: the start menu's escape quits
// (PressEscToQuit).

#include <string>

#include "engine/base/subscriptions.h"
#include "game/ui/base_ui_screen.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class TitleMenuUIScreen : public BaseUIScreen {
  PF_OBJECT(TitleMenuUIScreen, BaseUIScreen)

 public:
  engine::Ref<MenuButton> m_ContinueButton, m_NewGameButton, m_SettingsButton, m_CreditsButton, m_QuitButton;
  // Where the game's name is cut: one paper tile per letter, built when the title first wakes.
  engine::Ref<engine::RectTransform> m_Logo;
  std::string m_LogoText = "PAPER";

  void Continue();
  void NewGame();
  void OpenSettings();
  void OpenCredits();
  void QuitGame();
  // A save slot holds a game to go on with.
  static bool HasGameToContinue();
  // The button the keys and the pad start on.
  MenuButton* firstButton() const;

  void Back() override {}
  void Escape() override {}
  void OnOpenScreen() override;
  void OnChangeInputDevice() override;
  void UpdateTextSize() override;

  // The name's tiles under `logo`: a shadow, a paper tile shaded as if the strip were folded between
  // letters, and the letter in the ring's blue; `height` is a tile's.
  static void BuildLogo(engine::Transform& logo, const std::string& text, float height);

  static void DeclareFields(engine::Fields<TitleMenuUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_ButtonClicks{this};
};
