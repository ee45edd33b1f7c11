// The game manager: the frame-rate and vsync rules, change-only setters, pause, the settings
// record, what begin play takes from the platform and display, and the screen check.
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/audio_middleware.h"
#include "engine/base/time.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/text/typewriter_database.h"
#include "game/actors/player_manager.h"
#include "game/host/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/save/save_manager.h"
#include "game/ui/menu_manager.h"
#include "tests/support/manager_host_fixture.h"
#include "tests/support/test_access.h"

using engine::Screen;
using engine::Time;

namespace {

// Runs the game manager inside a full manager host and checks it from outside: through its
// getters, the static Screen and Time state, the fixture's display record and the events it
// raises. A test sets up the display, calls Begin to write the asset and create the host, then
// drives setters or frames and reads the results. Handlers usually record what they see at the
// moment of the raise, so the order of storing and raising is tested as well as the final value.
// The last two tests cover the saved window, first as a plain function and then through restoring
// and capturing settings.
constexpr const char* kGameManagerAsset =
    "type: Project.GameManager\n"
    "startTargetFrameRate:\n"
    "  m_Elements:\n"
    "    - platformTarget: All\n"
    "      targetObject: 60\n"
    "defaultQuality:\n"
    "  m_Elements:\n"
    "    - platformTarget: Mobile\n"
    "      targetObject: Medium\n"
    "    - platformTarget: Standalone\n"
    "      targetObject: High\n";

class GameManagerTest : public ManagerHostTest {
 protected:
  // The host with every manager; the display is set up first, as begin play reads it.
  GameManager& Begin() {
    // The asset must be on disk before the driver and host start, because creating the host is
    // what loads it. Its Mobile and Standalone elements hold different qualities, so a test can
    // tell from the quality which element was taken.
    WriteManagers({{"GameManager", kGameManagerAsset}});
    StartDriver();
    GlobalManagers::CreateInstance();
    return *GlobalManagers::gameManager();
  }
  // Counts the raises of an argument-less event.
  static int& Count(engine::Event<>& event, std::vector<std::unique_ptr<int>>& store) {
    store.push_back(std::make_unique<int>(0));
    // The handler and the returned reference both point at the heap int, not at the vector's slot.
    // A later Count call may grow the vector, which moves the unique_ptrs but leaves the ints
    // where they are; a plain vector of int would leave both dangling.
    int* n = store.back().get();
    event.Add([n] { ++*n; });
    return *n;
  }
  // Owned by the fixture, so the ints outlive the test body and its TearDown, when handlers may
  // still be subscribed.
  std::vector<std::unique_ptr<int>> counters;
};

// One row: the rate asked for and the display's refresh rate, then the expected vsync count and
// effective rate. On 60 Hz a target of 30 gives a count of 2, one frame per two refreshes; 60
// gives 1; 45 does not divide 60 and gives 0, leaving vsync off.
struct FrameRateCase {
  int frameRate;
  int displayRefresh;
  int vsyncCount;
  int reads;  // frameRate afterwards
};

TEST_F(GameManagerTest, TargetFrameRateSetsVsyncAndFrameRateFallsBackToTheRefreshRate) {
  GameManager& game = Begin();
  const FrameRateCase cases[] = {
      {30, 60, 2, 30},   {60, 60, 1, 60}, {45, 60, 0, 45}, {-1, 60, 0, 60},  // no target: the display's refresh rate
      {-1, 144, 0, 144}, {-1, 1, 0, 60},  // a display reporting less than 2 Hz counts as 60
      {-1, 0, 0, 60},
  };
  std::vector<int> raised;
  game.onFrameRateChange.Add([&](int rate) { raised.push_back(rate); });
  for (const FrameRateCase& row : cases) {
    SCOPED_TRACE(testing::Message() << row.frameRate << " at " << row.displayRefresh << " Hz");
    // Set before the call, since the vsync count is worked out from the refresh rate when the
    // target changes.
    display.resolution.refreshRate = row.displayRefresh;
    // Cleared for each row so that the check below proves exactly one raise for this call.
    raised.clear();
    game.ChangeTargetFramerate(row.frameRate);
    EXPECT_EQ(Screen::vSyncCount(), row.vsyncCount);
    // The count has to reach the window as well as the Screen state, so both are compared.
    EXPECT_EQ(display.appliedVSync, row.vsyncCount);
    EXPECT_EQ(game.targetFrameRate(), row.frameRate);
    EXPECT_EQ(game.frameRate(), row.reads);
    // The event carries the rate asked for, not the effective one: for -1 on 60 Hz handlers get -1
    // while frameRate() reads 60. The last four rows all ask for -1 and each still expects a
    // raise, so this setter is not change-only.
    EXPECT_EQ(raised, std::vector<int>{row.frameRate});
  }
}

TEST_F(GameManagerTest, VsyncSetterIgnoresItsValueAndFollowsTheFrameRate) {
  GameManager& game = Begin();
  EXPECT_EQ(game.targetFrameRate(), 60) << "the authored start frame rate";
  // Asking for vsync off leaves it on, because the target of 60 on a 60 Hz display still gives a
  // count of 1.
  game.SetVsync(false);
  EXPECT_EQ(Screen::vSyncCount(), 1);
  EXPECT_TRUE(game.vsync());
  game.ChangeTargetFramerate(45);
  // The reverse case: 45 on 60 Hz gives a count of 0, so asking for vsync on leaves it off.
  game.SetVsync(true);
  EXPECT_FALSE(game.vsync());
}

TEST_F(GameManagerTest, EventSettersRaiseOnlyOnAChangeAfterStoring) {
  GameManager& game = Begin();
  // Pairs an event with the getter and setter of the same setting, so one loop can put all the
  // boolean settings through the same three steps: same value, new value, same value again.
  struct Case {
    const char* name;
    engine::Event<>& event;
    std::function<bool()> get;
    std::function<void(bool)> set;
  };
  const Case cases[] = {
      {"showGrid", game.onShowGridChange, [&] { return game.showGrid(); }, [&](bool v) { game.ChangeShowGrid(v); }},
      {"highContrast", game.onHighContrastChange, [&] { return game.highContrast(); },
       [&](bool v) { game.ChangeShowHighContrast(v); }},
      {"showFPS", game.onShowFPSChange, [&] { return game.showFPS(); }, [&](bool v) { game.SetShowFPS(v); }},
      {"showDebugText", game.onShowDebugTextChange, [&] { return game.showDebugText(); },
       [&](bool v) { game.SetShowDebugText(v); }},
      {"showArrowKeys", game.onShowArrowKeysChange, [&] { return game.showArrowKeys(); },
       [&](bool v) { game.SetShowArrowKeys(v); }},
      {"showInspector", game.onShowInspectorChange, [&] { return game.showInspector(); },
       [&](bool v) { game.SetShowInspector(v); }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<bool> seen;
    // The handler reads the setting back through its getter. Were the event raised before the
    // value is stored, it would record false and the comparison below would fail.
    row.event.Add([&] { seen.push_back(row.get()); });
    row.set(false);  // every one starts false
    EXPECT_TRUE(seen.empty());
    row.set(true);
    EXPECT_EQ(seen, std::vector<bool>{true}) << "raised once, with the value already stored";
    row.set(true);
    EXPECT_EQ(seen.size(), 1u);
  }
  int& quality = Count(game.onQualityChange, counters);
  // Setting the current quality must not raise. Begin play on Linux picked index 2, so the
  // following call with 0 is a real change and accounts for the single raise.
  game.SetQuality(game.quality());
  game.SetQuality(0);
  EXPECT_EQ(quality, 1);
}

TEST_F(GameManagerTest, PauseIsNotCountedAndDoesNothingInTheMenuScene) {
  GameManager& game = Begin();
  PlayerManager& player = *GlobalManagers::playerManager();
  LevelManager& level = *GlobalManagers::levelManager();
  std::vector<std::pair<bool, float>> seen;  // paused, time scale, as handlers see them
  game.onPauseChange.Add([&] { seen.emplace_back(game.paused(), Time::timeScale()); });

  // The flag is set directly, so no menu scene has to be loaded. While it is set, PauseGame must
  // leave everything alone: no event, no lock and a time scale still at 1.
  TestAccess::isInMenuScene(level) = true;
  game.PauseGame();
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(game.paused());
  EXPECT_EQ(player.locks(), PlayerLocksFlags::None);
  EXPECT_EQ(Time::timeScale(), 1.0f);

  TestAccess::isInMenuScene(level) = false;
  game.PauseGame();
  // The second call is not ignored: it raises the event again, and its handler sees the scale of 0
  // that the first call left behind.
  game.PauseGame();
  EXPECT_EQ(seen, (std::vector<std::pair<bool, float>>{{true, 1.0f}, {true, 0.0f}}))
      << "the first handler sees paused set before the time scale drops";
  EXPECT_EQ(player.locks(), PlayerLocksFlags::Paused);
  EXPECT_EQ(Time::timeScale(), 0.0f);

  seen.clear();
  // A second lock is held across the resume to show that resuming clears only the Paused bit and
  // keeps locks taken for other reasons.
  player.Lock(PlayerLocksFlags::DraggingFold);
  game.ResumeGame();
  // Resume follows the same order as pause: the flag changes, the event is raised, then the time
  // scale. The handler therefore sees paused already false with the scale still at 0.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, float>>{{false, 0.0f}}));
  EXPECT_FALSE(game.paused()) << "one resume undoes two pauses";
  EXPECT_EQ(player.locks(), PlayerLocksFlags::DraggingFold);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, BeginPlayTakesLanguagesScreenAndQualityAndEndPlayClearsPause) {
  // The middleware language, system language and display are all set before Begin, because begin
  // play reads them once. Setting them afterwards would not change the values checked here.
  static_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance())->language = "Deutsch";
  engine::Application::SetSystemLanguage(engine::SystemLanguage::Portuguese);
  display.size = {1600, 900};
  display.resolution = {2560, 1440, 75};
  display.mode = engine::FullScreenMode::FullScreenWindow;
  GameManager& game = Begin();
  EXPECT_EQ(game.speechLanguage(), "Deutsch");
  EXPECT_EQ(game.textLanguage(), "pt-BR");
  EXPECT_EQ(engine::LocalizationService::currentLanguageCode(), "en") << "begin play only stores the text language";
  // The authored value is a flag and the stored quality is the position of its bit: High is 4, or
  // 1 << 2, hence 2.
  EXPECT_EQ(game.quality(), 2) << "Linux takes the Standalone element, High (4): bit 2";
  EXPECT_EQ(game.fullScreenMode(), 1);
  EXPECT_EQ(Screen::resolutionScalingFixedDPIFactor(), 1.0f) << "1440 is not above 2000";
  EXPECT_TRUE(engine::TypewriterDatabase::isInitialized());
  game.PauseGame();
  // Destroying the host's object ends play for the managers. The game manager itself is still read
  // afterwards, so it outlives the host; its pause flag is reset although ResumeGame was never
  // called.
  engine::DestroyImmediate(GlobalManagers::instance()->gameObject());
  EXPECT_FALSE(game.paused());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "ending play leaves the time scale alone";
}

// The platform and display that begin play starts from, followed by the quality index, scaling
// factor and full-screen mode expected from them.
struct BeginCase {
  const char* name;
  engine::RuntimePlatform platform;
  engine::Resolution display;
  int quality;
  float dpiFactor;
  int fullScreenMode;
};

TEST_F(GameManagerTest, BeginPlayQualityAndScalingFollowPlatformAndDisplay) {
  // The factor drops to 0.85 only if both sides are strictly above 2000: 2560x2048 qualifies,
  // 2560x1440 fails on its height, and 2000x2560 fails because 2000 itself does not count.
  const BeginCase cases[] = {
      {"Android takes Medium (2): bit 1", engine::RuntimePlatform::Android, {2560, 1440, 60}, 1, 1.0f, 0},
      {"both sides above 2000 scale to 0.85", engine::RuntimePlatform::Android, {2560, 2048, 60}, 1, 0.85f, 0},
      {"exactly 2000 is not above", engine::RuntimePlatform::LinuxPlayer, {2000, 2560, 60}, 2, 1.0f, 3},
  };
  for (const BeginCase& row : cases) {
    SCOPED_TRACE(row.name);
    // Begin play runs once per host, so each row needs a fresh one. The first TearDown undoes the
    // SetUp that gtest already ran, and gtest's own final TearDown pairs with the last SetUp here.
    TearDown();
    SetUp();
    engine::Application::SetPlatform(row.platform);
    display.resolution = row.display;
    display.mode = engine::FullScreenMode::Windowed;
    GameManager& game = Begin();
    EXPECT_EQ(game.quality(), row.quality);
    EXPECT_EQ(Screen::resolutionScalingFixedDPIFactor(), row.dpiFactor);
    EXPECT_EQ(game.fullScreenMode(), row.fullScreenMode) << "0 on mobile, the window's mode elsewhere";
  }
}

TEST_F(GameManagerTest, DefaultQualityWithoutAnElementForThePlatformStartsLowWithAWarning) {
  // An asset with only its type line still loads. With no quality element to match, the manager
  // falls back to index 0 and logs a warning instead of failing.
  WriteManagers({{"GameManager", "type: Project.GameManager\n"}});
  StartDriver();
  GlobalManagers::CreateInstance();
  EXPECT_EQ(GlobalManagers::gameManager()->quality(), 0);
  EXPECT_TRUE(log.Contains("has no default quality for this platform", engine::LogLevel::Warning));
}

TEST_F(GameManagerTest, LanguagesReachTheMiddlewareTheDialogueLinesAndTheLocalisation) {
  GameManager& game = Begin();
  auto* audio = static_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
  game.ChangeSpeechLanguage("French");
  EXPECT_EQ(audio->language, "French");

  // With no middleware installed the setter must not call through null. The audio pointer still
  // refers to the old recorder, which lets the test confirm that it kept French.
  engine::AudioMiddleware::SetInstance(nullptr);
  game.ChangeSpeechLanguage("Italian");
  EXPECT_EQ(game.speechLanguage(), "Italian") << "without a middleware only stored";
  EXPECT_EQ(audio->language, "French");
  engine::AudioMiddleware::Reset();

  int& changes = Count(engine::LocalizationService::onLanguageChanged, counters);
  game.ChangeTextLanguage("ja");  // outside a level: no dialogue runner
  EXPECT_EQ(engine::LocalizationService::currentLanguageCode(), "ja");
  engine::LineProvider lines;
  engine::DialogueRunner runner;
  runner.lineProvider = &lines;
  // The line provider is reached through the level manager's dialogue runner, so its language
  // changes only once a runner is registered there. The earlier change to Japanese had to work
  // without one.
  GlobalManagers::levelManager()->SetLevelDialogueRunner(&runner);
  game.ChangeTextLanguage("fr-FR");
  EXPECT_EQ(lines.textLanguageCode, "fr-FR");
  EXPECT_EQ(game.textLanguage(), "fr-FR");
  EXPECT_EQ(engine::LocalizationService::currentLanguageCode(), "fr-FR");
  // One notification for Japanese and one for French: the presence of a runner adds no second one.
  EXPECT_EQ(changes, 2);

  EXPECT_FALSE(game.IsInDialogue());
  // A line that a view holds keeps the dialogue running.
  struct HoldingView : engine::DialogueViewBase {
    // The completion callback is deliberately never called. Calling it would let the line finish
    // and the dialogue end, and the IsInDialogue check below would then fail.
    void RunLine(const engine::LocalizedLine&, std::function<void()>) override {}
  } view;
  engine::DialogueScript script;
  engine::DialogueScript::Parse("node Intro\nline Fox hello\n", "Dialogue/Intro.dialogue", script);
  runner.AddScript(script);
  runner.AddDialogueView(&view);
  runner.StartDialogue("Intro");
  EXPECT_TRUE(game.IsInDialogue());
  // IsInDialogue asks the level manager's current runner, so clearing it gives false even though
  // the runner still holds its line. It also drops the pointer to a local object before that
  // object goes out of scope.
  GlobalManagers::levelManager()->SetLevelDialogueRunner(nullptr);
  EXPECT_FALSE(game.IsInDialogue());
}

TEST_F(GameManagerTest, TextScalesAndCameraRotationNotifyTheirListeners) {
  GameManager& game = Begin();
  int& relayouts = Count(GlobalManagers::menuManager()->onTextScaleChange, counters);
  game.ChangeMenuTextScale(2);
  game.ChangeGameTextScale(3);
  game.ChangeSubtitleTextScale(3);
  game.ChangeSubtitleTextScale(3);  // no equality test: notified again
  // One relayout for each of the four calls, including the subtitle scale that was set to 3 twice.
  EXPECT_EQ(relayouts, 4);
  EXPECT_EQ(game.menuTextScale(), 2);
  EXPECT_EQ(game.subtitleTextScale(), 3);

  engine::GameObject* object = engine::GameObject::Create("Player Camera");
  PlayerCamera* camera = object->AddComponent<PlayerCamera>();
  GlobalManagers::playerManager()->SetPlayerCamera(camera);
  game.ChangeCameraRotationEnabled(true);  // already on
  // A negative start time means that no transition has begun. Enabling rotation when it is already
  // enabled must not start one.
  EXPECT_LT(camera->animationStartTime(), 0);
  game.ChangeCameraRotationEnabled(false);
  EXPECT_EQ(camera->animationScale(), 2.0f);
  EXPECT_FALSE(game.cameraRotationEnabled());
}

TEST_F(GameManagerTest, RestoreOfACapturedRecordGivesTheSameSettingsWithoutACameraTransition) {
  GameManager& game = Begin();
  engine::GameObject* object = engine::GameObject::Create("Player Camera");
  PlayerCamera* camera = object->AddComponent<PlayerCamera>();
  GlobalManagers::playerManager()->SetPlayerCamera(camera);
  game.ChangeShowGrid(true);
  game.SetReducedFlashing(true);
  game.ChangeTextLanguage("de");
  game.ChangeCameraRotationEnabled(false);
  // Taken after the setter above has started a transition. If restoring went through that setter
  // and started another, the start time would move.
  const double transitionAt = camera->animationStartTime();
  SaveManager::GameSettings record;
  game.CaptureSettings(record);
  record.valid = true;
  EXPECT_EQ(record.resolutionWidth, 1280);
  EXPECT_EQ(record.resolutionRefreshRate, 60);
  EXPECT_EQ(record.fullScreenMode, 3) << "Linux keeps its windowed mode";

  // The settings are moved away from the captured values first, so the checks prove that the
  // restore wrote them back.
  game.ChangeShowGrid(false);
  game.SetReducedFlashing(false);
  game.ChangeTextLanguage("en");
  game.RestoreSettings(record, true);
  EXPECT_TRUE(game.showGrid());
  EXPECT_TRUE(game.reducedFlashing());
  EXPECT_EQ(game.textLanguage(), "de");
  EXPECT_FALSE(game.cameraRotationEnabled());
  EXPECT_EQ(camera->animationStartTime(), transitionAt) << "a plain store";
  EXPECT_EQ(display.mode, engine::FullScreenMode::Windowed);
}

TEST_F(GameManagerTest, RestoreSkipsAResolutionWithAPartNotAboveZeroAndAnInvalidRecord) {
  GameManager& game = Begin();
  SaveManager::GameSettings record;
  // One part at zero is enough to skip the resolution, even though the height and refresh rate are
  // usable. The other settings in the record must still be applied.
  record.resolutionWidth = 0;
  record.resolutionHeight = 1080;
  record.resolutionRefreshRate = 60;
  record.showGrid = true;
  record.speechLocCode = "Spanish";
  record.textLocCode = "es-ES";
  record.menuTextScale = 2;

  // The second argument decides whether the record counts. The same record is passed again below
  // with true and is then applied.
  game.RestoreSettings(record, false);
  EXPECT_FALSE(game.showGrid()) << "an invalid record restores nothing";

  int& grid = Count(game.onShowGridChange, counters);
  game.RestoreSettings(record, true);
  EXPECT_EQ(display.setResolutionCalls, 0);
  EXPECT_EQ(display.size, engine::Vector2Int(1280, 720));
  EXPECT_EQ(grid, 1);
  EXPECT_EQ(game.speechLanguage(), "Spanish");
  EXPECT_EQ(engine::LocalizationService::currentLanguageCode(), "es-ES");
  EXPECT_EQ(game.menuTextScale(), 2);

  // Now all three parts are above zero, so the same record sets the resolution exactly once.
  record.resolutionWidth = 1600;
  record.resolutionHeight = 900;
  record.fullScreenMode = 3;
  game.RestoreSettings(record, true);
  EXPECT_EQ(display.setResolutionCalls, 1);
  EXPECT_EQ(display.size, engine::Vector2Int(1600, 900));
  EXPECT_EQ(grid, 1) << "already on";
}

TEST_F(GameManagerTest, ScreenCheckReportsAChangeOnceAndNotADisplayThatDiffersFromTheWindow) {
  display.size = {1280, 720};
  display.resolution = {2560, 1440, 60};  // the window is smaller than the display, as with DPI scaling
  GameManager& game = Begin();
  int& sizeChanges = Count(game.onScreenSizeChange, counters);
  int& relayouts = Count(GlobalManagers::menuManager()->onTextScaleChange, counters);
  std::vector<int> rates;
  game.onFrameRateChange.Add([&](int r) { rates.push_back(r); });
  // Several quiet frames set the baseline. The check compares the screen with what it saw before,
  // not the window with the display; otherwise this smaller window would be reported every frame.
  Frame(3);
  EXPECT_EQ(sizeChanges, 0);

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"window size",
       [&] {
         display.size = {1024, 768};
       }},
      {"refresh rate", [&] { display.resolution.refreshRate = 120; }},
      {"full-screen mode", [&] { display.mode = engine::FullScreenMode::MaximizedWindow; }},
  };
  // The counts and the list of rates are never cleared, so after the nth change each must stand at
  // n.
  int expected = 0;
  for (const Change& row : changes) {
    SCOPED_TRACE(row.name);
    row.apply();
    Frame();
    ++expected;
    EXPECT_EQ(sizeChanges, expected);
    EXPECT_EQ(relayouts, expected);
    // Each change applies the target again, so after the second change the list is {60, 60}. The
    // 120 Hz refresh rate leaves the target itself at 60.
    EXPECT_EQ(rates, std::vector<int>(size_t(expected), 60)) << "the target frame rate is applied again";
    Frame(2);
    EXPECT_EQ(sizeChanges, expected) << "reported once";
  }
}

TEST_F(GameManagerTest, FullScreenModeChangeReappliesTheResolution) {
  GameManager& game = Begin();
  // Only the mode changes. The size is applied again with it and has to come back as the same
  // 1280x720.
  game.ChangeFullScreenMode(0);
  EXPECT_EQ(display.mode, engine::FullScreenMode::ExclusiveFullScreen);
  EXPECT_EQ(display.size, engine::Vector2Int(1280, 720));
  EXPECT_EQ(game.fullScreenMode(), 0);
}

}  // namespace

// The window a start opens from the saved settings: the command line's size wins, a saved size
// that is not one is left alone, and a saved window is kept on the display's usable area.
TEST(WindowResolutionFromSettings, TheSavedWindowIsKeptOnTheDisplayAndAGivenSizeWins) {
  using engine::FullScreenMode;
  using engine::Resolution;
  using engine::Vector2Int;
  // The saved window, its mode, whether a size was given and the usable area, with the result
  // wanted. An empty result means that the window is left as it is.
  struct Case {
    const char* what;
    Resolution saved;
    FullScreenMode mode;
    bool sizeGiven;
    Vector2Int usable;
    std::optional<Resolution> want;
  };
  const Vector2Int laptop{1280, 720}, desk{1920, 1050};  // a desktop less its panel
  // Each side is clamped by itself and the refresh rate passes through: 1600x1080 on 1920x1050
  // becomes 1600x1050. The lower limit is 640x360, but the usable area wins when it is smaller
  // still, so 200x100 on 600x300 becomes 600x300. With an unknown area of 0x0 there is no upper
  // limit, and 3840x100 becomes 3840x360.
  const Case cases[] = {
      {"fits", {1024, 600, 60}, FullScreenMode::Windowed, false, laptop, Resolution{1024, 600, 60}},
      {"the display's whole usable area",
       {1280, 720, 60},
       FullScreenMode::Windowed,
       false,
       laptop,
       Resolution{1280, 720, 60}},
      {"too big both ways", {3840, 2160, 60}, FullScreenMode::Windowed, false, laptop, Resolution{1280, 720, 60}},
      {"too tall only", {1600, 1080, 144}, FullScreenMode::Windowed, false, desk, Resolution{1600, 1050, 144}},
      {"too wide only", {5000, 700, 60}, FullScreenMode::Windowed, false, laptop, Resolution{1280, 700, 60}},
      {"too small", {200, 100, 60}, FullScreenMode::Windowed, false, laptop, Resolution{640, 360, 60}},
      {"too small on a display smaller still",
       {200, 100, 60},
       FullScreenMode::Windowed,
       false,
       {600, 300},
       Resolution{600, 300, 60}},
      {"an unknown usable area clamps only from below",
       {3840, 100, 60},
       FullScreenMode::Windowed,
       false,
       {0, 0},
       Resolution{3840, 360, 60}},
      {"full screen takes the nearest display mode",
       {3840, 2160, 60},
       FullScreenMode::ExclusiveFullScreen,
       false,
       laptop,
       Resolution{3840, 2160, 60}},
      {"no width", {0, 720, 60}, FullScreenMode::Windowed, false, laptop, std::nullopt},
      {"a negative height", {1280, -720, 60}, FullScreenMode::Windowed, false, laptop, std::nullopt},
      {"no refresh rate", {1280, 720, 0}, FullScreenMode::Windowed, false, laptop, std::nullopt},
      {"--size given, the saved one fits", {1024, 600, 60}, FullScreenMode::Windowed, true, laptop, std::nullopt},
      {"--size given, the saved one too big", {3840, 2160, 60}, FullScreenMode::Windowed, true, laptop, std::nullopt},
      {"--size given, the saved one full screen",
       {1280, 720, 60},
       FullScreenMode::ExclusiveFullScreen,
       true,
       laptop,
       std::nullopt},
      {"--size given, nothing saved", {0, 0, 0}, FullScreenMode::Windowed, true, laptop, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Resolution> got = WindowResolutionFromSettings(c.saved, c.mode, c.sizeGiven, c.usable);
    // An ASSERT, because the lines below read both values; a mismatch must stop the test before an
    // empty optional is dereferenced.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->width, c.want->width);
    EXPECT_EQ(got->height, c.want->height);
    EXPECT_EQ(got->refreshRate, c.want->refreshRate);
  }
}

// Restored on a small display the saved window shrinks onto it; in a run whose size was given the
// saved window is neither applied nor overwritten, until the player picks a size in the settings.
TEST_F(GameManagerTest, ASavedWindowFitsTheDisplayAndAGivenSizeIsNotSavedOverIt) {
  display.size = {1280, 720};
  display.resolution = {1280, 720, 60};
  // The usable height is 30 less than the display's, so the restored window shows which of the two
  // limits it: 3840x2160 has to end as 1280x690, not 1280x720.
  display.usable = {1280, 690};
  GameManager& game = Begin();
  SaveManager::GameSettings none;  // what a first run given --size leaves: no window, mode 0
  none.valid = true;
  // Mode 0 means exclusive full screen elsewhere, but here it is just the record's default. It
  // must not be applied when the record holds no window size.
  game.RestoreSettings(none, true);
  EXPECT_EQ(game.fullScreenMode(), 3) << "no saved window: the window keeps its own mode";
  EXPECT_EQ(display.setResolutionCalls, 0);

  SaveManager::GameSettings saved;
  saved.valid = true;
  saved.fullScreenMode = 3;
  saved.resolutionWidth = 3840;
  saved.resolutionHeight = 2160;
  saved.resolutionRefreshRate = 60;
  game.RestoreSettings(saved, true);
  EXPECT_EQ(display.size, engine::Vector2Int(1280, 690));

  Screen::SetWindowSizeGiven(true);
  // Written straight to the display record, not through a setter, and the call count is cleared
  // afterwards, so any later call must come from the restore.
  display.size = {1000, 500};  // the window the command line asked for
  display.setResolutionCalls = 0;
  game.RestoreSettings(saved, true);
  EXPECT_EQ(display.setResolutionCalls, 0) << "the given size stays";
  EXPECT_EQ(display.size, engine::Vector2Int(1000, 500));
  // Starts as a copy of the saved record, so fields that the capture leaves alone keep 3840x2160.
  // Had it written the current window, they would read 1000x500.
  SaveManager::GameSettings written = saved;
  game.CaptureSettings(written);
  EXPECT_EQ(written.resolutionWidth, 3840) << "the saved window is left as it was";
  EXPECT_EQ(written.resolutionHeight, 2160);
  EXPECT_EQ(written.fullScreenMode, 3);

  // An explicit choice ends the protection of the saved window: the next capture writes 1024x600
  // although the size-given flag is still set.
  game.SetResolution({1024, 600, 60});  // the player's choice in the settings
  game.CaptureSettings(written);
  EXPECT_EQ(written.resolutionWidth, 1024);
  EXPECT_EQ(written.resolutionHeight, 600);
  // The flag is static and would otherwise carry over into later tests in the same process.
  Screen::SetWindowSizeGiven(false);
}
