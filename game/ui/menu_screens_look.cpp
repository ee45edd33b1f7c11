#include "game/ui/menu_screens_look.h"

#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/directed_navigation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/settings_ui_screens.h"

namespace {
constexpr engine::Vector2 kButtonSize{460, 76};

// A closed screen filling `parent`: a dimmed backdrop, a paper card of `size` with its title term,
// and a column of controls under the title. `column` receives the column.
template <class Screen>
Screen* BuildCard(engine::Transform& parent, const char* name, const char* titleTerm, engine::Vector2 size,
                  engine::Transform*& column) {
  engine::RectTransform* root = MenuLook::CreateFill(parent, name);
  root->gameObject()->SetActive(false);
  engine::RectTransform* dim = MenuLook::CreateFill(root->transform(), "Dim");
  MenuLook::AddPanel(*dim->gameObject(), MenuLook::kDim, 0, 0, MenuLook::kInk);
  engine::RectTransform* card = MenuLook::CreateRect(root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, size);
  MenuLook::AddPanel(*card->gameObject(), MenuLook::kPaper, 24, 3, MenuLook::kInk);
  engine::RectTransform* titleRect =
      MenuLook::CreateRect(card->transform(), "Title", {0.5f, 1}, {0, -62}, {size.x - 80, 76});
  engine::UIText* title =
      MenuLook::AddText(*titleRect->gameObject(), 47, engine::TextAnchor::MiddleCenter, MenuLook::kRingBlue);
  title->fontStyle = engine::UIText::UpperCase;
  engine::RectTransform* columnRect =
      MenuLook::CreateRect(card->transform(), "Column", {0.5f, 0.5f}, {0, -40}, {size.x - 80, size.y - 200});
  auto* group = columnRect->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  group->spacing = 18;
  group->childAlignment = engine::TextAnchor::UpperCenter;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  column = &columnRect->transform();
  auto* screen = root->gameObject()->AddComponent<Screen>();
  screen->m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(std::string(titleTerm));
  screen->m_TitleText = title;
  return screen;
}

// A labelled volume slider: the label on the left, the bar with its fill and handle on the right.
MenuSlider* CreateSlider(engine::Transform& parent, const std::string& name, const std::string& term) {
  engine::RectTransform* row = MenuLook::CreateRect(parent, name, {0.5f, 0.5f}, {0, 0}, {760, 64});
  auto* element = row->gameObject()->AddComponent<engine::LayoutElement>();
  element->m_PreferredWidth = 760;
  element->m_PreferredHeight = 64;
  engine::Image* back = MenuLook::AddPanel(*row->gameObject(), MenuLook::kPaper, 12, 2, MenuLook::kPaperShade);
  engine::RectTransform* labelRect = MenuLook::CreateRect(row->transform(), "Label", {0, 0.5f}, {170, 0}, {300, 56});
  engine::UIText* label =
      MenuLook::AddText(*labelRect->gameObject(), 28, engine::TextAnchor::MiddleLeft, MenuLook::kInk);
  engine::RectTransform* bar = MenuLook::CreateRect(row->transform(), "Bar", {1, 0.5f}, {-200, 0}, {360, 14});
  MenuLook::AddPanel(*bar->gameObject(), MenuLook::kPaperShade, 7, 1.5f, MenuLook::kInk);
  engine::RectTransform* fill = MenuLook::CreateFill(bar->transform(), "Fill");
  MenuLook::AddPanel(*fill->gameObject(), MenuLook::kRingBlue, 7, 0, MenuLook::kInk)->raycastTarget = false;
  engine::RectTransform* handle = MenuLook::CreateRect(bar->transform(), "Handle", {0, 0.5f}, {0, 0}, {30, 16});
  MenuLook::AddPanel(*handle->gameObject(), MenuLook::kPaper, 15, 3, MenuLook::kRingBlue)->raycastTarget = false;
  row->gameObject()->AddComponent<engine::DirectedNavigation>();
  auto* slider = row->gameObject()->AddComponent<MenuSlider>();
  slider->targetGraphic = back;
  slider->textMesh = label;
  slider->m_LocalizationTerm = term;
  slider->fillRect = fill;
  slider->handleRect = handle;
  return slider;
}

MenuButton* AddButton(engine::Transform& column, const char* name, const char* term) {
  return MenuLook::CreateButton(column, name, term, kButtonSize);
}
}  // namespace

PauseMenuUIScreen* MenuScreensLook::BuildPauseMenu(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen = BuildCard<PauseMenuUIScreen>(parent, "Pause Menu", "Pause Title", {620, 700}, column);
  screen->m_ResumeButton = AddButton(*column, "Resume", "Resume");
  screen->m_RestartLevelButton = AddButton(*column, "Restart Level", "Restart Level");
  screen->m_SettingsButton = AddButton(*column, "Settings", "Settings");
  screen->m_MainMenuButton = AddButton(*column, "Quit To Title", "Quit To Title");
  screen->m_QuitButton = AddButton(*column, "Quit Game", "Quit Game");
  return screen;
}

SettingsUIScreen* MenuScreensLook::BuildSettingsHub(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen = BuildCard<SettingsUIScreen>(parent, "Settings", "Settings", {620, 560}, column);
  screen->m_AudioElement = AddButton(*column, "Audio", "Audio");
  screen->m_TextSettingsElement = AddButton(*column, "Language", "Language");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

AudioSettingsUIScreen* MenuScreensLook::BuildAudioSettings(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen = BuildCard<AudioSettingsUIScreen>(parent, "Audio Settings", "Audio", {880, 820}, column);
  screen->m_MasterSlider = CreateSlider(*column, "Master", "Master Volume");
  screen->m_MusicSlider = CreateSlider(*column, "Music", "Music Volume");
  screen->m_AmbienceSlider = CreateSlider(*column, "Ambience", "Ambience Volume");
  screen->m_SFXSlider = CreateSlider(*column, "SFX", "Effects Volume");
  screen->m_VoiceoverSlider = CreateSlider(*column, "Voiceover", "Voice Volume");
  screen->m_UISlider = CreateSlider(*column, "UI", "Interface Volume");
  screen->m_ResetButton = AddButton(*column, "Reset", "Reset");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

TextSettingsUIScreen* MenuScreensLook::BuildTextSettings(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen = BuildCard<TextSettingsUIScreen>(parent, "Language Settings", "Language", {620, 600}, column);
  screen->m_LanguageColumn = column->gameObject();
  screen->m_ResetButton = AddButton(*column, "Reset", "Reset");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

void MenuScreensLook::AddLanguageButtons(TextSettingsUIScreen& screen) {
  engine::GameObject* columnObject = screen.m_LanguageColumn.Get();
  if (!columnObject) return;
  engine::Transform& column = columnObject->transform();
  int index = 0;
  for (const std::string& code : engine::LocalizationService::GetAllLanguagesCode()) {
    MenuButton* button = AddButton(column, code.c_str(), "");
    button->transform().SetSiblingIndex(index++);
    // Each language is named in its own words, whatever the current language.
    button->m_LocalizeText = false;
    std::string name;
    if (!engine::LocalizationService::TryGetTranslation("LanguageName", name, code)) name = code;
    if (engine::UIText* label = button->textMesh.Get()) label->SetText(name);
    screen.m_LanguageButtons.push_back({code, button});
  }
}
