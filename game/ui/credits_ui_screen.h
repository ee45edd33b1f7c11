#pragma once
// CreditsUIScreen: the credits, a list of sections that rolls up by itself. From a menu (normal
// mode) the player may drag the list, and back returns to where it was opened from. At the end of
// the game (`OpenAsEndGame`) the game behind slows to a stop while the credits fade in, the list
// cannot be held, and reaching its end or "Skip" fades the credits out and loads the start menu.
// Closing the screen ends the end-of-game mode: a later opening from a menu is a normal one.
// The list is the game's own work and the libraries it is built on, with their licences.

#include <string>
#include <vector>

#include "engine/base/object.h"
#include "game/ui/base_ui_screen.h"
#include "game/ui/text_utils.h"

namespace engine {
class Image;
class RectTransform;
class UIText;
}  // namespace engine

struct CreditsBullet {
  std::string title;  // term; empty: the names take the full width, centred
  std::string overrideLanguage;  // a language to show the names in instead of the current one
  std::string names;  // term
};

struct CreditsSection {
  TextLevel textLevel = TextLevel::H2;
  std::string title;  // term
  std::vector<CreditsBullet> bullets;
};

class CreditsUIScreen : public BaseUIScreen {
  PF_OBJECT(CreditsUIScreen, BaseUIScreen)

 public:
  // Vertical position of the list: 1 is the top, 0 the bottom.
  static constexpr float kEndPosition = 0.02f;

  int m_BackgroundAlpha = 250;
  // Fade time gained per unscaled second, and the fade-out rate.
  float m_FadeSpeed = 1;
  // Vertical-position units per unscaled second at full velocity.
  float m_ScrollSpeed = 0.04f;
  std::vector<CreditsSection> m_Credits;
  engine::Ref<engine::Image> m_Background;
  // The list's content, moved inside m_Viewport as the position changes.
  engine::Ref<engine::RectTransform> m_Content, m_Viewport;
  engine::Ref<engine::CanvasGroup> m_TextGroup;

  // The game's own credits: its makers and every library linked into it, with its licence.
  static std::vector<CreditsSection> DefaultCredits();
  // Ease-in-out from (0, 0) to (1, 1): the speed, background and text curves.
  static float EaseInOut(float t);

  void OpenAsEndGame();
  bool endGame() const { return m_EndGame; }
  bool fadingOut() const { return m_FadingOut; }
  float position() const { return m_Position; }
  float velocity() const { return m_Velocity; }
  float fadeTime() const { return m_FadeTime; }
  // The rows built (one title and one names text per bullet), after the first opening.
  int builtRowCount() const { return static_cast<int>(m_Rows.size()); }
  // The row texts, for checks: the title (may be empty) and the names.
  const engine::UIText* rowTitle(int i) const;
  const engine::UIText* rowNames(int i) const;
  void OnChangeScroll(float value);

  void Back() override;
  void Escape() override;
  void UpdateTextSize() override;
  void UpdateLocalization() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;

  static void DeclareFields(engine::Fields<CreditsUIScreen>& f);

 protected:
  void Update() override;
  engine::Routine FadeOpen() override;

 private:
  struct Row {
    engine::Ref<engine::UIText> title, names;
    const CreditsBullet* bullet = nullptr;
  };
  struct Header {
    engine::Ref<engine::UIText> text;
    const CreditsSection* section = nullptr;
  };
  void Build();
  void Layout();
  void ApplyPosition();
  void StepFadeOut();

  std::vector<Header> m_Headers;
  std::vector<Row> m_Rows;
  float m_ContentHeight = 0;
  float m_Position = 1;
  float m_Velocity = 0;
  float m_FadeTime = 0;
  float m_FadeOutT = 0;
  bool m_EndGame = false;
  bool m_FadingOut = false;
  bool m_StartMenuAsked = false;
  bool m_Built = false;
};

// The screen in the menus' look, closed, under `parent`.
CreditsUIScreen* BuildCreditsScreen(engine::Transform& parent);

// Placed in the scene the game flow shows after the last level: rolls the end-of-game credits when
// the scene starts, whose end loads the start menu.
class OpenEndgameCreditsOnStart : public engine::Component {
  PF_OBJECT(OpenEndgameCreditsOnStart, engine::Component)

 public:
  void Start() override;
};
