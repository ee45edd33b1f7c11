/*
 * Holds the player's settings and the pause state, pushes them to the screen, audio and text
 * services and raises events for listeners. OnBeginPlay sets the starting values; RestoreSettings
 * lays a saved record over them, mostly through the same change methods the settings use, so that
 * side effects run too; CaptureSettings writes the current values back. Frame rate, vsync and
 * window mode depend on each other through shared fields, so the order in which they are set
 * matters.
 */
#include "game/host/game_manager.h"

#include <algorithm>
#include <bit>

#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/localization/localization_service.h"
#include "engine/serialize/reflect.h"
#include "engine/text/typewriter_database.h"
#include "game/host/game_level.h"
#include "game/host/platform_manager.h"

PF_REGISTER_TYPE(GameManager, "Project.GameManager", GlobalManagers::Manager)

void GameManager::DeclareFields(engine::Fields<GameManager>& f) {
  f.Add("startTargetFrameRate", &GameManager::startTargetFrameRate)
      .Add("defaultQuality", &GameManager::defaultQuality)
      .Add("m_DebugMode", &GameManager::m_DebugMode)
      .Add("m_ShowFPS", &GameManager::m_ShowFPS)
      .Add("m_ShowDebugText", &GameManager::m_ShowDebugText)
      .Add("m_ShowArrowKeys", &GameManager::m_ShowArrowKeys)
      .Add("m_ShowInspector", &GameManager::m_ShowInspector)
      .Add("m_SpeechLanguage", &GameManager::m_SpeechLanguage)
      .Add("m_TextLanguage", &GameManager::m_TextLanguage)
      .Add("m_MenuTextScale", &GameManager::m_MenuTextScale)
      .Add("m_GameTextScale", &GameManager::m_GameTextScale)
      .Add("m_SubtitleTextScale", &GameManager::m_SubtitleTextScale)
      .Add("m_TextAnimation", &GameManager::m_TextAnimation)
      .Add("m_ReducedFlashing", &GameManager::m_ReducedFlashing)
      .Add("m_ReducedCameraMotion", &GameManager::m_ReducedCameraMotion)
      .Add("m_CameraRotationEnabled", &GameManager::m_CameraRotationEnabled)
      .Add("m_CameraShake", &GameManager::m_CameraShake)
      .Add("m_SubtitlesEnabled", &GameManager::m_SubtitlesEnabled)
      .Add("m_ShowGrid", &GameManager::m_ShowGrid)
      .Add("m_HighContrast", &GameManager::m_HighContrast)
      .Add("m_HintAlwaysAvailable", &GameManager::m_HintAlwaysAvailable);
}

// --- play -------------------------------------------------------------------------------------------

void GameManager::OnBeginPlay() {
  // Both are reset before the frame rate is applied, because ChangeTargetFramerate reads the vsync
  // choice. -1 means that none was made, and a cap of 0 stands for the start frame rate.
  m_VsyncChoice = -1;
  m_FrameRateCap = 0;
  ChangeTargetFramerate(GetStartTargetFrameRate());
  // Without audio middleware the serialized speech language stays.
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) m_SpeechLanguage = audio->currentLanguage();
  // Only stored: the localisation and the dialogue lines get a language when a change runs.
  m_TextLanguage = PlatformManager::GetUserPreferedLanguageCode();

  // These values are the baseline for CheckScreenSize; without them the first early update could
  // report a change that never happened.
  m_ScreenSize = {engine::Screen::width(), engine::Screen::height()};
  m_RefreshRate = engine::Screen::currentResolution().refreshRate;
  m_FullScreenMode = int(engine::Screen::fullScreenMode());
  m_WindowChosen = false;

  // The quality index is the bit number of the platform's flag (Low 1 -> 0, Medium 2 -> 1, High 4 -> 2).
  const int32_t flag = int32_t(defaultQuality.GetValue());
  // If several flags are set, the highest wins: 6 has a bit width of 3 and gives index 2. Zero and
  // negative values take the fallback.
  if (flag > 0) {
    m_Quality = std::bit_width(uint32_t(flag)) - 1;
  } else {
    engine::Log::Warning("GameManager '{0}' has no default quality for this platform; quality starts at Low", Name());
    m_Quality = 0;
  }

  const engine::Resolution display = engine::Screen::currentResolution();
  // Both sides must exceed 2000: a 3840 x 2160 display is scaled, a 2560 x 1440 one is not.
  if (display.width > 2000 && display.height > 2000) engine::Screen::SetResolutionScalingFixedDPIFactor(0.85f);

  engine::TypewriterDatabase::Initialize();
  m_Subscriptions.Add(GlobalManagers::onEarlyUpdate, [this] { CheckScreenSize(); });
}

void GameManager::OnEndPlay() {
  // The subscribed lambda captures this manager, so it must not stay registered after play ends.
  m_Subscriptions.Clear();
  m_Paused = false;
}

// The size compared is the one stored: the screen's (render surface's), so a display that
// differs from the render surface (fixed-DPI scaling) does not count as a change every frame.
void GameManager::CheckScreenSize() {
  const engine::Vector2Int size{engine::Screen::width(), engine::Screen::height()};
  const int refreshRate = engine::Screen::currentResolution().refreshRate;
  const int mode = int(engine::Screen::fullScreenMode());
  if (size == m_ScreenSize && refreshRate == m_RefreshRate && mode == m_FullScreenMode) return;
  // The new values are stored before the events go out, so a listener that leads back here finds
  // nothing changed.
  m_FullScreenMode = mode;
  m_ScreenSize = size;
  m_RefreshRate = refreshRate;
  onScreenSizeChange.Raise();
  onTextSizeChange.Raise();
  // A target of zero or more is applied again, which also renews the vsync count and notifies
  // frame rate listeners. A negative one, meaning no cap, is left alone.
  if (targetFrameRate() >= 0) ChangeTargetFramerate(targetFrameRate());
}

// --- display ----------------------------------------------------------------------------------------

namespace {
// The counts suit a 60 Hz display: 60 / 2 gives 30 frames and 60 / 1 gives 60. For other rates
// vsync is off and the target frame rate alone sets the pace.
int VSyncCountFor(int frameRate) {
  if (frameRate == 30) return 2;
  if (frameRate == 60) return 1;
  return 0;
}
}  // namespace

void GameManager::ChangeTargetFramerate(int frameRate) {
  // An explicit vsync choice beats the count derived from the rate, except on mobile. With vsync
  // switched off and a rate of 60, the count is 0 rather than 1.
  const bool chosen = m_VsyncChoice >= 0 && !PlatformManager::IsMobileTarget();
  engine::Screen::SetVSyncCount(chosen ? m_VsyncChoice : VSyncCountFor(frameRate));
  engine::Screen::SetTargetFrameRate(frameRate);
  onFrameRateChange.Raise(frameRate);
}

// Without a cap the display's refresh rate is the best figure available, and resolution() ensures
// that it is at least 2.
int GameManager::frameRate() const { return targetFrameRate() >= 0 ? targetFrameRate() : resolution().refreshRate; }

engine::Resolution GameManager::resolution() const {
  // Reported rates of 0 or 1 are replaced by 60, so that frameRate() and the saved record get a
  // usable number.
  const int refreshRate = engine::Screen::currentResolution().refreshRate;
  return {engine::Screen::width(), engine::Screen::height(), refreshRate < 2 ? 60 : refreshRate};
}

void GameManager::SetResolution(engine::Resolution r) {
  // Marks the window as the player's own choice, which lets CaptureSettings save it even when the
  // size was given for this run. ApplyResolution leaves the mark alone, so restoring a record does
  // not count as a choice.
  m_WindowChosen = true;
  ApplyResolution(r);
}

void GameManager::ApplyResolution(engine::Resolution r) {
  // The mode is read from the field, so callers that change it must store it first.
  engine::Screen::SetResolution(r.width, r.height, engine::FullScreenMode(m_FullScreenMode), r.refreshRate);
}

std::optional<engine::Resolution> WindowResolutionFromSettings(engine::Resolution saved, engine::FullScreenMode mode,
                                                               bool sizeGiven, engine::Vector2Int usable) {
  // No result means that the window should be left as it is: either the size came from outside or
  // the record holds no complete one.
  if (sizeGiven || saved.width <= 0 || saved.height <= 0 || saved.refreshRate <= 0) return std::nullopt;
  // Only a window has to fit the usable area; other modes take the saved size unchanged.
  if (mode != engine::FullScreenMode::Windowed) return saved;
  // With no known usable size only the minimum applies. Otherwise the lower bound is itself
  // limited by the upper one, as std::clamp requires: with a least of 640 and a most of 500, a
  // size of 800 becomes 500.
  auto fit = [](int size, int least, int most) {
    if (most <= 0) return std::max(size, least);
    return std::clamp(size, std::min(least, most), most);
  };
  saved.width = fit(saved.width, kMinWindowSize.x, usable.x);
  saved.height = fit(saved.height, kMinWindowSize.y, usable.y);
  return saved;
}

// Recomputes the count from the stored choice and the current target rate.
void GameManager::SetVsync(bool) {
  const bool chosen = m_VsyncChoice >= 0 && !PlatformManager::IsMobileTarget();
  engine::Screen::SetVSyncCount(chosen ? m_VsyncChoice : VSyncCountFor(targetFrameRate()));
}

void GameManager::ChangeVsyncEnabled(bool on) {
  // On mobile no choice is stored, so the count keeps following the frame rate.
  if (PlatformManager::IsMobileTarget()) {
    SetVsync(on);
    return;
  }
  m_VsyncChoice = on ? 1 : 0;
  engine::Screen::SetVSyncCount(m_VsyncChoice);
}

void GameManager::ChangeFrameRateCap(int cap) {
  // Negative caps are all stored as -1, no limit. 0 goes back to the start frame rate, and any
  // other value becomes the target itself.
  m_FrameRateCap = cap < 0 ? -1 : cap;
  ChangeTargetFramerate(m_FrameRateCap == 0 ? GetStartTargetFrameRate() : m_FrameRateCap);
}

int GameManager::fullScreenMode() const { return PlatformManager::IsMobileTarget() ? 0 : m_FullScreenMode; }

void GameManager::ChangeFullScreenMode(int mode) {
  // The mode is stored before ApplyResolution reads it. Passing the current resolution keeps the
  // size, so only the mode changes.
  m_FullScreenMode = mode;
  m_WindowChosen = true;
  ApplyResolution(resolution());
}

// --- settings ---------------------------------------------------------------------------------------

void GameManager::ChangeSpeechLanguage(const std::string& languageName) {
  // The name is kept even when there is no audio middleware, so it still reaches the saved
  // settings.
  m_SpeechLanguage = languageName;
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) audio->SetCurrentLanguage(languageName);
}

void GameManager::ChangeTextLanguage(const std::string& languageCode) {
  m_TextLanguage = languageCode;
  // Level, runner and line provider may each be absent, for example outside levels; the
  // localization service is switched in every case.
  if (GameLevel* level = GameLevel::Bound())
    if (engine::DialogueRunner* runner = level->levelDialogueRunner())
      if (engine::LineProvider* lines = runner->lineProvider.Get()) lines->textLanguageCode = languageCode;
  engine::LocalizationService::SetCurrentLanguageCode(languageCode);
}

void GameManager::ChangeTextScale(int& field, int scale) {
  // The caller passes the member to change, so different scales can share this method. The event
  // is raised even if the value is the same.
  field = scale;
  onTextSizeChange.Raise();
}

void GameManager::ChangeCameraRotationEnabled(bool enabled) {
  // Listeners hear only of real changes.
  if (enabled == m_CameraRotationEnabled) return;
  m_CameraRotationEnabled = enabled;
  onCameraRotationChange.Raise();
}

void GameManager::ChangeSubtitlesEnabled(bool enabled) {
  if (enabled == m_SubtitlesEnabled) return;
  m_SubtitlesEnabled = enabled;
  // The HUD's subtitle line follows this switch (it reads it each frame).
}

// --- pause ------------------------------------------------------------------------------------------

void GameManager::PauseGame() {
  GameLevel* level = GameLevel::Bound();
  // With no level bound, pausing is allowed.
  if (level && level->isInMenuScene()) return;
  // The flag is set first, so listeners already see the game as paused. Time stops only after they
  // have run.
  m_Paused = true;
  onPauseChange.Raise();
  engine::Time::SetTimeScale(0);
}

void GameManager::ResumeGame() {
  // Mirrors PauseGame but has no menu check, so a paused game can be resumed from any scene. The
  // time scale becomes 1 whatever it was before the pause.
  m_Paused = false;
  onPauseChange.Raise();
  engine::Time::SetTimeScale(1);
}

bool GameManager::IsInDialogue() const {
  GameLevel* level = GameLevel::Bound();
  engine::DialogueRunner* runner = level ? level->levelDialogueRunner() : nullptr;
  return runner && runner->IsDialogueRunning();
}

// --- settings record --------------------------------------------------------------------------------

void GameManager::CaptureSettings(SaveRecords::GameSettings& s) const {
  s.debugMode = m_DebugMode;
  s.speechLocCode = m_SpeechLanguage;
  s.textLocCode = m_TextLanguage;
  s.showFPS = m_ShowFPS;
  // The cap is saved rather than the resulting target, so 0 keeps its meaning of the start frame
  // rate in the next session.
  s.frameRateCap = m_FrameRateCap;
  s.menuTextScale = m_MenuTextScale;
  s.gameTextScale = m_GameTextScale;
  s.subtitleTextScale = m_SubtitleTextScale;
  s.cameraRotationEnabled = m_CameraRotationEnabled;
  s.quality = m_Quality;
  s.vsync = vsync();
  // A window whose size was given for this run alone leaves the saved one as it was, unless the
  // player chose another in the settings.
  if (!engine::Screen::windowSizeGiven() || m_WindowChosen) {
    s.fullScreenMode = fullScreenMode();
    const engine::Resolution r = resolution();
    s.resolutionWidth = r.width;
    s.resolutionHeight = r.height;
    s.resolutionRefreshRate = r.refreshRate;
  }
  s.textAnimation = m_TextAnimation;
  s.reducedFlashing = m_ReducedFlashing;
  s.cameraShake = m_CameraShake;
  s.showGrid = m_ShowGrid;
  s.highContrast = m_HighContrast;
  s.hintsAlwaysAvailable = m_HintAlwaysAvailable;
  s.reducedCameraMotion = m_ReducedCameraMotion;
  onLanguageReport.Raise();
}

void GameManager::RestoreSettings(const SaveRecords::GameSettings& s, bool valid) {
  // An invalid record changes nothing, and the values from OnBeginPlay stand.
  if (!valid) return;
  // The cap comes before vsync because on mobile the vsync count is computed from the target rate.
  // A cap of 0 needs no call, as OnBeginPlay has already applied the start rate.
  if (s.frameRateCap != 0) ChangeFrameRateCap(s.frameRateCap);
  if (PlatformManager::IsMobileTarget())
    SetVsync(s.vsync);
  else
    ChangeVsyncEnabled(s.vsync);
  // The saved window is its size and mode together; a window size given from outside (the command
  // line) wins over both, and a record without a size (one a --size run wrote) has no mode either.
  if (const std::optional<engine::Resolution> r = WindowResolutionFromSettings(
          {s.resolutionWidth, s.resolutionHeight, s.resolutionRefreshRate}, engine::FullScreenMode(s.fullScreenMode),
          engine::Screen::windowSizeGiven(), engine::Screen::usableDisplaySize())) {
    // Stored directly, not through ChangeFullScreenMode, which would mark the window as chosen by
    // the player. It must precede ApplyResolution, which reads it.
    m_FullScreenMode = s.fullScreenMode;
    ApplyResolution(*r);
  }
  SetShowFPS(s.showFPS);
  SetQuality(s.quality);
  ChangeSpeechLanguage(s.speechLocCode);
  ChangeTextLanguage(s.textLocCode);
  // Plain stores like this one raise no event; the change methods are used where a service or
  // listener has to be told.
  m_TextAnimation = s.textAnimation;
  m_ReducedFlashing = s.reducedFlashing;
  m_CameraShake = s.cameraShake;
  ChangeShowGrid(s.showGrid);
  ChangeShowHighContrast(s.highContrast);
  m_HintAlwaysAvailable = s.hintsAlwaysAvailable;
  m_ReducedCameraMotion = s.reducedCameraMotion;
  m_CameraRotationEnabled = s.cameraRotationEnabled;  // a plain store: no camera transition
  ChangeMenuTextScale(s.menuTextScale);
  ChangeGameTextScale(s.gameTextScale);
  ChangeSubtitleTextScale(s.subtitleTextScale);
  onLanguageReport.Raise();
}

// Turns the quality index back into the platform flag that OnBeginPlay decoded: index 2 gives 1 <<
// 2 = 4. Without a game manager the mask is 0. Index 31 is excluded because its bit is the sign
// bit of the result.
int32_t CurrentQualityMask() {
  const GameManager* game = GlobalManagers::gameManager();
  if (!game) return 0;
  const int index = game->quality();
  // Outside the flag's 32 bits no level matches.
  return index >= 0 && index < 31 ? int32_t(1) << index : 0;
}
