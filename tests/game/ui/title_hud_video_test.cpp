// The title, the HUD and the video settings on the game's managers in a small game with game flows:
// the title's buttons (Continue only with a saved game, New Game into the flow's first level,
// Settings and back, Credits staying, Quit asking); the HUD's pause button (touch only, faded under
// a window), its save-failure sign from a failed write of the real save manager, and its subtitle
// line following the switch; the video screen's choices from a display's modes and each setting
// applied, written and read back; Quit to Title reporting the exit to analytics.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/input/input_state.h"
#include "engine/runtime/application.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/save/save_manager.h"
#include "game/services/analytics_manager.h"
#include "game/story/subtitle_line.h"
#include "game/story/subtitles_display.h"
#include "game/ui/credits_ui_screen.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/global_ui_elements_controller.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/settings_ui_screens.h"
#include "game/ui/title_menu_ui_screen.h"
#include "game/ui/video_settings_ui_screen.h"
#include "tests/game/ui/menu_test_bed.h"
#include "tests/support/test_access.h"

namespace {

using engine::Resolution;
using engine::Vector2Int;

// Runs the real managers over a one-level game, with a fake display in place of the platform's.
// The pointers below are filled by SetUp, whose fatal assertions keep a test body from running
// when one of them is null.
class MenusTest : public MenuTestBed {
 protected:
  void SetUp() override {
    // The base comes first, since the files below go into the data folder it works with. They must
    // all be written before Start, which brings up the managers that read them.
    MenuTestBed::SetUp();  // the shipped texts
    // One game flow: level Alpha.
    WriteFile("Managers/GameFlowController.asset",
              "type: Project.GameFlowController\nm_GameFlows: [Main]\nm_DefaultGameFlow: Main\n"
              "m_SaveErrorGameFlow: Main\nm_LoadGameFlow: Main\n");
    WriteFile("Flows/Main.asset",
              "type: Project.GameFlow\nm_Flow:\n  - m_Valid: true\n    m_Path: Alpha\n    m_Type: 2\n"
              "    m_StateObject: Alpha\n");
    // The shipped menus build their UI event system: the keys' and pads' selection lives there.
    folder().Append("Managers/MenuManager.asset", "m_CreateEventSystem: true\n");
    // The fake display is in place before the managers start, so what they read and apply at
    // startup already goes to it.
    engine::Screen::SetDisplay(&display);
    Start("m_GameFlowController: GameFlowController\n");
    ASSERT_TRUE(Settle());
    menu = GlobalManagers::menuManager();
    game = GlobalManagers::gameManager();
    save = GlobalManagers::saveManager();
    ASSERT_TRUE(menu && game && save);
    hud = menu->hud();
    ASSERT_NE(hud, nullptr);
  }
  void TearDown() override {
    // The menus and managers are taken down while the display is still set. The pointer is then
    // cleared because the display is a member of this fixture and is destroyed with it.
    MenuTestBed::TearDown();
    engine::Screen::SetDisplay(nullptr);
  }
  // The title as the start menu scene holds it, built on the menus' canvas.
  TitleMenuUIScreen* BuildTitle() {
    engine::GameObject* o = engine::GameObject::Create("Title", &menu->canvas()->transform());
    o->AddComponent<engine::RectTransform>();
    // The object is inactive while the component is added and its fields are filled, and is
    // switched on only once all five buttons and the logo are in place. Activating it earlier
    // would let the title run with null buttons.
    o->SetActive(false);
    auto* title = o->AddComponent<TitleMenuUIScreen>();
    title->m_ContinueButton = MenuLook::CreateButton(o->transform(), "Continue", "Menus/Continue", {300, 60});
    title->m_NewGameButton = MenuLook::CreateButton(o->transform(), "New Game", "Menus/NewGame", {300, 60});
    title->m_SettingsButton = MenuLook::CreateButton(o->transform(), "Settings", "Settings", {300, 60});
    title->m_CreditsButton = MenuLook::CreateButton(o->transform(), "Credits", "Menus/Credits", {300, 60});
    title->m_QuitButton = MenuLook::CreateButton(o->transform(), "Quit", "Menus/Quit", {300, 60});
    title->m_Logo = MenuLook::CreateRect(o->transform(), "Logo", {0.5f, 1}, {0, -80}, {600, 100});
    o->SetActive(true);
    Frame();
    return title;
  }
  // The frame after opening lets the screen settle before a test reads its lists. The pointer
  // belongs to the menu manager, so a test may open the same screen again.
  VideoSettingsUIScreen* OpenVideo() {
    VideoSettingsUIScreen* video = menu->videoSettingsScreen();
    video->OpenScreen();
    Frame();
    return video;
  }

  engine::FakeDisplay display;
  MenuManager* menu = nullptr;
  GameManager* game = nullptr;
  SaveManager* save = nullptr;
  GlobalUIElementsController* hud = nullptr;
};

TEST_F(MenusTest, TheTitleAnswersEachOfItsButtons) {
  TitleMenuUIScreen* title = BuildTitle();
  ASSERT_TRUE(title->isOpen());
  EXPECT_EQ(title->m_Logo->transform().childCount(), 10u) << "a shadow and a tile per letter of PAPER";
  ASSERT_FALSE(TitleMenuUIScreen::HasGameToContinue());
  EXPECT_FALSE(title->m_ContinueButton->gameObject()->activeSelf()) << "nothing saved to go on with";
  // The selection is checked only after further frames, as it is not expected to be there as soon
  // as the title opens.
  Frame(2);
  EXPECT_EQ(menu->eventSystem()->currentSelectedGameObject(), title->m_NewGameButton->gameObject())
      << "keys and the pad start on New Game";

  // Settings opens the hub over the title, whose back returns to it.
  title->m_SettingsButton->onClick.Raise();
  ASSERT_TRUE(menu->settingsScreen()->isOpen());
  EXPECT_FALSE(title->isOpen());
  menu->settingsScreen()->Back();
  EXPECT_TRUE(title->isOpen());

  // Credits roll over the title; their back returns to it.
  title->m_CreditsButton->onClick.Raise();
  ASSERT_NE(menu->creditsScreen(), nullptr);
  EXPECT_TRUE(menu->creditsScreen()->isOpen());
  EXPECT_FALSE(title->isOpen());
  menu->creditsScreen()->Back();
  Frame();
  EXPECT_TRUE(title->isOpen());

  // Quit asks; Return reopens the title; Quit quits once the unload is done.
  title->m_QuitButton->onClick.Raise();
  DialogueUIScreen* window = menu->dialogueWindow();
  ASSERT_TRUE(window->isOpen());
  EXPECT_FALSE(title->isOpen());
  // Only the refusal is played through: the title must come back and no quit may have been
  // requested. Accepting would ask the application to quit.
  window->CancelDialogue();
  Frame();
  EXPECT_TRUE(title->isOpen());
  EXPECT_FALSE(engine::Application::quitRequested());

  // New Game offers the save slots, where a slot is chosen to play in.
  title->m_NewGameButton->onClick.Raise();
  Frame();
  ASSERT_NE(menu->loadGameScreen(), nullptr);
  EXPECT_TRUE(menu->loadGameScreen()->isOpen());
  EXPECT_FALSE(title->isOpen());
}

TEST_F(MenusTest, ContinueShowsOnlyWithASavedGameAndIsThenTheFirstAnswerIntoThatSlot) {
  // A game saved in slot 2, as the slots read at the start would give it.
  SaveManager::SaveSlot& slot = TestAccess::saveSlots(*save)[2];
  slot.valid = true;
  slot.lastSave = 7;
  TestAccess::slotStates(*save) = {SaveManager::SlotState::Empty, SaveManager::SlotState::Empty,
                                   SaveManager::SlotState::Loaded};
  // Checked first so that a failure below points at the title and not at the choice of slot.
  ASSERT_EQ(save->GetLastSaveSlotIndex(), 2);
  TitleMenuUIScreen* title = BuildTitle();
  EXPECT_TRUE(title->m_ContinueButton->gameObject()->activeSelf());
  Frame(2);
  EXPECT_EQ(menu->eventSystem()->currentSelectedGameObject(), title->m_ContinueButton->gameObject());
  title->m_ContinueButton->onClick.Raise();
  EXPECT_EQ(save->slotIndex(), 2) << "the slot the save manager offers";
  ASSERT_TRUE(Settle(400));
  // Comparing with the flow named Main shows that Continue went all the way into the game flow and
  // did not stop at choosing the slot.
  EXPECT_EQ(levels().gameFlowController()->currentGameFlow(), levels().gameFlowController()->GetGameFlow("Main"));
}

TEST_F(MenusTest, QuitToTitleReportsTheExitToAnalytics) {
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  AnalyticsManager* analytics = GlobalManagers::analyticsManager();
  ASSERT_NE(analytics, nullptr);
  // Starting up and entering the level may already have recorded events, so only those added from
  // this index on are counted. Exactly one exit must be among them: a second report would fail the
  // test as surely as a missing one.
  const size_t before = analytics->gameEvents().size();
  menu->QuitGame();
  ASSERT_TRUE(Settle(400));
  size_t exits = 0;
  for (size_t i = before; i < analytics->gameEvents().size(); ++i)
    exits += analytics->gameEvents()[i].eventName() == "exitGame";
  EXPECT_EQ(exits, 1u);
}

// The button needs a level being played, touch input, no window over it and no pause menu. The
// test changes these conditions one after another, checking the button after each.
TEST_F(MenusTest, ThePauseButtonIsATouchThingAndFadesUnderAWindow) {
  InputManager* input = GlobalManagers::inputManager();
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  Frame();
  EXPECT_FALSE(hud->pauseButtonAvailable()) << "the mouse and keys have Escape";
  // Switches the input to touch without a real finger on a screen. The HUD takes the change up in
  // the frame that follows.
  input->DetectTouch();
  Frame();
  EXPECT_TRUE(hud->pauseButtonAvailable());
  menu->DisplayDialogueWindow("Quit Game Title", "Quit Warning", "Quit", "Return", nullptr, nullptr);
  Frame();
  EXPECT_TRUE(hud->fadePauseButton);
  EXPECT_FALSE(hud->pauseButtonAvailable()) << "faded while the window is up";
  // Fading is more than a look: the group also stops blocking raycasts, so the faded button does
  // not catch taps while the window is up. Cancelling the window must undo both.
  EXPECT_FALSE(hud->m_PauseGroup->blocksRaycasts);
  menu->dialogueWindow()->CancelDialogue();
  Frame();
  EXPECT_FALSE(hud->fadePauseButton);
  EXPECT_TRUE(hud->pauseButtonAvailable());
  EXPECT_TRUE(hud->m_PauseGroup->blocksRaycasts);
  // Its click is the escape of the pause menu.
  hud->m_PauseButton->onClick.Raise();
  Frame();
  EXPECT_TRUE(menu->pauseMenuScreen()->isOpen());
  EXPECT_FALSE(hud->pauseButtonAvailable()) << "paused: the menu has the way back";
  // Off a level it is never there.
  menu->pauseMenuScreen()->CloseScreen();
  menu->QuitGame();
  ASSERT_TRUE(Settle(400));
  Frame();
  EXPECT_FALSE(hud->pauseButtonAvailable());
}

TEST_F(MenusTest, AFailedSettingsWriteShowsTheSignUntilItPasses) {
  Frame();
  EXPECT_FALSE(hud->saveFailedShown());
  // A folder where the settings file goes: the write cannot replace it.
  const std::filesystem::path file = save->GetSettingsFilePath();
  // Whatever is at the path goes first, since folders cannot be created beneath a regular file.
  // The inner folder keeps the blocking folder from being empty, so a rename cannot replace it
  // either.
  std::filesystem::remove_all(file);
  std::filesystem::create_directories(file / "blocked");
  engine::Task<> write = save->SaveSettingsAsync();
  // The task counts as done when the write has failed as well, so this wait ends without a
  // settings file.
  Until([&] { return write.IsDone(); });
  Frame();
  EXPECT_TRUE(hud->saveFailedShown());
  EXPECT_NE(hud->lastSaveFailure().find("settings"), std::string::npos) << hud->lastSaveFailure();
  // With the folder gone a retry can succeed. The test never asks for another save, so the file
  // found at the end must come from the save manager's own retry.
  std::filesystem::remove_all(file);
  // The sign stays its while, and goes once the write was retried and passed.
  for (int i = 0; i < 8; ++i) Frame();  // 2 s
  EXPECT_TRUE(hud->saveFailedShown());
  // The second argument bounds the wait, so a sign that never goes fails the next check instead of
  // hanging the test.
  Until([&] { return !hud->saveFailedShown(); }, 200);
  EXPECT_FALSE(hud->saveFailedShown());
  EXPECT_TRUE(std::filesystem::is_regular_file(file)) << "the retry wrote it";
}

TEST_F(MenusTest, TheHudHoldsTheSubtitleLineAndFollowsTheSwitch) {
  // The HUD is itself a SubtitleLine, and the cast gives its address as that base, which is what
  // Bound returns. The calls below go through that interface, as a speaker's would.
  ASSERT_EQ(SubtitleLine::Bound(), static_cast<SubtitleLine*>(hud)) << "the audio manager speaks to the HUD";
  SubtitlesDisplay* line = hud->m_SubtitlesDisplay.Get();
  ASSERT_NE(line, nullptr);
  SubtitleLine::Bound()->DisplaySubtitle("Resume", 0, 2);
  Frame();
  EXPECT_TRUE(line->isShowing());
  EXPECT_EQ(line->shownText(), "Resume") << "translated; two seconds show it whole";
  // The HUD follows the switch in its next frame, so each change is followed by one before
  // anything is checked or displayed.
  game->ChangeSubtitlesEnabled(false);
  Frame();
  EXPECT_FALSE(hud->subtitlesEnabled());
  EXPECT_FALSE(line->isShowing()) << "switching off clears the line";
  // A line sent while subtitles are off must not appear. After switching back on the test sends it
  // afresh.
  SubtitleLine::Bound()->DisplaySubtitle("Resume", 0, 2);
  Frame();
  EXPECT_FALSE(line->isShowing());
  game->ChangeSubtitlesEnabled(true);
  Frame();
  SubtitleLine::Bound()->DisplaySubtitle("Resume", 0, 2);
  EXPECT_TRUE(line->isShowing());
}

// BuildChoices is static and works on its arguments alone, so these cases need no fixture,
// managers or display.
TEST(VideoChoices, TheDisplaysModesGiveDistinctSizesAndTheCurrentSizesRates) {
  // Rates are taken only from modes of the current size. In the first case 1920 x 1080 gives 60
  // and 144, and the mode of 1280 x 720 adds a size but no rate. In the fourth no mode matches
  // 1000 x 700, so that size is appended and the rates stay empty.
  struct Case {
    const char* name;
    std::vector<Resolution> modes;
    Vector2Int current;
    std::vector<Vector2Int> sizes;
    std::vector<int> rates;
  } cases[] = {
      {"one size at two rates",
       {{1920, 1080, 60}, {1920, 1080, 144}, {1280, 720, 60}},
       {1920, 1080},
       {{1920, 1080}, {1280, 720}},
       {60, 144}},
      {"repeats kept once, in the platform's order",
       {{2560, 1440, 60}, {1920, 1080, 60}, {2560, 1440, 60}, {1920, 1080, 60}},
       {1920, 1080},
       {{2560, 1440}, {1920, 1080}},
       {60}},
      {"sizes that are no size and unknown rates left out",
       {{0, 0, 60}, {-1, 720, 60}, {1280, 720, 0}, {1280, 720, 75}},
       {1280, 720},
       {{1280, 720}},
       {75}},
      {"a window the display does not list comes last, without rates",
       {{1920, 1080, 60}},
       {1000, 700},
       {{1920, 1080}, {1000, 700}},
       {}},
      {"no modes at all", {}, {800, 600}, {{800, 600}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lists start with leftovers that no case expects, so BuildChoices has to clear them
    // before filling them. The case without modes would otherwise keep the rate 5.
    std::vector<Vector2Int> sizes = {{1, 1}};
    std::vector<int> rates = {5};
    VideoSettingsUIScreen::BuildChoices(c.modes, c.current, sizes, rates);
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(rates, c.rates);
  }
}

TEST(VideoChoices, WindowModesAndFrameRateCapsMapToTheirEntries) {
  // The two mappings are not exact inverses. Modes 0 and 2 share entry 0, so mode 2 comes back as
  // 0, and entry 2 stands for mode 3 because the list has no gap.
  const int modeToIndex[][2] = {{0, 0}, {1, 1}, {2, 0}, {3, 2}};
  for (auto [mode, index] : modeToIndex) EXPECT_EQ(VideoSettingsUIScreen::WindowModeIndex(mode), index) << mode;
  const int indexToMode[][2] = {{0, 0}, {1, 1}, {2, 3}};
  for (auto [index, mode] : indexToMode) EXPECT_EQ(VideoSettingsUIScreen::FullScreenModeFor(index), mode) << index;
  // Each row is a cap, the starting frame rate and the expected entry. A cap of 0 stands for the
  // starting rate: with 60 it gives entry 1, with 45 it finds no entry and falls to 4. So do -1
  // and an unlisted cap such as 77.
  const int caps[][3] = {{30, 60, 0}, {0, 60, 1}, {-1, 60, 4}, {144, 60, 3}, {0, 45, 4}, {77, 60, 4}};
  for (auto [cap, start, index] : caps)
    EXPECT_EQ(VideoSettingsUIScreen::FrameRateCapIndex(cap, start), index) << cap << " starting at " << start;
}

TEST_F(MenusTest, EachVideoSettingIsAppliedAtOnceWrittenAndReadBack) {
  // The window's size differs from the display's resolution, so the checks can tell which of them
  // the screen shows as current. The size 1280 x 720 lists 60, 50 and 60 again, which must come
  // out as 60 and 50 in that order.
  display.size = {1280, 720};
  display.resolution = {1920, 1080, 60};
  display.mode = engine::FullScreenMode::Windowed;
  display.modes = {{1920, 1080, 60}, {1920, 1080, 120}, {1280, 720, 60}, {1280, 720, 50}, {1280, 720, 60}};
  Frame();
  VideoSettingsUIScreen* video = OpenVideo();
  ASSERT_TRUE(video->isOpen());
  EXPECT_EQ(video->m_ResolutionDropdown->options, (std::vector<std::string>{"1920 x 1080", "1280 x 720"}));
  EXPECT_EQ(video->m_ResolutionDropdown->value(), 1) << "the window's size";
  EXPECT_EQ(video->m_RefreshRateDropdown->options, (std::vector<std::string>{"60", "50"}));
  EXPECT_EQ(video->m_WindowModeDropdown->value(), 2);
  EXPECT_EQ(video->m_WindowModeDropdown->options[2], "In a window");

  video->m_ResolutionDropdown->SetValue(0);  // as the player picks it
  EXPECT_EQ(display.size, Vector2Int(1920, 1080));
  EXPECT_EQ(display.resolution.refreshRate, 60) << "the display's rate is kept";
  Frame();  // the game manager sees the new size: the lists follow it
  EXPECT_EQ(video->m_RefreshRateDropdown->options, (std::vector<std::string>{"60", "120"}));
  // Entry 1 is 120 only because the list was rebuilt for the new size in the frame above. In the
  // list for 1280 x 720 the same entry was 50.
  video->m_RefreshRateDropdown->SetValue(1);
  EXPECT_EQ(display.resolution.refreshRate, 120);
  EXPECT_EQ(display.size, Vector2Int(1920, 1080)) << "the size is kept";
  video->m_VsyncCheckbox->SetIsOn(true);
  EXPECT_EQ(engine::Screen::vSyncCount(), 1);
  video->m_VsyncCheckbox->SetIsOn(false);
  EXPECT_EQ(engine::Screen::vSyncCount(), 0);
  video->m_FrameRateDropdown->SetValue(0);
  EXPECT_EQ(engine::Screen::targetFrameRate(), 30);
  EXPECT_EQ(engine::Screen::vSyncCount(), 0) << "the player's vsync stays off";
  video->m_QualityDropdown->SetValue(2);
  EXPECT_EQ(game->quality(), 2);
  video->m_WindowModeDropdown->SetValue(1);
  EXPECT_EQ(display.mode, engine::FullScreenMode::FullScreenWindow);
  Frame();

  video->CloseScreen();
  // The write runs in the background, so it must be finished before the file is opened, or the
  // test could read old or partial text.
  FinishSaves();
  std::ifstream file(save->GetSettingsFilePath());
  ASSERT_TRUE(file.good());
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("frameRateCap: 30"), std::string::npos) << text;

  // Another run's values, then the file read as a start reads it.
  game->ChangeVsyncEnabled(true);
  game->ChangeFrameRateCap(-1);
  game->SetQuality(0);
  game->ChangeFullScreenMode(3);
  engine::Task<> load = save->LoadSettingsData();
  Until([&] { return load.IsDone(); });
  EXPECT_EQ(engine::Screen::vSyncCount(), 0);
  EXPECT_EQ(engine::Screen::targetFrameRate(), 30);
  EXPECT_EQ(game->quality(), 2);
  EXPECT_EQ(display.mode, engine::FullScreenMode::FullScreenWindow);
  EXPECT_EQ(display.size, Vector2Int(1920, 1080));
  EXPECT_EQ(display.resolution.refreshRate, 120);

  // The reopened screen shows them; a reset takes back all but the resolution.
  video = OpenVideo();
  EXPECT_FALSE(video->m_VsyncCheckbox->isOn());
  EXPECT_EQ(video->m_FrameRateDropdown->value(), 0);
  EXPECT_EQ(video->m_WindowModeDropdown->value(), 1);
  // The reset asks first, and nothing is expected to change until its window is accepted. The
  // video screen must be open again afterwards.
  video->m_ResetButton->onClick.Raise();
  menu->dialogueWindow()->AcceptDialogue();
  Frame();
  EXPECT_TRUE(video->isOpen());
  EXPECT_EQ(display.mode, engine::FullScreenMode::ExclusiveFullScreen);
  EXPECT_GT(engine::Screen::vSyncCount(), 0);
  // The cap goes back to the rate the game started with, not to a fixed number.
  EXPECT_EQ(engine::Screen::targetFrameRate(), game->GetStartTargetFrameRate());
  EXPECT_EQ(display.size, Vector2Int(1920, 1080)) << "the resolution stays";
  EXPECT_FALSE(game->showFPS());
}

TEST_F(MenusTest, TheVideoScreensWordsFollowTheLanguage) {
  VideoSettingsUIScreen* video = OpenVideo();
  EXPECT_EQ(video->m_QualityDropdown->options, (std::vector<std::string>{"Low", "Medium", "High"}));
  game->ChangeTextLanguage("fr");
  // The lists hold translated words, so an open screen has to fill them again. It does so by the
  // next frame, without being reopened.
  Frame();
  EXPECT_EQ(video->m_QualityDropdown->options, (std::vector<std::string>{"Basse", "Moyenne", "Haute"}));
  EXPECT_EQ(video->m_FrameRateDropdown->options.back(), "Illimité");
  game->ChangeTextLanguage("en");
}

}  // namespace
