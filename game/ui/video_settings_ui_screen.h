#pragma once
// VideoSettingsUIScreen: the window mode (full screen, full-screen window, window), the resolution
// among the display's modes, their refresh rate, vertical sync, the frame-rate cap and the quality
// level. Each change is applied at once through the game manager; closing writes the settings file
// (the start reads it back and applies it again). The resolution list is the display's modes made
// distinct by size, in the platform's order, without sizes that are no size; the refresh rates are
// those of the current size (the list hides without any). A current size the display does not list
// (a window) is offered last, so the list always shows what is in use. Reset asks first and sets the
// full screen, the default quality, vertical sync on and the game's own frame rate; the resolution
// stays.

#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/runtime/screen.h"
#include "game/ui/settings_ui_screens.h"

class MenuDropdown;
class MenuToggle;

class VideoSettingsUIScreen : public SettingsScreenBase {
  PF_OBJECT(VideoSettingsUIScreen, SettingsScreenBase)

 public:
  // The frame-rate cap's choices, in menu order (-1: none).
  static constexpr int kFrameRateCaps[] = {30, 60, 120, 144, -1};
  static constexpr int kFrameRateCapCount = 5;

  engine::Ref<MenuDropdown> m_QualityDropdown, m_ResolutionDropdown, m_WindowModeDropdown, m_RefreshRateDropdown,
      m_FrameRateDropdown;
  engine::Ref<MenuToggle> m_VsyncCheckbox;
  std::vector<engine::Vector2Int> m_Resolutions;
  std::vector<int> m_RefreshRates;

  // The distinct sizes of `modes` (with `current` last when they lack it) and the distinct refresh
  // rates of the modes of the current size, both in the modes' order; modes without a size and
  // unknown rates are left out.
  static void BuildChoices(const std::vector<engine::Resolution>& modes, engine::Vector2Int current,
                           std::vector<engine::Vector2Int>& resolutions, std::vector<int>& refreshRates);
  // The window-mode dropdown's index for a full-screen mode and back (windowed 3 is index 2, a
  // maximised window 2 shows as full screen).
  static int WindowModeIndex(int fullScreenMode);
  static int FullScreenModeFor(int index);
  // The cap's menu index (the game's own rate, 0, shows as the start rate's entry, else "none").
  static int FrameRateCapIndex(int cap, int startRate);

  void UpdateResolutions();
  int GetCurrentResolutionIndex() const;
  int GetCurrentFrameRateIndex() const;
  void SetResolution(int index);
  void SetRefreshRate(int index);
  void SetQuality(int index);
  void SetVsync(bool on);
  void SetWindowMode(int index);
  void SetFrameRateCap(int index);

  void UpdateValues() override;
  void ResetToDefaults() override;
  void OnOpenScreen() override;
  void OnLocalizeEvent() override;
  void OnChangeInputDevice() override;

  static void DeclareFields(engine::Fields<VideoSettingsUIScreen>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The labels of the dropdowns whose options are words, in the current language.
  void FillWordOptions();

  engine::Subscriptions m_ControlEvents{this};  // the controls and the screen size
};
