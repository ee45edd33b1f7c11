#pragma once
// The settings: a hub (SettingsUIScreen) opened from the pause menu, whose buttons open one
// settings screen each. A settings screen edits the player's settings in place (a change is applied
// at once: the volumes to the mixer, the language to every text) and writes the settings file when
// it closes; its back returns to the hub, whose back returns to the screen it was opened from (the
// pause menu, or the start menu). In a level escape closes any of them and play resumes; over the
// start menu it goes back as back does.

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "game/ui/base_ui_screen.h"

class MenuSlider;

// Escape on a settings screen: true when it only closes (a level is up to return to).
bool SettingsEscapeCloses();
// Escape closes the screen in a level and goes back elsewhere.
void SettingsEscape(BaseUIScreen& screen);
// Back to the screen `screen` was opened from, or to `otherwise` when it was opened alone.
void SettingsBack(BaseUIScreen& screen, BaseUIScreen* otherwise);

class SettingsUIScreen : public BaseUIScreen {
  PF_OBJECT(SettingsUIScreen, BaseUIScreen)

 public:
  engine::Ref<MenuButton> m_InterfaceElement, m_TextSettingsElement, m_ControlsElement, m_VideoElement, m_AudioElement,
      m_AccessibilityElement;

  void OpenInterfaceScreen();
  void OpenTextSettingsScreen();
  void OpenControlsScreen();
  void OpenVideoScreen();
  void OpenAudioScreen();
  void OpenAccessibilityScreen();
  void Back() override;
  void Escape() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<SettingsUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_ButtonClicks{this};
};

// What every settings screen shares: back to the hub, the settings file written on closing, the
// reset asked in the confirmation window.
class SettingsScreenBase : public BaseUIScreen {
  PF_OBJECT(SettingsScreenBase, BaseUIScreen)

 public:
  engine::Ref<MenuButton> m_ResetButton;

  void Back() override;
  void Escape() override;
  void OnCloseScreen() override;
  // Closes, asks; accept reopens the screen and resets its values, cancel only reopens it.
  void ResetValues();
  virtual void ResetToDefaults() {}
  virtual void UpdateValues() {}
  // Starts the settings write (not awaited); nothing without a save manager.
  static void SaveSettings();

  static void DeclareFields(engine::Fields<SettingsScreenBase>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_ResetClick{this};
};

class AudioSettingsUIScreen : public SettingsScreenBase {
  PF_OBJECT(AudioSettingsUIScreen, SettingsScreenBase)

 public:
  enum Channel { Master, Music, Ambience, SFX, Voiceover, UI, kChannelCount };
  // The value a reset gives each channel.
  static constexpr float kResetVolumes[kChannelCount] = {0.7f, 1, 1, 1, 1, 1};

  engine::Ref<MenuSlider> m_MasterSlider, m_MusicSlider, m_AmbienceSlider, m_SFXSlider, m_VoiceoverSlider, m_UISlider;

  // Applies the channel's volume to the mixer at once and shows it on its slider.
  void SetVolume(Channel channel, float volume);
  static float Volume(Channel channel);
  void SaveChangesAfterInteraction() { SaveSettings(); }
  void UpdateValues() override;
  void ResetToDefaults() override;
  void OnOpenScreen() override;
  void OnChangeInputDevice() override;
  MenuSlider* slider(Channel channel) const;

  static void DeclareFields(engine::Fields<AudioSettingsUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_SliderEvents{this};
};

// The language of the texts: one button per language the game ships, in menu order. Choosing one
// switches every open text at once.
class TextSettingsUIScreen : public SettingsScreenBase {
  PF_OBJECT(TextSettingsUIScreen, SettingsScreenBase)

 public:
  struct LanguageButton {
    std::string code;
    engine::Ref<MenuButton> button;
  };
  std::vector<LanguageButton> m_LanguageButtons;
  // Where the buttons go, made when the screen first wakes.
  engine::Ref<engine::GameObject> m_LanguageColumn;

  void SetLanguage(const std::string& code);
  void ResetToDefaults() override;
  void OnChangeInputDevice() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_LanguageClicks{this};
};
