/*
 * Drives the interface, accessibility and controls settings screens. On the first two, a control's
 * change event runs a setter that marks m_ValueChanged and, for stored settings, passes the value
 * to GameManager. UpdateValues goes the other way, reading GameManager into the controls, mostly
 * without events so that showing a value does not count as changing it. Opening resets the mark,
 * and closing sends the current values to analytics if it was set. The controls screen holds no
 * values and leads to the two rebinding screens.
 */
#include "game/ui/player_settings_ui_screens.h"

#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/rebinding_ui_screens.h"
#include "game/ui/settings_analytics.h"

PF_REGISTER_TYPE(InterfaceSettingsUIScreen, "Project.InterfaceSettingsUIScreen", SettingsScreenBase)
PF_REGISTER_TYPE(AccessibilitySettingsUIScreen, "Project.AccessibilitySettingsUIScreen", SettingsScreenBase)
PF_REGISTER_TYPE(ControlsSettingsUIScreen, "Project.ControlsSettingsUIScreen", BaseUIScreen)

namespace {
// Falls back to the term itself when the translation is empty, so an option is not left blank.
std::string Word(const char* term) {
  std::string text = engine::LocalizationService::GetTranslation(term);
  return text.empty() ? term : text;
}

// New options for a dropdown, keeping the shown index, without a change event.
void FillOptions(MenuDropdown* dropdown, std::vector<std::string> options) {
  if (!dropdown) return;
  // Taken before the options are replaced and set again afterwards, so the index is applied to the
  // new list. With index 2 shown, a language change gives the third option its new word and leaves
  // it chosen.
  const int value = dropdown->value();
  dropdown->options = std::move(options);
  dropdown->SetValue(value, false);
  dropdown->RefreshShownValue();
}

// With notify set, the dropdown may raise onValueChanged, which runs the screen's setter as a
// player's choice would. The default is silent.
void ShowIndex(MenuDropdown* dropdown, int index, bool notify = false) {
  if (!dropdown) return;
  dropdown->SetValue(index, notify);
  dropdown->RefreshShownValue();
}

// Silent, since an event here would run the toggle's setter, write the value back to GameManager
// and mark the screen as changed.
void ShowOn(MenuToggle* toggle, bool on) {
  if (toggle) toggle->SetIsOn(on, false);
}

// Moves the menu selection to the control; a missing control or menu manager leaves the selection
// where it was.
void SelectFirst(engine::Component* control) {
  if (!control) return;
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->SelectMenuObject(control->gameObject());
}

// Looked up on each call rather than kept, and may be null, which callers check before use.
GameManager* Game() { return GlobalManagers::gameManager(); }
}  // namespace

// --- Interface ---

void InterfaceSettingsUIScreen::DeclareFields(engine::Fields<InterfaceSettingsUIScreen>& f) {
  f.Add("m_SubtitlesToggle", &InterfaceSettingsUIScreen::m_SubtitlesToggle)
      .Add("m_GameTextSizeDropdown", &InterfaceSettingsUIScreen::m_GameTextSizeDropdown)
      .Add("m_SubtitleTextSizeDropdown", &InterfaceSettingsUIScreen::m_SubtitleTextSizeDropdown)
      .Add("m_MenuTextSizeDropdown", &InterfaceSettingsUIScreen::m_MenuTextSizeDropdown)
      .Add("m_CursorSizeDropdown", &InterfaceSettingsUIScreen::m_CursorSizeDropdown)
      .Add("m_CursorThicknessDropdown", &InterfaceSettingsUIScreen::m_CursorThicknessDropdown)
      .Add("m_CursorStyleDropdown", &InterfaceSettingsUIScreen::m_CursorStyleDropdown);
}

// The base class wakes first, then the controls are hooked up. Filling the options last is
// harmless to the change mark because FillOptions raises no event.
void InterfaceSettingsUIScreen::Awake() {
  SettingsScreenBase::Awake();
  if (MenuToggle* t = m_SubtitlesToggle.Get())
    m_ControlEvents.Add(t->onValueChanged, [this](bool on) { SetSubtitles(on); });
  if (MenuDropdown* d = m_MenuTextSizeDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetMenuFontSize(i); });
  if (MenuDropdown* d = m_GameTextSizeDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetGameFontSize(i); });
  if (MenuDropdown* d = m_SubtitleTextSizeDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetSubtitleFontSize(i); });
  FillTextSizeOptions();
}

void InterfaceSettingsUIScreen::OnDestroy() {
  // The lambdas capture this, so they go before the base class is destroyed.
  m_ControlEvents.Clear();
  SettingsScreenBase::OnDestroy();
}

// The three dropdowns share one list of terms, and an option's position is the step given to
// GameManager: choosing the third option sends 2. Reordering kTextSizeTerms would therefore change
// what a chosen step means.
void InterfaceSettingsUIScreen::FillTextSizeOptions() {
  for (MenuDropdown* d :
       {m_MenuTextSizeDropdown.Get(), m_GameTextSizeDropdown.Get(), m_SubtitleTextSizeDropdown.Get()}) {
    // Built again for each dropdown because FillOptions takes the list over by move. A missing
    // dropdown is passed as null and ignored there.
    std::vector<std::string> options;
    for (const char* term : kTextSizeTerms) options.push_back(Word(term));
    FillOptions(d, std::move(options));
  }
}

// Option texts are plain translated strings, so a language change has to build them again; the
// chosen sizes stay.
void InterfaceSettingsUIScreen::OnLocalizeEvent() {
  SettingsScreenBase::OnLocalizeEvent();
  FillTextSizeOptions();
}

// As in the other setters, the mark is set even when there is no GameManager to take the value.
void InterfaceSettingsUIScreen::SetSubtitles(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->ChangeSubtitlesEnabled(on);
}

void InterfaceSettingsUIScreen::SetMenuFontSize(int step) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->ChangeMenuTextScale(step);
}

void InterfaceSettingsUIScreen::SetGameFontSize(int step) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->ChangeGameTextScale(step);
}

void InterfaceSettingsUIScreen::SetSubtitleFontSize(int step) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->ChangeSubtitleTextScale(step);
}

// Without a GameManager the controls keep what they show.
void InterfaceSettingsUIScreen::UpdateValues() {
  const GameManager* game = Game();
  if (!game) return;
  ShowOn(m_SubtitlesToggle.Get(), game->subtitlesEnabled());
  ShowIndex(m_MenuTextSizeDropdown.Get(), game->menuTextScale());
  ShowIndex(m_GameTextSizeDropdown.Get(), game->gameTextScale());
  ShowIndex(m_SubtitleTextSizeDropdown.Get(), game->subtitleTextScale());
}

// Goes through the setters, so a reset is stored and marked as a change just like a choice made by
// hand.
void InterfaceSettingsUIScreen::ResetToDefaults() {
  SetSubtitles(true);
  SetMenuFontSize(kResetTextSize);
  SetGameFontSize(kResetTextSize);
  SetSubtitleFontSize(kResetTextSize);
}

void InterfaceSettingsUIScreen::OnOpenScreen() {
  SettingsScreenBase::OnOpenScreen();
  // Cleared after the base has opened, so a change raised during that call is not reported as the
  // player's.
  m_ValueChanged = false;
  UpdateValues();
}

void InterfaceSettingsUIScreen::OnCloseScreen() {
  const GameManager* game = Game();
  // The mark records that a setter ran, not that a value differs: switching subtitles off and on
  // again still sends the event. The event carries all the current sizes, not just the changed
  // one.
  if (m_ValueChanged && game)
    if (SettingsAnalytics* analytics = SettingsAnalytics::Bound())
      analytics->PushInterfaceSettingsEvent(game->menuTextScale(), game->gameTextScale(), game->subtitleTextScale(), 0,
                                            0, game->subtitlesEnabled());
  SettingsScreenBase::OnCloseScreen();
}

// Gives the new device a starting point by selecting the first toggle.
void InterfaceSettingsUIScreen::OnChangeInputDevice() {
  SettingsScreenBase::OnChangeInputDevice();
  SelectFirst(m_SubtitlesToggle.Get());
}

// --- Accessibility ---

void AccessibilitySettingsUIScreen::DeclareFields(engine::Fields<AccessibilitySettingsUIScreen>& f) {
  f.Add("m_CameraRotationToggle", &AccessibilitySettingsUIScreen::m_CameraRotationToggle)
      .Add("m_CameraShakeToggle", &AccessibilitySettingsUIScreen::m_CameraShakeToggle)
      .Add("m_ReducedMotionToggle", &AccessibilitySettingsUIScreen::m_ReducedMotionToggle)
      .Add("m_TextAnimationToggle", &AccessibilitySettingsUIScreen::m_TextAnimationToggle)
      .Add("m_ReducedFlashingToggle", &AccessibilitySettingsUIScreen::m_ReducedFlashingToggle)
      .Add("m_ShowGridToggle", &AccessibilitySettingsUIScreen::m_ShowGridToggle)
      .Add("m_HintsAlwaysToggle", &AccessibilitySettingsUIScreen::m_HintsAlwaysToggle)
      .Add("m_HighContrastToggle", &AccessibilitySettingsUIScreen::m_HighContrastToggle)
      .Add("m_GameSpeedDropdown", &AccessibilitySettingsUIScreen::m_GameSpeedDropdown);
}

namespace {
using Accessibility = AccessibilitySettingsUIScreen;
// The toggles in the order their changes are subscribed, with their setters.
struct ToggleLink {
  // Pointers to members rather than to objects, so one constant table serves any instance; Awake
  // applies them to its own this.
  engine::Ref<MenuToggle> Accessibility::*toggle;
  void (Accessibility::*set)(bool);
};
// A new toggle needs a row here as well as its field and setter, and kToggleCount raised to match.
constexpr ToggleLink kToggleLinks[] = {
    {&Accessibility::m_CameraRotationToggle, &Accessibility::SetCameraRotationEnabled},
    {&Accessibility::m_ReducedMotionToggle, &Accessibility::SetReducedMotion},
    {&Accessibility::m_CameraShakeToggle, &Accessibility::SetCameraShake},
    {&Accessibility::m_ShowGridToggle, &Accessibility::SetShowGrid},
    {&Accessibility::m_HighContrastToggle, &Accessibility::SetHighContrast},
    {&Accessibility::m_TextAnimationToggle, &Accessibility::SetTextAnimation},
    {&Accessibility::m_ReducedFlashingToggle, &Accessibility::SetReducedFlashing},
    {&Accessibility::m_HintsAlwaysToggle, &Accessibility::SetHintsAlways}};
// Must equal the number of rows above. A smaller count leaves the last toggles without a handler,
// and a larger one reads past the table.
constexpr int kToggleCount = 8;
}  // namespace

void AccessibilitySettingsUIScreen::Awake() {
  SettingsScreenBase::Awake();
  // The setter pointer is copied into each lambda. A toggle missing from the screen is skipped
  // without shifting the others, since each row carries its own setter.
  for (int i = 0; i < kToggleCount; ++i)
    if (MenuToggle* t = (this->*kToggleLinks[i].toggle).Get())
      m_ControlEvents.Add(t->onValueChanged, [this, set = kToggleLinks[i].set](bool on) { (this->*set)(on); });
  if (MenuDropdown* d = m_GameSpeedDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetGameSpeed(i); });
  SetGameSpeedOptions();
}

void AccessibilitySettingsUIScreen::OnDestroy() {
  m_ControlEvents.Clear();
  SettingsScreenBase::OnDestroy();
}

// Index 0 is Normal and 1 is Fast; UpdateValues relies on Normal being first when it shows index
// 0.
void AccessibilitySettingsUIScreen::SetGameSpeedOptions() {
  FillOptions(m_GameSpeedDropdown.Get(), {Word("Normal"), Word("Fast")});
}

void AccessibilitySettingsUIScreen::OnLocalizeEvent() {
  SettingsScreenBase::OnLocalizeEvent();
  SetGameSpeedOptions();
}

// This setter and the seven toggle setters after it share one shape: mark the change, then pass
// the value on if there is a GameManager.
void AccessibilitySettingsUIScreen::SetCameraRotationEnabled(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->ChangeCameraRotationEnabled(on);
}

void AccessibilitySettingsUIScreen::SetCameraShake(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->SetCameraShake(on);
}

void AccessibilitySettingsUIScreen::SetTextAnimation(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->SetTextAnimation(on);
}

void AccessibilitySettingsUIScreen::SetReducedFlashing(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->SetReducedFlashing(on);
}

void AccessibilitySettingsUIScreen::SetHintsAlways(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->SetHintsAlwaysAvailable(on);
}

void AccessibilitySettingsUIScreen::SetReducedMotion(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->SetReducedCameraMotion(on);
}

void AccessibilitySettingsUIScreen::SetShowGrid(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->ChangeShowGrid(on);
}

void AccessibilitySettingsUIScreen::SetHighContrast(bool on) {
  m_ValueChanged = true;
  if (GameManager* game = Game()) game->ChangeShowHighContrast(on);
}

void AccessibilitySettingsUIScreen::SetGameSpeed(int index) {
  m_ValueChanged = true;
  // When the dropdown itself raised the event it already shows the index and nothing more happens.
  // A call from elsewhere moves the dropdown silently, so the setter is not entered again.
  if (MenuDropdown* d = m_GameSpeedDropdown.Get(); d && d->value() != index) ShowIndex(d, index);
}

// The toggles are set silently; the game speed is the exception and can reach SetGameSpeed, so
// callers must clear m_ValueChanged before this call, not after.
void AccessibilitySettingsUIScreen::UpdateValues() {
  const GameManager* game = Game();
  if (!game) return;
  ShowOn(m_CameraRotationToggle.Get(), game->cameraRotationEnabled());
  ShowOn(m_ReducedMotionToggle.Get(), game->reducedCameraMotion());
  ShowOn(m_ShowGridToggle.Get(), game->showGrid());
  ShowOn(m_HighContrastToggle.Get(), game->highContrast());
  // The game speed always shows its first choice again; moving it back counts as a change.
  ShowIndex(m_GameSpeedDropdown.Get(), 0, true);
  ShowOn(m_TextAnimationToggle.Get(), game->textAnimation());
  ShowOn(m_ReducedFlashingToggle.Get(), game->reducedFlashing());
  ShowOn(m_CameraShakeToggle.Get(), game->cameraShake());
  ShowOn(m_HintsAlwaysToggle.Get(), game->hintsAlwaysAvailable());
}

// Leaves camera shake, text animation and constant hints on and the other five toggles' settings
// off. Each goes through its setter and so marks the change.
void AccessibilitySettingsUIScreen::ResetToDefaults() {
  SetCameraRotationEnabled(false);
  SetCameraShake(true);
  SetTextAnimation(true);
  SetReducedFlashing(false);
  SetHighContrast(false);
  SetHintsAlways(true);
  SetReducedMotion(false);
  SetShowGrid(false);
}

void AccessibilitySettingsUIScreen::OnOpenScreen() {
  // Cleared first because UpdateValues may set it again: a dropdown left on Fast moves from 1 to 0
  // with an event, SetGameSpeed marks the change, and closing then sends the event even if the
  // player touched nothing.
  m_ValueChanged = false;
  UpdateValues();
  SettingsScreenBase::OnOpenScreen();
}

void AccessibilitySettingsUIScreen::OnCloseScreen() {
  const GameManager* game = Game();
  // Without a bound analytics object the change goes unreported, while the values already given to
  // GameManager stand.
  if (m_ValueChanged && game)
    if (SettingsAnalytics* analytics = SettingsAnalytics::Bound())
      analytics->PushAccessibilitySettingsEvent(
          game->cameraRotationEnabled(), false, game->reducedCameraMotion(), game->showGrid(), game->highContrast(),
          true, game->textAnimation(), game->reducedFlashing(), game->cameraShake(), game->hintsAlwaysAvailable());
  SettingsScreenBase::OnCloseScreen();
}

void AccessibilitySettingsUIScreen::OnChangeInputDevice() {
  SettingsScreenBase::OnChangeInputDevice();
  SelectFirst(m_CameraRotationToggle.Get());
}

// --- Controls ---

void ControlsSettingsUIScreen::DeclareFields(engine::Fields<ControlsSettingsUIScreen>& f) {
  f.Add("m_GameControlsButton", &ControlsSettingsUIScreen::m_GameControlsButton)
      .Add("m_MenuControlsButton", &ControlsSettingsUIScreen::m_MenuControlsButton);
}

// A button that is not assigned is skipped, and the other still works.
void ControlsSettingsUIScreen::Awake() {
  BaseUIScreen::Awake();
  if (MenuButton* b = m_GameControlsButton.Get()) m_ButtonClicks.Add(b->onClick, [this] { OpenRebindingGameScreen(); });
  if (MenuButton* b = m_MenuControlsButton.Get()) m_ButtonClicks.Add(b->onClick, [this] { OpenRebindingMenuScreen(); });
}

void ControlsSettingsUIScreen::OnDestroy() {
  m_ButtonClicks.Clear();
  BaseUIScreen::OnDestroy();
}

// Passes this screen along as the one the rebinding screen was opened from.
void ControlsSettingsUIScreen::OpenRebindingGameScreen() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenScreen(menu->rebindingGameScreen(), this);
}

void ControlsSettingsUIScreen::OpenRebindingMenuScreen() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenScreen(menu->rebindingMenuScreen(), this);
}

// This class derives from BaseUIScreen and not SettingsScreenBase, so it calls the shared settings
// helpers for Escape and Back itself.
void ControlsSettingsUIScreen::Escape() { SettingsEscape(*this); }

void ControlsSettingsUIScreen::Back() {
  const MenuManager* menu = GlobalManagers::menuManager();
  // The settings screen is the target for going back; with no menu manager the helper receives
  // null.
  SettingsBack(*this, menu ? menu->settingsScreen() : nullptr);
}

// The base handles the device change first, then the selection goes to the game controls button.
void ControlsSettingsUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  SelectFirst(m_GameControlsButton.Get());
}
