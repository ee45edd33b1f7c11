#pragma once
// GameManager: the player's settings and the development switches, each with its change event,
// the pause state and the display settings (target frame rate, vsync, resolution, full-screen
// mode, quality level). Menus change settings through it, the save manager copies them into and
// out of the settings record, and it watches the screen size once per frame while play runs.
// What it tells the subsystems above it (the menus, the player, the online service) are its
// events; what it asks of the level manager is `GameLevel`.

#include <optional>
#include <string>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/runtime/screen.h"
#include "game/core/platform_specific_value.h"
#include "game/core/quality_specific_value.h"
#include "game/core/save_records.h"
#include "game/host/global_managers.h"

class GameManager : public GlobalManagers::Manager {
  PF_OBJECT(GameManager, GlobalManagers::Manager)

 public:
  PlatformSpecificValue<int> startTargetFrameRate;
  PlatformSpecificValue<QualityTarget> defaultQuality;

  engine::Event<> onScreenSizeChange;
  engine::Event<int> onFrameRateChange;
  engine::Event<> onPauseChange;
  engine::Event<> onDebugModeChange;  // never raised: the development mode is authored
  engine::Event<> onShowFPSChange;
  engine::Event<> onShowInspectorChange;
  engine::Event<> onShowArrowKeysChange;
  engine::Event<> onShowDebugTextChange;
  engine::Event<> onShowGridChange;
  engine::Event<> onHighContrastChange;
  engine::Event<> onQualityChange;
  // A text scale changed, or the screen size: the menus lay their text out again.
  engine::Event<> onTextSizeChange;
  // The camera rotation switch changed: the player camera eases to the new view.
  engine::Event<> onCameraRotationChange;
  // The settings record was captured or restored: the online service is told the text language.
  // (mutable: capturing the settings, a read, reports too)
  mutable engine::Event<> onLanguageReport;

  // --- settings: the setters that raise an event do so only on a change, after storing ---------
  int quality() const { return m_Quality; }
  void SetQuality(int quality) { SetOnChange(m_Quality, quality, onQualityChange); }
  bool showFPS() const { return m_ShowFPS; }
  void SetShowFPS(bool show) { SetOnChange(m_ShowFPS, show, onShowFPSChange); }
  bool showDebugText() const { return m_ShowDebugText; }
  void SetShowDebugText(bool show) { SetOnChange(m_ShowDebugText, show, onShowDebugTextChange); }
  bool showArrowKeys() const { return m_ShowArrowKeys; }
  void SetShowArrowKeys(bool show) { SetOnChange(m_ShowArrowKeys, show, onShowArrowKeysChange); }
  bool showInspector() const { return m_ShowInspector; }
  void SetShowInspector(bool show) { SetOnChange(m_ShowInspector, show, onShowInspectorChange); }
  bool debugMode() const { return m_DebugMode; }
  bool debugCulling() const { return false; }
  bool showGrid() const { return m_ShowGrid; }
  void ChangeShowGrid(bool show) { SetOnChange(m_ShowGrid, show, onShowGridChange); }
  bool highContrast() const { return m_HighContrast; }
  void ChangeShowHighContrast(bool on) { SetOnChange(m_HighContrast, on, onHighContrastChange); }

  bool hintsAlwaysAvailable() const { return m_HintAlwaysAvailable; }
  void SetHintsAlwaysAvailable(bool on) { m_HintAlwaysAvailable = on; }
  bool textAnimation() const { return m_TextAnimation; }
  void SetTextAnimation(bool on) { m_TextAnimation = on; }
  bool reducedFlashing() const { return m_ReducedFlashing; }
  void SetReducedFlashing(bool on) { m_ReducedFlashing = on; }
  bool cameraShake() const { return m_CameraShake; }
  void SetCameraShake(bool on) { m_CameraShake = on; }
  bool reducedCameraMotion() const { return m_ReducedCameraMotion; }
  void SetReducedCameraMotion(bool on) { m_ReducedCameraMotion = on; }

  const std::string& speechLanguage() const { return m_SpeechLanguage; }
  // Stores the voice-over language and, when the audio middleware exists, switches it to it.
  void ChangeSpeechLanguage(const std::string& languageName);
  const std::string& textLanguage() const { return m_TextLanguage; }
  // Stores the code and passes it to the loaded level's dialogue lines and the localisation service.
  void ChangeTextLanguage(const std::string& languageCode);

  int menuTextScale() const { return m_MenuTextScale; }
  void ChangeMenuTextScale(int scale) { ChangeTextScale(m_MenuTextScale, scale); }
  int gameTextScale() const { return m_GameTextScale; }
  void ChangeGameTextScale(int scale) { ChangeTextScale(m_GameTextScale, scale); }
  int subtitleTextScale() const { return m_SubtitleTextScale; }
  void ChangeSubtitleTextScale(int scale) { ChangeTextScale(m_SubtitleTextScale, scale); }

  bool cameraRotationEnabled() const { return m_CameraRotationEnabled; }
  // On a change, stores the value and raises onCameraRotationChange.
  void ChangeCameraRotationEnabled(bool enabled);
  bool subtitlesEnabled() const { return m_SubtitlesEnabled; }
  void ChangeSubtitlesEnabled(bool enabled);

  // --- display ----------------------------------------------------------------------------------
  int targetFrameRate() const { return engine::Screen::targetFrameRate(); }
  // The target frame rate when it is 0 or more, else the refresh rate of `resolution`.
  int frameRate() const;
  // Vsync count 2 for 30, 1 for 60, 0 for any other rate; then the target; then onFrameRateChange.
  void ChangeTargetFramerate(int frameRate);
  int GetStartTargetFrameRate() const { return startTargetFrameRate.GetValue(); }
  int renderingInterval() const { return engine::Screen::renderFrameInterval(); }
  void ChangeRenderingInterval(int interval) { engine::Screen::SetRenderFrameInterval(interval); }

  // Screen width and height with the display's refresh rate (60 when it reports less than 2).
  engine::Resolution resolution() const;
  // Applies the size and refresh rate to the display with the stored full-screen mode: the
  // player's choice, saved with the settings even in a run whose window size was given.
  void SetResolution(engine::Resolution resolution);
  bool vsync() const { return engine::Screen::vSyncCount() > 0; }
  // Re-derives the vsync count from the target frame rate; the value given is not used.
  void SetVsync(bool on);
  // Where windows exist the player chooses vertical sync (on: one blank a frame), and the frame
  // rate follows from it no longer; on mobile targets the count follows the frame rate (SetVsync).
  void ChangeVsyncEnabled(bool on);
  // The player's frame-rate cap: frames a second, -1 for none, 0 for the game's own start rate.
  int frameRateCap() const { return m_FrameRateCap; }
  void ChangeFrameRateCap(int cap);
  // 0 (exclusive full screen) on mobile targets; the stored mode where windows exist.
  int fullScreenMode() const;
  void ChangeFullScreenMode(int mode);

  // --- pause --------------------------------------------------------------------------------------
  bool paused() const { return m_Paused; }
  // Not counted: two pauses are undone by one resume. Nothing happens in the menu scene. The
  // player manager locks and unlocks the player on onPauseChange.
  void PauseGame();
  void ResumeGame();

  bool IsInDialogue() const;

  void CaptureSettings(SaveRecords::GameSettings& settings) const;
  void RestoreSettings(const SaveRecords::GameSettings& settings, bool valid);

  static void DeclareFields(engine::Fields<GameManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  template <class V>
  static void SetOnChange(V& field, V value, engine::Event<>& changed) {
    if (field == value) return;
    field = value;
    changed.Raise();
  }
  void ChangeTextScale(int& field, int scale);
  void CheckScreenSize();
  void ApplyResolution(engine::Resolution resolution);

  bool m_DebugMode = false;
  int m_Quality = 0;
  bool m_ShowFPS = false;
  bool m_ShowDebugText = false;
  bool m_ShowArrowKeys = false;
  bool m_ShowInspector = false;
  std::string m_SpeechLanguage = "English";
  std::string m_TextLanguage = "en";
  engine::Vector2Int m_ScreenSize;
  int m_RefreshRate = 0;
  int m_FullScreenMode = 0;
  // The player changed the window's size or mode in this play (in a run whose size was given from
  // outside, only such a choice is saved).
  bool m_WindowChosen = false;
  // -1 until the player chose (the count follows the frame rate), else the chosen count.
  int m_VsyncChoice = -1;
  int m_FrameRateCap = 0;
  bool m_Paused = false;
  int m_MenuTextScale = 1;
  int m_GameTextScale = 1;
  int m_SubtitleTextScale = 1;
  bool m_TextAnimation = true;
  bool m_ReducedFlashing = false;
  bool m_ReducedCameraMotion = false;
  bool m_CameraRotationEnabled = true;
  bool m_CameraShake = true;
  bool m_SubtitlesEnabled = true;
  bool m_ShowGrid = false;
  bool m_HighContrast = false;
  bool m_HintAlwaysAvailable = true;

  engine::Subscriptions m_Subscriptions{this};
};

// The smallest window a saved size opens (a window dragged smaller than the menus need is not
// kept); a display's usable area smaller still is used whole.
inline constexpr engine::Vector2Int kMinWindowSize{640, 360};

// What a start does with the window the settings hold: none (the window stays as it opened) when
// the window's size was given from outside (the command line wins) or the saved size is no size
// (a width, height or refresh rate of 0 or less); else the saved size, which in a window is kept
// within the display's usable area `usable` (a larger window would put the menus off the screen)
// and raised to kMinWindowSize. An unknown usable area (0 x 0) keeps nothing from growing. A full-
// screen mode takes the display mode nearest the saved size, so its size is not clamped.
std::optional<engine::Resolution> WindowResolutionFromSettings(engine::Resolution saved, engine::FullScreenMode mode,
                                                               bool sizeGiven, engine::Vector2Int usable);
