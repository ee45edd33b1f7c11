/*
 * Rolls the credits, either from a menu or after the last level as the way back to the start menu.
 * Build turns the sections into text objects once, Layout stacks them by their wrapped height, and
 * ApplyPosition slides the whole list by m_Position. Update drives this from unscaled time: the
 * fade in, then the scroll, then the fade out that Back begins in end-of-game mode and StepFadeOut
 * carries through to the scene load. m_EndGame chooses the mode and must be set before the screen
 * opens, because OnOpenScreen reads it. BuildCreditsScreen assembles the object tree and leaves it
 * inactive.
 */
#include "game/ui/credits_ui_screen.h"

#include <algorithm>

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"

PF_REGISTER_TYPE(CreditsUIScreen, "Project.CreditsUIScreen", BaseUIScreen)
PF_REGISTER_TYPE(OpenEndgameCreditsOnStart, "Project.OpenEndgameCreditsOnStart", engine::Component)

namespace {
constexpr float kListWidth = 1000;
// This and the row height below are least values. Layout raises them for large fonts, to 1.6 times
// a header's font size and 1.5 times a row's: a header at size 34 stays at 70, one at size 50 gets
// 80.
constexpr float kHeaderHeight = 70;
constexpr float kRowLineHeight = 34;
constexpr float kRowGap = 10;
constexpr float kSectionGap = 40;

// An empty text counts as one line, so a row with no names still has a height.
int LineCount(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
}  // namespace

void CreditsUIScreen::DeclareFields(engine::Fields<CreditsUIScreen>& f) {
  f.Add("m_BackgroundAlpha", &CreditsUIScreen::m_BackgroundAlpha)
      .Add("m_FadeSpeed", &CreditsUIScreen::m_FadeSpeed)
      .Add("m_ScrollSpeed", &CreditsUIScreen::m_ScrollSpeed);
}

float CreditsUIScreen::EaseInOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Smoothstep, flat at both ends: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5. The clamp
  // keeps the curve from turning back outside 0 to 1.
  return t * t * (3 - 2 * t);
}

std::vector<CreditsSection> CreditsUIScreen::DefaultCredits() {
  // Both terms come from the one name: "fmt" gives the title "Credits/Library/fmt" and the names
  // "Credits/Library/fmt/Licence", so a library added here needs both in the localisation data.
  auto library = [](const char* name) {
    const std::string base = std::string("Credits/Library/") + name;
    return CreditsBullet{base, "", base + "/Licence"};
  };
  return {
      {TextLevel::H1, "Credits/Title", {}},
      {TextLevel::H2,
       "Credits/Game",
       {{"Credits/Design", "", "Credits/DesignNames"},
        {"Credits/Programming", "", "Credits/ProgrammingNames"},
        {"Credits/ArtAndSound", "", "Credits/ArtAndSoundNames"}}},
      {TextLevel::H2,
       "Credits/Libraries",
       {library("SDL2"), library("SDL2_mixer"), library("libepoxy"), library("FreeType"), library("yaml-cpp"),
        library("nlohmann-json"), library("fmt"), library("OpenSSL"), library("DearImGui"), library("libX11"),
        library("DejaVu")}},
      {TextLevel::Text, "Credits/Thanks", {{"", "", "Credits/ThanksNames"}}},
  };
}

void CreditsUIScreen::OpenAsEndGame() {
  // Cleared beforehand, so the colour of an earlier showing isn't seen before Update sets the new
  // one.
  if (engine::Image* background = m_Background.Get()) background->color = {0, 0, 0, 0};
  m_EndGame = true;
  OpenScreen();
}

const engine::UIText* CreditsUIScreen::rowTitle(int i) const {
  return i >= 0 && i < builtRowCount() ? m_Rows[size_t(i)].title.Get() : nullptr;
}
const engine::UIText* CreditsUIScreen::rowNames(int i) const {
  return i >= 0 && i < builtRowCount() ? m_Rows[size_t(i)].names.Get() : nullptr;
}

// Zeroing the velocity leaves the list at rest where it was put. Update uses this with the current
// position to hold the list still while the cursor is down.
void CreditsUIScreen::OnChangeScroll(float value) {
  m_Position = std::clamp(value, 0.0f, 1.0f);
  m_Velocity = 0;
  ApplyPosition();
}

void CreditsUIScreen::Back() {
  if (!m_EndGame) {
    MenuManager* menu = GlobalManagers::menuManager();
    if (!menu || !menu->Back(this)) CloseScreen();
    return;
  }
  const LevelManager* levels = GlobalManagers::levelManager();
  // Update calls Back in each frame past the end of the list, so a fade already running must turn
  // further calls away, or m_FadeOutT would be set back and the fade would not finish.
  if (m_FadingOut || (levels && levels->isUnloadingScene())) return;
  if (MenuButton* back = m_BackButton.Get()) back->gameObject()->SetActive(false);
  m_FadingOut = true;
  m_StartMenuAsked = false;
  // Starts one frame's step below 1: at speed 1 and a frame of 0.02 s that is 0.98, and the texts
  // are gone after about a second.
  m_FadeOutT = 1 - engine::Time::unscaledDeltaTime() * m_FadeSpeed;
}

void CreditsUIScreen::Escape() { Back(); }

// Headers follow their section's text level and rows the plain text level, with the default sizes
// where there is no menu manager. Layout has to follow, as row heights depend on font size and
// wrapping.
void CreditsUIScreen::UpdateTextSize() {
  BaseUIScreen::UpdateTextSize();
  const MenuManager* menu = GlobalManagers::menuManager();
  for (Header& h : m_Headers)
    if (engine::UIText* text = h.text.Get())
      text->fontSize =
          float(menu ? menu->GetFontSize(h.section->textLevel) : MenuManager::DefaultFontSize(h.section->textLevel));
  const float size = float(menu ? menu->GetFontSize(TextLevel::Text) : MenuManager::DefaultFontSize(TextLevel::Text));
  for (Row& r : m_Rows) {
    if (engine::UIText* t = r.title.Get()) t->fontSize = size;
    if (engine::UIText* t = r.names.Get()) t->fontSize = size;
  }
  Layout();
}

void CreditsUIScreen::UpdateLocalization() {
  BaseUIScreen::UpdateLocalization();
  for (Header& h : m_Headers)
    TextUtils::LocalizeText(h.section->textLevel == TextLevel::Text ? "Font-Regular" : "Font-H1", h.section->title,
                            h.text.Get(), false);
  for (Row& r : m_Rows) {
    // Layout knows an untitled row by its empty text, so the text is cleared directly and the
    // empty term isn't looked up.
    if (r.bullet->title.empty()) {
      if (engine::UIText* t = r.title.Get()) t->SetText("");
    } else {
      TextUtils::LocalizeText("Font-Regular", r.bullet->title, r.title.Get(), false);
    }
    TextUtils::LocalizeText("Font-Regular", r.bullet->names, r.names.Get(), false, r.bullet->overrideLanguage);
  }
  Layout();
}

// Runs at the first opening only. The headers and rows keep pointers into m_Credits, so that
// vector must not be changed or replaced afterwards. Sections put there beforehand are shown
// instead of the default ones.
void CreditsUIScreen::Build() {
  if (m_Built) return;
  m_Built = true;
  if (m_Credits.empty()) m_Credits = DefaultCredits();
  engine::RectTransform* content = m_Content.Get();
  if (!content) return;
  for (const CreditsSection& section : m_Credits) {
    engine::RectTransform* header =
        MenuLook::CreateRect(content->transform(), "Header", {0.5f, 1}, {0, 0}, {kListWidth, kHeaderHeight});
    engine::UIText* text =
        MenuLook::AddText(*header->gameObject(), 34, engine::TextAnchor::MiddleCenter, MenuLook::kPaper);
    m_Headers.push_back({text, &section});
    // Rows of all sections go into one flat list. Layout walks it with the same nesting, so the
    // order here must stay that of the sections and their bullets.
    for (const CreditsBullet& bullet : section.bullets) {
      engine::RectTransform* titleRect =
          MenuLook::CreateRect(content->transform(), "RowTitle", {0.5f, 1}, {0, 0}, {kListWidth / 2, kRowLineHeight});
      engine::RectTransform* namesRect =
          MenuLook::CreateRect(content->transform(), "RowNames", {0.5f, 1}, {0, 0}, {kListWidth / 2, kRowLineHeight});
      engine::UIText* title =
          MenuLook::AddText(*titleRect->gameObject(), 22, engine::TextAnchor::UpperRight, MenuLook::kPaperShade);
      engine::UIText* names =
          MenuLook::AddText(*namesRect->gameObject(), 22, engine::TextAnchor::UpperLeft, MenuLook::kPaper);
      m_Rows.push_back({title, names, &bullet});
    }
  }
  // Built after this opening's localisation and sizing: the new rows take both now.
  UpdateLocalization();
  UpdateTextSize();
}

// Walks down from y = 0, and y falls as it goes. A header of height 70 is put at -35 and leaves y
// at -70; a one-line row of 34 is then put at -87 and, with its gap of 10, leaves y at -114. The
// section gap brings it to -154.
void CreditsUIScreen::Layout() {
  engine::RectTransform* content = m_Content.Get();
  if (!content) return;
  float y = 0;
  size_t row = 0;
  for (const Header& h : m_Headers) {
    if (engine::UIText* text = h.text.Get()) {
      auto* rect = text->gameObject()->GetComponent<engine::RectTransform>();
      const float height = std::max(kHeaderHeight, text->fontSize * 1.6f);
      rect->anchoredPosition = {0, y - height / 2};
      rect->sizeDelta = {kListWidth, height};
      y -= height;
    }
    for (size_t b = 0; b < h.section->bullets.size() && row < m_Rows.size(); ++b, ++row) {
      Row& r = m_Rows[row];
      engine::UIText* title = r.title.Get();
      engine::UIText* names = r.names.Get();
      // A row that has lost a text takes no space, but the loop still moves `row` on, so later
      // rows stay matched to their sections.
      if (!title || !names) continue;
      const float lineHeight = std::max(kRowLineHeight, names->fontSize * 1.5f);
      auto* titleRect = title->gameObject()->GetComponent<engine::RectTransform>();
      auto* namesRect = names->gameObject()->GetComponent<engine::RectTransform>();
      const bool untitled = title->text().empty();
      // The widths first: the row is as tall as the lines either side wraps to at its width.
      titleRect->sizeDelta = {untitled ? 0 : kListWidth / 2 - 25, lineHeight};
      namesRect->sizeDelta = {untitled ? kListWidth : kListWidth / 2 - 25, lineHeight};
      // The side with more lines sets the height: a title of two lines beside names of five gives
      // 5, so four more line heights are added to the first. An untitled row counts one line for
      // its title, which has no width to wrap in.
      const int lines = std::max(untitled ? 1 : LineCount(title->wrappedText()), LineCount(names->wrappedText()));
      // One row's line, and the text's own line spacing for each line it wraps to beyond it.
      const float height =
          lineHeight + float(lines - 1) * engine::UIText::Measure("Ag", names->fontSize, names->font).y;
      titleRect->sizeDelta.y = untitled ? 0 : height;
      namesRect->sizeDelta.y = height;
      if (untitled) {
        // No title: the names take the whole width, centred.
        titleRect->anchoredPosition = {-kListWidth / 2, y};
        namesRect->anchoredPosition = {0, y - height / 2};
        names->alignment = engine::TextAnchor::UpperCenter;
      } else {
        // Both columns are 475 wide with centres 262.5 from the middle: the title spans -500 to
        // -25 and the names 25 to 500, with a gutter of 50 between.
        titleRect->anchoredPosition = {-kListWidth / 4 - 12.5f, y - height / 2};
        namesRect->anchoredPosition = {kListWidth / 4 + 12.5f, y - height / 2};
        names->alignment = engine::TextAnchor::UpperLeft;
      }
      y -= height + kRowGap;
    }
    y -= kSectionGap;
  }
  // The height includes the gap after the last section. The list's travel depends on it, so the
  // position is applied again below.
  m_ContentHeight = -y;
  content->sizeDelta = {kListWidth, m_ContentHeight};
  ApplyPosition();
}

void CreditsUIScreen::ApplyPosition() {
  engine::RectTransform* content = m_Content.Get();
  const engine::RectTransform* viewport = m_Viewport.Get();
  if (!content || !viewport) return;
  // The list starts just under the viewport's bottom edge and ends just over its top: the whole
  // list passes across the screen.
  const float view = viewport->sizeDelta.y;
  const float travel = m_ContentHeight + view;
  // With a viewport of 1080 and a list of 2000 the travel is 3080: position 1 gives y = -1080, 0.5
  // gives 460 and 0 gives 2000.
  content->anchoredPosition = {0, -view + (1 - m_Position) * travel};
}

void CreditsUIScreen::OnOpenScreen() {
  if (MenuButton* back = m_BackButton.Get()) {
    back->SetLocalizationTerm(m_EndGame ? "Skip" : "Back");
    // Back hides the button when the end-of-game fade begins, so an opening has to bring it back.
    back->gameObject()->SetActive(true);
    back->UpdateLocalization();
  }
  UpdateTextSize();
  BaseUIScreen::OnOpenScreen();
  Build();
  m_Position = 1;
  m_Velocity = 0;
  m_FadingOut = false;
  m_StartMenuAsked = false;
  if (engine::CanvasGroup* group = canvasGroup()) group->alpha = 0.001f;
  if (engine::CanvasGroup* group = m_TextGroup.Get()) group->alpha = 1;
  // A menu showing starts half faded in, so at speed 1 the list begins to move after half a
  // second. The end-of-game one starts from nothing and takes a full second.
  if (m_EndGame) {
    m_FadeTime = 0;
    // The opening paused the game; in the end-game credits it slows to a stop instead.
    engine::Time::SetTimeScale(1);
  } else {
    m_FadeTime = 0.5f;
  }
  ApplyPosition();
}

void CreditsUIScreen::OnCloseScreen() {
  BaseUIScreen::OnCloseScreen();
  // The end-of-game mode lasts one showing: the next opening from a menu is a normal one.
  m_EndGame = false;
  m_FadingOut = false;
}

engine::Routine CreditsUIScreen::FadeOpen() {
  // The screen's opacity follows the text curve in Update, not the base fade.
  co_await engine::NextFrame{};
}

void CreditsUIScreen::Update() {
  if (!isOpen()) return;
  const float dt = engine::Time::unscaledDeltaTime();
  engine::Image* background = m_Background.Get();
  const float fade = EaseInOut(m_FadeTime);
  if (m_EndGame) {
    if (background) background->color = {0, 0, 0, fade};
    // The scroll step below shrinks with the position and would only creep towards 0, so the end
    // counts as reached at kEndPosition.
    if (m_Position < kEndPosition) Back();
    // The game behind slows as the fade grows: at m_FadeTime 0.25 it runs at 0.75, and at 1 it
    // stands still. Once the start menu has been asked for, the time scale is left alone.
    if (!m_StartMenuAsked) engine::Time::SetTimeScale(1 - m_FadeTime);
  } else {
    if (background) background->color = {0, 0, 0, fade * float(m_BackgroundAlpha) / 255};
    // Held down, the list stops; released, it starts again from a standstill.
    const InputManager* input = GlobalManagers::inputManager();
    if (input && input->cursorDown()) OnChangeScroll(m_Position);
  }
  if (engine::CanvasGroup* group = canvasGroup()) group->alpha = std::max(0.001f, EaseInOut(m_FadeTime));
  // The list waits for the fade to finish, then gathers speed by 0.5 a second and is at full
  // velocity after two.
  if (m_FadeTime >= 1)
    m_Velocity = std::clamp(m_Velocity + dt * 0.5f, 0.0f, 1.0f);
  else
    m_FadeTime += dt * m_FadeSpeed;
  m_FadeTime = std::clamp(m_FadeTime, 0.0f, 1.0f);
  // The ease factor slows the list towards its end: at full velocity and a scroll speed of 0.04 it
  // moves 0.04 a second near position 1 and 0.02 at position 0.5.
  m_Position = std::clamp(m_Position - dt * m_ScrollSpeed * m_Velocity * EaseInOut(m_Position), 0.0f, 1.0f);
  ApplyPosition();
  if (m_FadingOut) StepFadeOut();
}

// Works in stages over several frames: the texts fade, the start menu is asked for once, and later
// frames wait for the load to be under way before closing. Without a level manager the screen
// simply closes after the fade.
void CreditsUIScreen::StepFadeOut() {
  if (engine::CanvasGroup* group = m_TextGroup.Get()) group->alpha = std::max(0.0f, m_FadeOutT);
  if (m_FadeOutT > 0) {
    m_FadeOutT -= engine::Time::unscaledDeltaTime() * m_FadeSpeed;
    return;
  }
  LevelManager* levels = GlobalManagers::levelManager();
  if (!m_StartMenuAsked) {
    m_StartMenuAsked = true;
    if (levels) levels->LoadStartMenuScene();
    if (!levels) CloseScreen();
    return;
  }
  // The start menu loads behind the black screen; the credits go once it is on its way.
  if (!levels || levels->isLoadingScene()) {
    if (MenuManager* menu = GlobalManagers::menuManager()) menu->CloseAll();
    // CloseAll may have closed this screen already, so it is asked again before closing.
    if (isOpen()) CloseScreen();
  }
}

CreditsUIScreen* BuildCreditsScreen(engine::Transform& parent) {
  engine::RectTransform* root = MenuLook::CreateFill(parent, "Credits");
  // Switched off before the component is added, so the screen doesn't count as open while its
  // references are still being filled in.
  root->gameObject()->SetActive(false);
  engine::RectTransform* backgroundRect = MenuLook::CreateFill(root->transform(), "Background");
  engine::Image* background = MenuLook::AddPanel(*backgroundRect->gameObject(), {0, 0, 0, 1}, 0, 0, {0, 0, 0, 1});
  engine::RectTransform* texts = MenuLook::CreateFill(root->transform(), "Texts");
  auto* textGroup = texts->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::RectTransform* viewport =
      MenuLook::CreateRect(texts->transform(), "Viewport", {0.5f, 0.5f}, {0, 0}, {kListWidth, 1080});
  engine::RectTransform* content =
      MenuLook::CreateRect(viewport->transform(), "Content", {0.5f, 1}, {0, 0}, {kListWidth, 0});
  auto* screen = root->gameObject()->AddComponent<CreditsUIScreen>();
  screen->m_Background = background;
  screen->m_TextGroup = textGroup;
  screen->m_Viewport = viewport;
  screen->m_Content = content;
  screen->m_BackButton = MenuLook::CreateButton(texts->transform(), "Back", "Back", {260, 64});
  if (auto* rect = screen->m_BackButton.Get()->gameObject()->GetComponent<engine::RectTransform>()) {
    // Pinned to the parent's bottom right corner, 170 in and 60 up, so it keeps its place there
    // whatever the parent's size.
    rect->anchorMin = rect->anchorMax = {1, 0};
    rect->anchoredPosition = {-170, 60};
  }
  return screen;
}

void OpenEndgameCreditsOnStart::Start() {
  MenuManager* menu = GlobalManagers::WhilePlaying<MenuManager>();
  // The manager can exist without a credits screen, so both are tested. If either is missing, a
  // warning is logged and no credits open.
  if (!menu || !menu->creditsScreen()) {
    engine::Log::Warning("The end-of-game credits can't roll: the game has no menu manager with credits");
    return;
  }
  menu->OpenEndgameCredits();
}
