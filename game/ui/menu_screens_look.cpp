/*
 * Builds the pause menu, the settings screens, the hint screen and the HUD in code, and hands each
 * screen component the controls it works with. The card screens share BuildCard, which makes an
 * inactive root with backdrop, card, title and column; the builder then adds controls to the
 * column, where a layout group stacks them in the order they were made. Screens are returned
 * inactive so that opening them finds their fields set, while the HUD has its own canvas and is
 * switched on as its last step. Language buttons are a separate step that relies on the column
 * stored by BuildTextSettings. The labelled rows are also offered to other code through the
 * wrappers at the end.
 */
#include "game/ui/menu_screens_look.h"

#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/directed_navigation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/story/subtitles_display.h"
#include "game/ui/global_ui_elements_controller.h"
#include "game/ui/hint_ui_screen.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/player_settings_ui_screens.h"
#include "game/ui/settings_ui_screens.h"
#include "game/ui/video_settings_ui_screen.h"

namespace {
// The usual size of a column button, used through AddButton. The pause menu has more buttons than
// the other cards and uses a lower size of its own.
constexpr engine::Vector2 kButtonSize{460, 76};
// The red ink of a warning.
constexpr engine::Color kSignInk{0.72f, 0.16f, 0.14f, 1};

// A closed screen filling `parent`: a dimmed backdrop, a paper card of `size` with its title term,
// and a column of controls under the title. `column` receives the column.
template <class Screen>
Screen* BuildCard(engine::Transform& parent, const char* name, const char* titleTerm, engine::Vector2 size,
                  engine::Transform*& column) {
  engine::RectTransform* root = MenuLook::CreateFill(parent, name);
  // The root goes inactive before the screen component is added, and stays so after the return,
  // because the builders set the screen's control fields only then. Activating it earlier would
  // enable a screen whose buttons are still null.
  root->gameObject()->SetActive(false);
  // Made before the card, so the card is drawn over it.
  engine::RectTransform* dim = MenuLook::CreateFill(root->transform(), "Dim");
  MenuLook::AddPanel(*dim->gameObject(), MenuLook::kDim, 0, 0, MenuLook::kInk);
  engine::RectTransform* card = MenuLook::CreateRect(root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, size);
  MenuLook::AddPanel(*card->gameObject(), MenuLook::kPaper, 24, 3, MenuLook::kInk);
  // The title is 76 high and centred 62 under the card's top edge, so it takes the stretch from 24
  // to 100 below that edge.
  engine::RectTransform* titleRect =
      MenuLook::CreateRect(card->transform(), "Title", {0.5f, 1}, {0, -62}, {size.x - 80, 76});
  engine::UIText* title =
      MenuLook::AddText(*titleRect->gameObject(), 47, engine::TextAnchor::MiddleCenter, MenuLook::kRingBlue);
  title->fontStyle = engine::UIText::UpperCase;
  // The column is 200 shorter than the card and sits 40 below its centre, which leaves 140 above
  // it for the title and 60 below it. A card 840 high therefore has a column of 640, the height
  // that a builder's controls and gaps have to share.
  engine::RectTransform* columnRect =
      MenuLook::CreateRect(card->transform(), "Column", {0.5f, 0.5f}, {0, -40}, {size.x - 80, size.y - 200});
  auto* group = columnRect->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  group->spacing = 18;
  group->childAlignment = engine::TextAnchor::UpperCenter;
  // Without forced expansion the controls keep their preferred sizes and spare height stays at the
  // bottom of the column; with it they would be spread over the whole card.
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  column = &columnRect->transform();
  auto* screen = root->gameObject()->AddComponent<Screen>();
  // Only the term and the text object are handed over. The title's words are not set here, so
  // `Screen` must have both of these fields.
  screen->m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(std::string(titleTerm));
  screen->m_TitleText = title;
  return screen;
}

// A labelled row of `height`: the label on the left (its box centred `labelX` from the row's left
// edge), the control on the right.
engine::RectTransform* CreateRow(engine::Transform& parent, const std::string& name, float height, float labelX,
                                 engine::Image*& back, engine::UIText*& label) {
  engine::RectTransform* row = MenuLook::CreateRect(parent, name, {0.5f, 0.5f}, {0, 0}, {760, height});
  // The column's layout group does not stretch its children, so the row states its size here as a
  // preferred size. At 760 wide it fits the 800 column of an 880 card but not the 540 column of a
  // 620 card.
  auto* element = row->gameObject()->AddComponent<engine::LayoutElement>();
  element->m_PreferredWidth = 760;
  element->m_PreferredHeight = height;
  // The row's own panel is returned in `back` and becomes the control's target graphic, so the
  // whole row answers to the pointer and not just the small control at its right.
  back = MenuLook::AddPanel(*row->gameObject(), MenuLook::kPaper, 12, 2, MenuLook::kPaperShade);
  // The label's box starts 20 from the row's left edge and ends 20 short of twice `labelX`. With
  // 170 it runs from 20 to 320, with 190 from 20 to 360.
  engine::RectTransform* labelRect =
      MenuLook::CreateRect(row->transform(), "Label", {0, 0.5f}, {labelX, 0}, {2 * labelX - 40, height - 8});
  label = MenuLook::AddText(*labelRect->gameObject(), 28, engine::TextAnchor::MiddleLeft, MenuLook::kInk);
  // Navigation is put on the row because the slider, dropdown or toggle component is added to this
  // same object, not to the bar or box inside it.
  row->gameObject()->AddComponent<engine::DirectedNavigation>();
  return row;
}

// A labelled volume slider: the label on the left, the bar with its fill and handle on the right.
MenuSlider* CreateSlider(engine::Transform& parent, const std::string& name, const std::string& term) {
  engine::Image* back = nullptr;
  engine::UIText* label = nullptr;
  engine::RectTransform* row = CreateRow(parent, name, 64, 170, back, label);
  // Anchored to the right edge, the bar runs from 380 to 740 in a row of 760 and so stays clear of
  // the label, which ends at 320.
  engine::RectTransform* bar = MenuLook::CreateRect(row->transform(), "Bar", {1, 0.5f}, {-200, 0}, {360, 14});
  MenuLook::AddPanel(*bar->gameObject(), MenuLook::kPaperShade, 7, 1.5f, MenuLook::kInk);
  engine::RectTransform* fill = MenuLook::CreateFill(bar->transform(), "Fill");
  // The fill and the handle are no raycast targets, so a press on either goes through to the bar
  // or the row behind it, which belong to the slider.
  MenuLook::AddPanel(*fill->gameObject(), MenuLook::kRingBlue, 7, 0, MenuLook::kInk)->raycastTarget = false;
  engine::RectTransform* handle = MenuLook::CreateRect(bar->transform(), "Handle", {0, 0.5f}, {0, 0}, {30, 16});
  MenuLook::AddPanel(*handle->gameObject(), MenuLook::kPaper, 15, 3, MenuLook::kRingBlue)->raycastTarget = false;
  auto* slider = row->gameObject()->AddComponent<MenuSlider>();
  slider->targetGraphic = back;
  slider->textMesh = label;
  slider->m_LocalizationTerm = term;
  // The slider is given both rectangles to work with. The handle was made at the bar's left end
  // with no offset, and no value or range is set here.
  slider->fillRect = fill;
  slider->handleRect = handle;
  return slider;
}

// A labelled dropdown: its box shows the chosen option; the list opens under the canvas.
MenuDropdown* CreateDropdown(engine::Transform& parent, const std::string& name, const std::string& term) {
  engine::Image* back = nullptr;
  engine::UIText* label = nullptr;
  engine::RectTransform* row = CreateRow(parent, name, 60, 190, back, label);
  // Over the row's right half: the dropdown keeps its box centred there as it sizes it.
  engine::RectTransform* box = MenuLook::CreateRect(row->transform(), "Box", {0.5f, 0.5f}, {0, 0}, {0, 46});
  // The box was made with no width of its own, so its width comes from the anchors: 0.52 to 0.97
  // of a 760 row is about 395 to 737, or 342 wide, to the right of a label that ends at 360.
  box->anchorMin = {0.52f, 0.5f};
  box->anchorMax = {0.97f, 0.5f};
  engine::Image* boxImage = MenuLook::AddPanel(*box->gameObject(), MenuLook::kPaper, 10, 2, MenuLook::kRingBlue);
  // A press on the box has to reach the row, which is the object that carries the dropdown.
  boxImage->raycastTarget = false;
  engine::RectTransform* captionRect = MenuLook::CreateFill(box->transform(), "Caption", 6);
  engine::UIText* caption =
      MenuLook::AddText(*captionRect->gameObject(), 26, engine::TextAnchor::MiddleCenter, MenuLook::kInk);
  auto* dropdown = row->gameObject()->AddComponent<MenuDropdown>();
  dropdown->targetGraphic = back;
  dropdown->textMesh = label;
  dropdown->captionText = caption;
  dropdown->m_LocalizationTerm = term;
  // The dropdown gets the box as well as the caption because it sizes the box itself. Its options
  // are not filled in here.
  dropdown->m_PropertyBox = box;
  return dropdown;
}

// A labelled switch: a box on the right with its check mark.
MenuToggle* CreateToggle(engine::Transform& parent, const std::string& name, const std::string& term) {
  engine::Image* back = nullptr;
  engine::UIText* label = nullptr;
  engine::RectTransform* row = CreateRow(parent, name, 60, 190, back, label);
  // Centred 60 from the right edge and 42 wide, the box covers 679 to 721 of the row's 760.
  engine::RectTransform* box = MenuLook::CreateRect(row->transform(), "Box", {1, 0.5f}, {-60, 0}, {42, 42});
  MenuLook::AddPanel(*box->gameObject(), MenuLook::kPaper, 8, 3, MenuLook::kRingBlue)->raycastTarget = false;
  engine::RectTransform* mark = MenuLook::CreateFill(box->transform(), "Check", 9);
  engine::Image* check = MenuLook::AddPanel(*mark->gameObject(), MenuLook::kRingBlue, 4, 0, MenuLook::kInk);
  check->raycastTarget = false;
  auto* toggle = row->gameObject()->AddComponent<MenuToggle>();
  // The two graphics have different jobs: the row's panel is the target of the pointer and the
  // selection, while the check image alone shows whether the switch is on.
  toggle->targetGraphic = back;
  toggle->graphic = check;
  toggle->textMesh = label;
  toggle->m_LocalizationTerm = term;
  return toggle;
}

// `name` is the object's name and `term` the localization term of the label. They often match but
// need not, as with "Game Controls" and "Rebinding/GameTitle".
MenuButton* AddButton(engine::Transform& column, const char* name, const char* term) {
  return MenuLook::CreateButton(column, name, term, kButtonSize);
}
}  // namespace

PauseMenuUIScreen* MenuScreensLook::BuildPauseMenu(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen = BuildCard<PauseMenuUIScreen>(parent, "Pause Menu", "Pause Title", {620, 900}, column);
  // Ten buttons need the tighter gap and the lower size below: 10 * 62 + 9 * 8 = 692 fits the
  // column of 900 - 200 = 700, while the usual 76 and 18 would take 922.
  if (auto* group = column->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) group->spacing = 8;
  // The keys' order: the first four stay where the players' fingers know them.
  const engine::Vector2 size{460, 62};
  // The layout group stacks the buttons as they are created, so the order of these calls is the
  // order on the card.
  auto add = [&](const char* name, const char* term) { return MenuLook::CreateButton(*column, name, term, size); };
  screen->m_ResumeButton = add("Resume", "Resume");
  screen->m_RestartLevelButton = add("Restart Level", "Restart Level");
  screen->m_SettingsButton = add("Settings", "Settings");
  screen->m_MainMenuButton = add("Quit To Title", "Quit To Title");
  screen->m_WorldSelectButton = add("World Select", "World Select");
  screen->m_OrigamiButton = add("Collection", "Collection");
  screen->m_ScrapbookButton = add("Scrapbook", "Scrapbook");
  screen->m_LoadButton = add("Load Game", "Load Game");
  screen->m_CreditsButton = add("Credits", "Credits");
  screen->m_QuitButton = add("Quit Game", "Quit Game");
  return screen;
}

SettingsUIScreen* MenuScreensLook::BuildSettingsHub(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  // The card's height is matched to its seven buttons: 7 * 76 + 6 * 18 = 640, exactly the column
  // of 840 - 200. One more button needs a taller card or a smaller gap.
  auto* screen = BuildCard<SettingsUIScreen>(parent, "Settings", "Settings", {620, 840}, column);
  screen->m_InterfaceElement = AddButton(*column, "Interface", "Interface");
  screen->m_TextSettingsElement = AddButton(*column, "Language", "Language");
  screen->m_ControlsElement = AddButton(*column, "Controls", "Controls");
  screen->m_VideoElement = AddButton(*column, "Video", "Video");
  screen->m_AudioElement = AddButton(*column, "Audio", "Audio");
  screen->m_AccessibilityElement = AddButton(*column, "Accessibility", "Accessibility");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

AudioSettingsUIScreen* MenuScreensLook::BuildAudioSettings(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  // Slider rows are 760 wide, so this card is 880 across where the cards with only buttons are
  // 620.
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
  // The column is kept so that AddLanguageButtons can find it later. Until that has run, the card
  // holds only Reset and Back.
  screen->m_LanguageColumn = column->gameObject();
  screen->m_ResetButton = AddButton(*column, "Reset", "Reset");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

// Needs a screen whose column is set, and does nothing without one. It only adds: buttons and
// m_LanguageButtons entries from an earlier call are not removed here.
void MenuScreensLook::AddLanguageButtons(TextSettingsUIScreen& screen) {
  engine::GameObject* columnObject = screen.m_LanguageColumn.Get();
  if (!columnObject) return;
  engine::Transform& column = columnObject->transform();
  int index = 0;
  for (const std::string& code : engine::LocalizationService::GetAllLanguagesCode()) {
    MenuButton* button = AddButton(column, code.c_str(), "");
    // A new button lands at the end of the column, below Reset and Back, so it is moved up to its
    // place among the languages. With two languages the column goes from Reset, Back to first,
    // second, Reset, Back, in the order the service lists the codes.
    button->transform().SetSiblingIndex(index++);
    // Each language is named in its own words, whatever the current language.
    button->m_LocalizeText = false;
    // The name is looked up in the language `code` itself, not in the current one. A language
    // without a "LanguageName" entry shows its bare code, so its button is never left blank by a
    // missing translation.
    std::string name;
    if (!engine::LocalizationService::TryGetTranslation("LanguageName", name, code)) name = code;
    if (engine::UIText* label = button->textMesh.Get()) label->SetText(name);
    // The code is stored beside its button, so the screen can tell which language a button stands
    // for without reading its label.
    screen.m_LanguageButtons.push_back({code, button});
  }
}

// Unlike the screens, the HUD makes its own canvas and is returned active. Parts that should not
// show at once are hidden one by one on the way, some by a zero alpha and some by being inactive.
GlobalUIElementsController* MenuScreensLook::BuildHud(engine::Scene* scene) {
  engine::GameObject* canvas = MenuLook::CreateCanvas("[HUD]", 90, scene);
  // Built inactive: the controller's enabling finds its fields set.
  canvas->SetActive(false);
  engine::Transform& root = canvas->transform();
  auto* hud = canvas->AddComponent<GlobalUIElementsController>();

  // The pause button: a paper disc with the two ink bars of a pause.
  engine::RectTransform* pause = MenuLook::CreateRect(root, "Pause Button", {1, 1}, {-70, -70}, {92, 92});
  // The corner radius of 46 is half the side of 92, which turns the square panel into a disc. The
  // save sign's mark, the loading dot and the hint's step node are made round in the same way.
  engine::Image* disc = MenuLook::AddPanel(*pause->gameObject(), MenuLook::kPaper, 46, 3, MenuLook::kRingBlue);
  // Each bar is 14 wide, so they cover -20 to -6 and 6 to 20 around the centre, with a gap of 12
  // between them. They are no raycast targets, which leaves the press to the disc.
  for (float x : {-13.f, 13.f}) {
    engine::RectTransform* bar = MenuLook::CreateRect(pause->transform(), "Bar", {0.5f, 0.5f}, {x, 0}, {14, 44});
    MenuLook::AddPanel(*bar->gameObject(), MenuLook::kInk, 4, 0, MenuLook::kInk)->raycastTarget = false;
  }
  auto* pauseButton = pause->gameObject()->AddComponent<MenuButton>();
  pauseButton->targetGraphic = disc;
  // The button shows a drawing and has no label, so there is no text to localize.
  pauseButton->m_LocalizeText = false;
  auto* pauseGroup = pause->gameObject()->AddComponent<engine::CanvasGroup>();
  // The button starts invisible but active. The controller holds the group and can show the disc
  // and its bars together through this one alpha.
  pauseGroup->alpha = 0;
  hud->m_PauseButton = pauseButton;
  hud->m_PauseGroup = pauseGroup;

  // The save-failure sign: a torn paper tag in red ink.
  engine::RectTransform* sign = MenuLook::CreateRect(root, "Save Failed", {0, 0}, {250, 64}, {440, 84});
  MenuLook::AddPanel(*sign->gameObject(), MenuLook::kPaper, 12, 3, kSignInk)->raycastTarget = false;
  engine::RectTransform* mark = MenuLook::CreateRect(sign->transform(), "Mark", {0, 0.5f}, {44, 0}, {52, 52});
  MenuLook::AddPanel(*mark->gameObject(), kSignInk, 26, 0, kSignInk)->raycastTarget = false;
  engine::RectTransform* bang = MenuLook::CreateFill(mark->transform(), "Bang");
  MenuLook::AddText(*bang->gameObject(), 38, engine::TextAnchor::MiddleCenter, MenuLook::kPaper)->SetText("!");
  // The text covers 80 to 420 of the 440 wide tag, and the round mark before it covers 18 to 70.
  engine::RectTransform* signTextRect = MenuLook::CreateRect(sign->transform(), "Text", {0, 0.5f}, {250, 0}, {340, 70});
  engine::UIText* signText =
      MenuLook::AddText(*signTextRect->gameObject(), 26, engine::TextAnchor::MiddleLeft, kSignInk);
  auto* signLabel = signTextRect->gameObject()->AddComponent<MenuLabel>();
  signLabel->textMesh = signText;
  signLabel->m_LocalizationTerm = PlatformSpecificValue<std::string>(std::string("Save Failed"));
  auto* signGroup = sign->gameObject()->AddComponent<engine::CanvasGroup>();
  signGroup->alpha = 0;
  // This lets presses through the whole sign, its texts included; the flags on the two panels
  // speak only for those panels.
  signGroup->blocksRaycasts = false;
  // Up only while it shows (its text is read then).
  sign->gameObject()->SetActive(false);
  hud->m_SaveFailedSign = signGroup;
  hud->m_SaveFailedLabel = signLabel;

  // The subtitle line, under the story's line at the top.
  engine::RectTransform* line = MenuLook::CreateRect(root, "Subtitles", {0.5f, 1}, {0, -84}, {1400, 56});
  // The backdrop is made before the caption, so it lies behind the text.
  engine::RectTransform* band = MenuLook::CreateFill(line->transform(), "Backdrop");
  // Clear: the line lies over the dark margin above the paper.
  engine::Image* backdrop = MenuLook::AddPanel(*band->gameObject(), {0, 0, 0, 0}, 12, 0, MenuLook::kInk);
  backdrop->raycastTarget = false;
  // The band starts inactive. The display receives its image through SetBackground below, and the
  // line itself stays active.
  band->gameObject()->SetActive(false);
  engine::RectTransform* captionRect = MenuLook::CreateFill(line->transform(), "Caption", 8);
  engine::UIText* caption =
      MenuLook::AddText(*captionRect->gameObject(), 30, engine::TextAnchor::MiddleCenter, {0.95f, 0.93f, 0.85f, 1});
  auto* display = line->gameObject()->AddComponent<SubtitlesDisplay>();
  display->SetUIText(caption);
  display->SetBackground(backdrop);
  hud->m_SubtitlesDisplay = display;

  // The loading indicator, and the version beside it, in the upper left corner: the bottom of the
  // view is the level's hint's, whose lines run to the view's width in a long language.
  engine::RectTransform* loading = MenuLook::CreateRect(root, "Loading", {0, 1}, {50, -50}, {36, 36});
  engine::Image* dot = MenuLook::AddPanel(*loading->gameObject(), MenuLook::kPaperShade, 18, 3, MenuLook::kRingBlue);
  // Hidden through the image's own alpha, since the controller is given the image and not a group.
  dot->color.a = 0;
  dot->raycastTarget = false;
  hud->m_LoadingImage = dot;
  // The version's box starts at 80 from the left edge, just past the loading dot, which ends at
  // 68. Its text is not set here.
  engine::RectTransform* versionRect = MenuLook::CreateRect(root, "Version", {0, 1}, {230, -50}, {300, 36});
  hud->m_VersionText =
      MenuLook::AddText(*versionRect->gameObject(), 20, engine::TextAnchor::MiddleLeft, MenuLook::kInk);

  // The skip button of a cutscene.
  MenuButton* skip = MenuLook::CreateButton(root, "Skip", "Skip", {220, 64});
  // CreateButton takes no anchor, so the button is moved to the lower right corner afterwards.
  if (auto* rt = skip->gameObject()->GetComponent<engine::RectTransform>()) {
    rt->anchorMin = rt->anchorMax = {1, 0};
    rt->anchoredPosition = {-150, 130};
  }
  skip->gameObject()->SetActive(false);
  hud->m_SkipCinematicButton = skip;
  // This has to stay the last step, after every field of `hud` is set. It wakes only the canvas:
  // the save sign, the subtitle backdrop and the skip button keep their own inactive state.
  canvas->SetActive(true);
  return hud;
}

VideoSettingsUIScreen* MenuScreensLook::BuildVideoSettings(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen = BuildCard<VideoSettingsUIScreen>(parent, "Video Settings", "Video", {880, 860}, column);
  // Six rows of 60, two buttons of 76 and seven gaps of 12 take 596 of the column's 660.
  if (auto* group = column->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) group->spacing = 12;
  screen->m_WindowModeDropdown = CreateDropdown(*column, "Window Mode", "Window Mode");
  screen->m_ResolutionDropdown = CreateDropdown(*column, "Resolution", "Resolution");
  screen->m_RefreshRateDropdown = CreateDropdown(*column, "Refresh Rate", "Refresh Rate");
  screen->m_VsyncCheckbox = CreateToggle(*column, "Vsync", "Vertical Sync");
  screen->m_FrameRateDropdown = CreateDropdown(*column, "Frame Rate", "Frame Rate Cap");
  screen->m_QualityDropdown = CreateDropdown(*column, "Quality", "Quality");
  screen->m_ResetButton = AddButton(*column, "Reset", "Reset");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

InterfaceSettingsUIScreen* MenuScreensLook::BuildInterfaceSettings(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen = BuildCard<InterfaceSettingsUIScreen>(parent, "Interface Settings", "Interface", {880, 680}, column);
  // The smaller gap is needed for the card's height: 4 * 60 + 2 * 76 + 5 * 12 = 452 fits the
  // column of 480, while the usual gap of 18 would take 482.
  if (auto* group = column->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) group->spacing = 12;
  screen->m_SubtitlesToggle = CreateToggle(*column, "Subtitles", "Subtitles");
  screen->m_MenuTextSizeDropdown = CreateDropdown(*column, "Menu Text Size", "Menu Text Size");
  screen->m_GameTextSizeDropdown = CreateDropdown(*column, "Game Text Size", "Game Text Size");
  screen->m_SubtitleTextSizeDropdown = CreateDropdown(*column, "Subtitle Text Size", "Subtitle Text Size");
  screen->m_ResetButton = AddButton(*column, "Reset", "Reset");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

AccessibilitySettingsUIScreen* MenuScreensLook::BuildAccessibilitySettings(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen =
      BuildCard<AccessibilitySettingsUIScreen>(parent, "Accessibility Settings", "Accessibility", {880, 980}, column);
  // Nine rows and two buttons leave little room: 9 * 60 + 2 * 76 + 10 * 8 = 772 of the column's
  // 780. Another row needs a taller card.
  if (auto* group = column->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) group->spacing = 8;
  screen->m_CameraRotationToggle = CreateToggle(*column, "Camera Rotation", "Camera Rotation");
  screen->m_CameraShakeToggle = CreateToggle(*column, "Camera Shake", "Camera Shake");
  screen->m_ReducedMotionToggle = CreateToggle(*column, "Reduced Motion", "Reduced Camera Motion");
  screen->m_TextAnimationToggle = CreateToggle(*column, "Text Animation", "Text Animation");
  screen->m_ReducedFlashingToggle = CreateToggle(*column, "Reduced Flashing", "Reduced Flashing");
  screen->m_ShowGridToggle = CreateToggle(*column, "Show Grid", "Show Grid");
  screen->m_HintsAlwaysToggle = CreateToggle(*column, "Hints Always", "Hints Always Available");
  screen->m_HighContrastToggle = CreateToggle(*column, "High Contrast", "High Contrast");
  screen->m_GameSpeedDropdown = CreateDropdown(*column, "Game Speed", "Game Speed");
  screen->m_ResetButton = AddButton(*column, "Reset", "Reset");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

ControlsSettingsUIScreen* MenuScreensLook::BuildControlsSettings(engine::Transform& parent) {
  engine::Transform* column = nullptr;
  auto* screen = BuildCard<ControlsSettingsUIScreen>(parent, "Controls Settings", "Controls", {620, 520}, column);
  screen->m_GameControlsButton = AddButton(*column, "Game Controls", "Rebinding/GameTitle");
  screen->m_MenuControlsButton = AddButton(*column, "Menu Controls", "Rebinding/MenuTitle");
  screen->m_BackButton = AddButton(*column, "Back", "Back");
  return screen;
}

// Built by hand instead of through BuildCard, because the card holds a drawing and a step bar at
// fixed places and not a column of controls. The same rule holds: the root is inactive until the
// screen is opened.
HintUIScreen* MenuScreensLook::BuildHintScreen(engine::Transform& parent) {
  engine::RectTransform* root = MenuLook::CreateFill(parent, "Hint");
  root->gameObject()->SetActive(false);
  engine::RectTransform* dim = MenuLook::CreateFill(root->transform(), "Dim");
  MenuLook::AddPanel(*dim->gameObject(), MenuLook::kDim, 0, 0, MenuLook::kInk);
  // The parts are placed to fit this height. Measured from the card's centre, the title ends at
  // 357, the drawing spans 330 to -190, the marker -223 to -277 and the explanation -288 to -348,
  // with the Back button below. Changing one offset or the height means checking its neighbours.
  const engine::Vector2 size{1160, 900};
  engine::RectTransform* card = MenuLook::CreateRect(root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, size);
  MenuLook::AddPanel(*card->gameObject(), MenuLook::kPaper, 24, 3, MenuLook::kInk);
  engine::RectTransform* titleRect =
      MenuLook::CreateRect(card->transform(), "Title", {0.5f, 1}, {0, -58}, {size.x - 80, 70});
  engine::UIText* title =
      MenuLook::AddText(*titleRect->gameObject(), 44, engine::TextAnchor::MiddleCenter, MenuLook::kRingBlue);
  title->fontStyle = engine::UIText::UpperCase;

  // The drawing area, on a lighter sheet.
  engine::RectTransform* area = MenuLook::CreateRect(card->transform(), "Drawing", {0.5f, 0.5f}, {0, 70}, {960, 520});
  MenuLook::AddPanel(*area->gameObject(), MenuLook::kPaperShade, 14, 2, MenuLook::kPaperShade)->raycastTarget = false;
  engine::RectTransform* linesRect = MenuLook::CreateFill(area->transform(), "Folds", 30);
  auto* lines = linesRect->gameObject()->AddComponent<HintFoldLines>();
  lines->raycastTarget = false;

  // The bar of the steps: a node per step, the marker at the replay's place.
  engine::RectTransform* bar = MenuLook::CreateRect(card->transform(), "Steps", {0.5f, 0.5f}, {0, -250}, {820, 8});
  MenuLook::AddPanel(*bar->gameObject(), MenuLook::kInk, 4, 0, MenuLook::kInk)->raycastTarget = false;
  // Node and marker are both anchored to the bar's left end, so a horizontal offset from 0 to 820
  // is a place along the bar for either of them.
  engine::RectTransform* node = MenuLook::CreateRect(bar->transform(), "Step", {0, 0.5f}, {0, 0}, {34, 34});
  engine::Image* disc = MenuLook::AddPanel(*node->gameObject(), MenuLook::kPaper, 17, 3, MenuLook::kRingBlue);
  auto* nodeButton = node->gameObject()->AddComponent<MenuButton>();
  nodeButton->targetGraphic = disc;
  nodeButton->m_LocalizeText = false;
  // This one node is the pattern for the steps and not a step itself, so it stays hidden; how many
  // steps there are is not known while building.
  node->gameObject()->SetActive(false);
  engine::RectTransform* cursor = MenuLook::CreateRect(bar->transform(), "Marker", {0, 0.5f}, {0, 0}, {14, 54});
  MenuLook::AddPanel(*cursor->gameObject(), MenuLook::kRingBlue, 7, 0, MenuLook::kInk)->raycastTarget = false;

  engine::RectTransform* textRect =
      MenuLook::CreateRect(card->transform(), "Explanation", {0.5f, 0.5f}, {0, -318}, {size.x - 120, 60});
  engine::UIText* text =
      MenuLook::AddText(*textRect->gameObject(), 26, engine::TextAnchor::MiddleCenter, MenuLook::kInk);
  MenuButton* back = MenuLook::CreateButton(card->transform(), "Back", "Back", {300, 64});
  // As with the HUD's skip button, the place is set after creation, here centred at the card's
  // bottom edge.
  if (auto* rt = back->gameObject()->GetComponent<engine::RectTransform>()) {
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->anchoredPosition = {0, 56};
  }

  // The component is added once all its parts exist, and the root is still inactive, so it is not
  // enabled before the fields below are set.
  auto* screen = root->gameObject()->AddComponent<HintUIScreen>();
  screen->m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(std::string("Hint"));
  screen->m_TitleText = title;
  screen->m_BackButton = back;
  // The canvas rectangle is the inner one that carries the fold lines, not the sheet around it, so
  // positions worked out from it match the component that draws them.
  screen->m_CanvasRect = linesRect;
  screen->m_Lines = lines;
  screen->m_LineRect = bar;
  screen->m_Node = node;
  screen->m_CursorRect = cursor;
  screen->m_TurorialText = text;
  return screen;
}

// The leading `::` selects the function at the top of this file. Without it the name would resolve
// to this member, which has the same parameters, and the call would recurse without end. The two
// wrappers below depend on it in the same way.
MenuToggle* MenuScreensLook::CreateToggle(engine::Transform& parent, const std::string& name, const std::string& term) {
  return ::CreateToggle(parent, name, term);
}
// The row keeps its preferred width of 760 here too, so the caller's column has to be at least
// that wide.
MenuSlider* MenuScreensLook::CreateSlider(engine::Transform& parent, const std::string& name, const std::string& term) {
  return ::CreateSlider(parent, name, term);
}
// The caller gets the dropdown without options and has to fill them in.
MenuDropdown* MenuScreensLook::CreateDropdown(engine::Transform& parent, const std::string& name,
                                              const std::string& term) {
  return ::CreateDropdown(parent, name, term);
}
