#pragma once
// The settings screens of the interface, of accessibility and of the controls, reached from the
// settings hub.
//
// InterfaceSettingsUIScreen: subtitles on or off (not kept in the settings file: each start has
// them on) and the menu, in-game and subtitle text-size steps. AccessibilitySettingsUIScreen: the
// camera's rotation, shake and reduced motion, animated text, reduced flashing, the paper grid,
// hints always available, high contrast, and a game speed that changes nothing. Each change is
// applied at once through the game manager; closing writes the settings file (the start reads it
// back and applies it again) and, when something changed while the screen was open, reports the
// screen's values to analytics. Reset asks first and resets only the screen's own settings.
//
// ControlsSettingsUIScreen: the way to the two rebinding screens (gameplay and menu controls),
// whose back returns to it.

#include "engine/base/subscriptions.h"
#include "game/ui/settings_ui_screens.h"

class MenuDropdown;
class MenuToggle;

class InterfaceSettingsUIScreen : public SettingsScreenBase {
  PF_OBJECT(InterfaceSettingsUIScreen, SettingsScreenBase)

 public:
  // The text-size steps the dropdowns offer, in menu order (option i is step i).
  static constexpr const char* kTextSizeTerms[] = {"Text Size Small", "Text Size Medium", "Text Size Large"};
  static constexpr int kResetTextSize = 1;

  engine::Ref<MenuToggle> m_SubtitlesToggle;
  engine::Ref<MenuDropdown> m_GameTextSizeDropdown, m_SubtitleTextSizeDropdown, m_MenuTextSizeDropdown;
  // Shown, never wired: the cursor keeps its one look.
  engine::Ref<MenuDropdown> m_CursorSizeDropdown, m_CursorThicknessDropdown, m_CursorStyleDropdown;

  void SetSubtitles(bool on);
  void SetMenuFontSize(int step);
  void SetGameFontSize(int step);
  void SetSubtitleFontSize(int step);
  bool valueChanged() const { return m_ValueChanged; }

  void UpdateValues() override;
  void ResetToDefaults() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void OnLocalizeEvent() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<InterfaceSettingsUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void FillTextSizeOptions();

  engine::Subscriptions m_ControlEvents{this};
  bool m_ValueChanged = false;
};

class AccessibilitySettingsUIScreen : public SettingsScreenBase {
  PF_OBJECT(AccessibilitySettingsUIScreen, SettingsScreenBase)

 public:
  engine::Ref<MenuToggle> m_CameraRotationToggle, m_CameraShakeToggle, m_ReducedMotionToggle, m_TextAnimationToggle,
      m_ReducedFlashingToggle, m_ShowGridToggle, m_HintsAlwaysToggle, m_HighContrastToggle;
  // "Normal" and "Fast"; nothing reads it.
  engine::Ref<MenuDropdown> m_GameSpeedDropdown;

  void SetCameraRotationEnabled(bool on);
  void SetCameraShake(bool on);
  void SetTextAnimation(bool on);
  void SetReducedFlashing(bool on);
  void SetHintsAlways(bool on);
  void SetReducedMotion(bool on);
  void SetShowGrid(bool on);
  void SetHighContrast(bool on);
  void SetGameSpeed(int index);
  void SetGameSpeedOptions();
  bool valueChanged() const { return m_ValueChanged; }

  void UpdateValues() override;
  void ResetToDefaults() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void OnLocalizeEvent() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<AccessibilitySettingsUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_ControlEvents{this};
  bool m_ValueChanged = false;
};

class ControlsSettingsUIScreen : public BaseUIScreen {
  PF_OBJECT(ControlsSettingsUIScreen, BaseUIScreen)

 public:
  engine::Ref<MenuButton> m_GameControlsButton, m_MenuControlsButton;

  void OpenRebindingGameScreen();
  void OpenRebindingMenuScreen();
  void Back() override;
  void Escape() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<ControlsSettingsUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_ButtonClicks{this};
};
