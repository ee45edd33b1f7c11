/*
 * Links a hub of buttons to the settings screens and gives those screens one shared way to reset,
 * save, escape and go back. The hub finds each screen through the menu manager at the click.
 * SettingsScreenBase saves whenever its screen closes and runs the reset confirmation, leaving the
 * actual defaults to the derived class. The audio screen passes values both ways between its
 * sliders and the audio manager, which holds the real volumes; the language screen turns a button
 * click into a language change.
 */
#include "game/ui/settings_ui_screens.h"

#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/save/save_manager.h"
#include "game/story/audio_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_screens_look.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/player_settings_ui_screens.h"
#include "game/ui/video_settings_ui_screen.h"

PF_REGISTER_TYPE(SettingsUIScreen, "Project.SettingsUIScreen", BaseUIScreen)
PF_REGISTER_TYPE(SettingsScreenBase, "Project.SettingsScreenBase", BaseUIScreen)
PF_REGISTER_TYPE(AudioSettingsUIScreen, "Project.AudioSettingsUIScreen", SettingsScreenBase)
PF_DEFINE_TYPE(TextSettingsUIScreen, "Project.TextSettingsUIScreen", SettingsScreenBase)

namespace {
// Does nothing when the button or the menu manager is missing, so callers can pass an unset
// reference.
void Select(MenuButton* button) {
  if (MenuManager* menu = GlobalManagers::menuManager())
    if (button) menu->SelectMenuObject(button->gameObject());
}
}  // namespace

// Without a level manager this is false, and escape then goes back instead of closing.
bool SettingsEscapeCloses() {
  const LevelManager* levels = GlobalManagers::levelManager();
  return levels && levels->isInGameplayLevel();
}

// In a gameplay level escape closes the screen without opening the one before it; elsewhere it
// acts like the back button.
void SettingsEscape(BaseUIScreen& screen) {
  if (SettingsEscapeCloses())
    screen.CloseScreen();
  else
    screen.Back();
}

void SettingsBack(BaseUIScreen& screen, BaseUIScreen* otherwise) {
  MenuManager* menu = GlobalManagers::menuManager();
  // A true result means the menu manager has handled the step back. Only otherwise is this screen
  // closed here and the fallback opened, which may be null: then the screen just closes.
  if (menu && menu->Back(&screen)) return;
  screen.CloseScreen();
  if (otherwise) otherwise->OpenScreen();
}

// --- Hub ---

void SettingsUIScreen::DeclareFields(engine::Fields<SettingsUIScreen>& f) {
  f.Add("m_InterfaceElement", &SettingsUIScreen::m_InterfaceElement)
      .Add("m_TextSettingsElement", &SettingsUIScreen::m_TextSettingsElement)
      .Add("m_ControlsElement", &SettingsUIScreen::m_ControlsElement)
      .Add("m_VideoElement", &SettingsUIScreen::m_VideoElement)
      .Add("m_AudioElement", &SettingsUIScreen::m_AudioElement)
      .Add("m_AccessibilityElement", &SettingsUIScreen::m_AccessibilityElement);
}

namespace {
// The hub's buttons in menu order, with the screen each opens.
struct HubLink {
  // Both are pointers to members, not to objects, so one constant table serves any hub instance
  // and is applied to it with this->*.
  engine::Ref<MenuButton> SettingsUIScreen::*button;
  void (SettingsUIScreen::*open)();
};
constexpr HubLink kHubLinks[] = {
    {&SettingsUIScreen::m_InterfaceElement, &SettingsUIScreen::OpenInterfaceScreen},
    {&SettingsUIScreen::m_TextSettingsElement, &SettingsUIScreen::OpenTextSettingsScreen},
    {&SettingsUIScreen::m_ControlsElement, &SettingsUIScreen::OpenControlsScreen},
    {&SettingsUIScreen::m_VideoElement, &SettingsUIScreen::OpenVideoScreen},
    {&SettingsUIScreen::m_AudioElement, &SettingsUIScreen::OpenAudioScreen},
    {&SettingsUIScreen::m_AccessibilityElement, &SettingsUIScreen::OpenAccessibilityScreen}};
// Awake counts up to this number, so it has to change with the table: a seventh row without it
// would get no click handler.
constexpr int kHubLinkCount = 6;

// Closes the hub and opens the screen the menu manager holds.
template <class Screen>
void OpenFromHub(SettingsUIScreen* hub, Screen* (MenuManager::*screen)() const) {
  // The getter is called at the click, so the hub stores no reference to the screens it leads to.
  // Without a menu manager the click does nothing.
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenScreen((menu->*screen)(), hub);
}
}  // namespace

void SettingsUIScreen::Awake() {
  BaseUIScreen::Awake();
  for (int i = 0; i < kHubLinkCount; ++i)
    if (MenuButton* b = (this->*kHubLinks[i].button).Get())
      m_ButtonClicks.Add(b->onClick, [this, open = kHubLinks[i].open] { (this->*open)(); });
}

void SettingsUIScreen::OnDestroy() {
  m_ButtonClicks.Clear();
  BaseUIScreen::OnDestroy();
}

void SettingsUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  // Focuses the first button that is set, in table order: if the interface button is missing, the
  // text settings button gets the focus.
  for (const HubLink& link : kHubLinks)
    if (MenuButton* b = (this->*link.button).Get()) {
      Select(b);
      return;
    }
}

void SettingsUIScreen::OpenInterfaceScreen() { OpenFromHub(this, &MenuManager::interfaceSettingsScreen); }
void SettingsUIScreen::OpenTextSettingsScreen() { OpenFromHub(this, &MenuManager::textSettingsScreen); }
void SettingsUIScreen::OpenControlsScreen() { OpenFromHub(this, &MenuManager::controlsSettingsScreen); }
void SettingsUIScreen::OpenVideoScreen() { OpenFromHub(this, &MenuManager::videoSettingsScreen); }
void SettingsUIScreen::OpenAudioScreen() { OpenFromHub(this, &MenuManager::audioSettingsScreen); }
void SettingsUIScreen::OpenAccessibilityScreen() { OpenFromHub(this, &MenuManager::accessibilitySettingsScreen); }

void SettingsUIScreen::Escape() { SettingsEscape(*this); }

void SettingsUIScreen::Back() {
  // Back to the screen it was opened from (the pause menu, or the title); the pause menu otherwise.
  const MenuManager* menu = GlobalManagers::menuManager();
  SettingsBack(*this, menu ? menu->pauseMenuScreen() : nullptr);
}

// --- What every settings screen shares ---

void SettingsScreenBase::DeclareFields(engine::Fields<SettingsScreenBase>& f) {
  f.Add("m_ResetButton", &SettingsScreenBase::m_ResetButton);
}

void SettingsScreenBase::Awake() {
  BaseUIScreen::Awake();
  if (MenuButton* b = m_ResetButton.Get()) m_ResetClick.Add(b->onClick, [this] { ResetValues(); });
}

void SettingsScreenBase::OnDestroy() {
  m_ResetClick.Clear();
  BaseUIScreen::OnDestroy();
}

void SettingsScreenBase::Escape() { SettingsEscape(*this); }

void SettingsScreenBase::Back() {
  const MenuManager* menu = GlobalManagers::menuManager();
  // The hub is the fallback when the menu manager has no screen to go back to.
  SettingsBack(*this, menu ? menu->settingsScreen() : nullptr);
}

// A derived screen that overrides this must still call it, or its changes are not saved on
// closing. The save is asked for before the base class does its own closing work.
void SettingsScreenBase::OnCloseScreen() {
  SaveSettings();
  BaseUIScreen::OnCloseScreen();
}

void SettingsScreenBase::SaveSettings() {
  // Skipped when no save manager is available, and the result of the save is not waited for here.
  if (SaveManager* save = GlobalManagers::WhilePlaying<SaveManager>()) save->SaveSettingsAsync();
}

void SettingsScreenBase::ResetValues() {
  // The screen makes way for the confirmation window, and both answers open it again.
  CloseScreen();
  MenuManager* menu = GlobalManagers::menuManager();
  if (!menu) return;
  engine::Ref<SettingsScreenBase> self = this;
  menu->DisplayDialogueWindow(
      "Reset Settings Title", "Reset Settings Warning", "Reset", "Cancel",
      [self] {
        if (SettingsScreenBase* screen = self.Get()) {
          // The order matters: opening may load the current values into the controls, as the audio
          // screen does, so the defaults are applied after it and UpdateValues then shows what is
          // really in force. The Ref is tested first because the screen may be gone by the time
          // the player answers.
          screen->OpenScreen();
          screen->ResetToDefaults();
          screen->UpdateValues();
        }
      },
      [self] {
        if (SettingsScreenBase* screen = self.Get()) screen->OpenScreen();
      });
}

// --- Audio ---

void AudioSettingsUIScreen::DeclareFields(engine::Fields<AudioSettingsUIScreen>& f) {
  f.Add("m_MasterSlider", &AudioSettingsUIScreen::m_MasterSlider)
      .Add("m_MusicSlider", &AudioSettingsUIScreen::m_MusicSlider)
      .Add("m_AmbienceSlider", &AudioSettingsUIScreen::m_AmbienceSlider)
      .Add("m_SFXSlider", &AudioSettingsUIScreen::m_SFXSlider)
      .Add("m_VoiceoverSlider", &AudioSettingsUIScreen::m_VoiceoverSlider)
      .Add("m_UISlider", &AudioSettingsUIScreen::m_UISlider);
}

// Gives null for an unset slider as well as for a value that is no channel, so every caller tests
// the result.
MenuSlider* AudioSettingsUIScreen::slider(Channel channel) const {
  switch (channel) {
    case Master: return m_MasterSlider.Get();
    case Music: return m_MusicSlider.Get();
    case Ambience: return m_AmbienceSlider.Get();
    case SFX: return m_SFXSlider.Get();
    case Voiceover: return m_VoiceoverSlider.Get();
    case UI: return m_UISlider.Get();
    default: return nullptr;
  }
}

float AudioSettingsUIScreen::Volume(Channel channel) {
  const AudioManager* audio = GlobalManagers::audioManager();
  // With no audio manager each channel reads as 0, and UpdateValues then puts the sliders at 0.
  if (!audio) return 0;
  switch (channel) {
    case Master: return audio->GetMasterVolume();
    case Music: return audio->GetMusicVolume();
    case Ambience: return audio->GetAmbienceVolume();
    case SFX: return audio->GetSFXVolume();
    case Voiceover: return audio->GetVoiceoverVolume();
    case UI: return audio->GetUIVolume();
    default: return 0;
  }
}

void AudioSettingsUIScreen::SetVolume(Channel channel, float volume) {
  // This runs both for a slider's own change and for a reset. In the first case the slider already
  // holds the value and is left alone; in the second it has to be moved. The comparison comes
  // before the audio manager test, so the slider follows even when there is no manager.
  if (MenuSlider* s = slider(channel); s && s->value() != volume) s->SetValue(volume, false);
  AudioManager* audio = GlobalManagers::audioManager();
  if (!audio) return;
  switch (channel) {
    case Master: audio->SetMasterVolume(volume); break;
    case Music: audio->SetMusicVolume(volume); break;
    case Ambience: audio->SetAmbienceVolume(volume); break;
    case SFX: audio->SetSFXVolume(volume); break;
    case Voiceover: audio->SetVoiceoverVolume(volume); break;
    case UI: audio->SetUIVolume(volume); break;
    default: break;
  }
}

void AudioSettingsUIScreen::Awake() {
  SettingsScreenBase::Awake();
  for (int c = 0; c < kChannelCount; ++c)
    if (MenuSlider* s = slider(Channel(c))) {
      // The volume follows the slider while it moves, so the change is heard at once;
      // SaveChangesAfterInteraction waits for the end of the interaction instead of running for
      // each value on the way. The channel number is captured by value, since the loop variable
      // changes.
      m_SliderEvents.Add(s->onValueChanged, [this, c](float v) { SetVolume(Channel(c), v); });
      m_SliderEvents.Add(s->onFinishedInteracting, [this] { SaveChangesAfterInteraction(); });
    }
}

void AudioSettingsUIScreen::OnDestroy() {
  m_SliderEvents.Clear();
  SettingsScreenBase::OnDestroy();
}

// The opposite direction to SetVolume: the audio manager's volumes are read and the sliders
// follow.
void AudioSettingsUIScreen::UpdateValues() {
  for (int c = 0; c < kChannelCount; ++c)
    if (MenuSlider* s = slider(Channel(c))) s->SetValue(Volume(Channel(c)), false);
}

void AudioSettingsUIScreen::ResetToDefaults() {
  // Goes through SetVolume so that slider and audio manager change together. kResetVolumes is
  // indexed by channel number, so its entries must stay in the order of the Channel enum.
  for (int c = 0; c < kChannelCount; ++c) SetVolume(Channel(c), kResetVolumes[c]);
  SaveChangesAfterInteraction();
}

void AudioSettingsUIScreen::OnOpenScreen() {
  // The sliders get their values before the base class opens the screen, so it does not appear
  // with old ones.
  UpdateValues();
  SettingsScreenBase::OnOpenScreen();
}

void AudioSettingsUIScreen::OnChangeInputDevice() {
  SettingsScreenBase::OnChangeInputDevice();
  if (MenuSlider* s = slider(Master))
    if (MenuManager* menu = GlobalManagers::menuManager()) menu->SelectMenuObject(s->gameObject());
}

// --- Language ---

void TextSettingsUIScreen::Awake() {
  SettingsScreenBase::Awake();
  // Buttons are made only when the list is empty, so buttons already set are kept. This has to
  // come before the loop below, which subscribes to what the list holds at that moment.
  if (m_LanguageButtons.empty()) MenuScreensLook::AddLanguageButtons(*this);
  for (const LanguageButton& entry : m_LanguageButtons)
    if (MenuButton* b = entry.button.Get())
      m_LanguageClicks.Add(b->onClick, [this, code = entry.code] { SetLanguage(code); });
}

void TextSettingsUIScreen::OnDestroy() {
  m_LanguageClicks.Clear();
  SettingsScreenBase::OnDestroy();
}

// The game manager makes the change when there is one; without it the localization service is set
// directly, so the buttons still work.
void TextSettingsUIScreen::SetLanguage(const std::string& code) {
  if (GameManager* game = GlobalManagers::gameManager())
    game->ChangeTextLanguage(code);
  else
    engine::LocalizationService::SetCurrentLanguageCode(code);
}

// Takes the same path as a click on a language button, with the service's default code.
void TextSettingsUIScreen::ResetToDefaults() { SetLanguage(engine::LocalizationService::defaultLanguageCode()); }

void TextSettingsUIScreen::OnChangeInputDevice() {
  SettingsScreenBase::OnChangeInputDevice();
  // The focus goes to the button of the language in use, not to the first one. If no entry has
  // that code, nothing is selected here.
  for (const LanguageButton& entry : m_LanguageButtons)
    if (entry.code == engine::LocalizationService::currentLanguageCode()) Select(entry.button.Get());
}
