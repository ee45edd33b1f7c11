// The development tools on the game's managers in a small game, headless (the null device): the
// overlays the menu manager makes build their ImGui windows by their switches and draw through the
// scene pipeline; the frame-rate texts and their guards; the game-flow history; the debug settings
// screen's controls reaching their managers, its entry in the settings hub only in development
// builds, and the SDK test panel it opens through the game's own binding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/localization/localization_service.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/application.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/imgui_overlay.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_image.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/paper/paper_manager.h"
#include "game/ui/debug_overlays.h"
#include "game/ui/debug_settings_ui_screen.h"
#include "game/ui/debug_tools.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/rebinding_ui_screens.h"
#include "game/ui/settings_ui_screens.h"
#include "tests/game/ui/menu_test_bed.h"

namespace {

using Window = DebugOverlays::Window;

// Each test calls Begin itself, because debug mode and the game flows are settled by files that
// have to lie in the folder before the game starts. Until Begin has run, the three manager
// pointers are null.
class DebugToolsTest : public MenuTestBed {
 protected:
  // `withFlows`: the game-flow controller of the levels' flow fixture ("Main", "Other").
  void Begin(bool debugMode, bool withFlows = false) {
    // Files first, then Start: the flow controller named in the text passed to Start comes from
    // this fixture, so it is named only when the fixture was added.
    if (withFlows) folder().AddFixture("levels/game_flows");
    WriteFile("Managers/GameManager.asset",
              std::string("type: Project.GameManager\nm_DebugMode: ") + (debugMode ? "true" : "false") + "\n");
    Start(withFlows ? "m_GameFlowController: GameFlowController\n" : "");
    ASSERT_TRUE(Settle());
    menu = GlobalManagers::menuManager();
    game = GlobalManagers::gameManager();
    ASSERT_TRUE(menu && game);
    overlays = menu->debugOverlays();
    ASSERT_NE(overlays, nullptr) << "the menu manager makes the overlays";
    engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  }
  // `script` belongs to this class and is destroyed before the base fixture's members, so the
  // driver lets go of its pointer first. The null check covers a driver that was never made.
  void TearDown() override {
    if (driver) driver->SetScriptedInput(nullptr);
    MenuTestBed::TearDown();
  }
  // A frame, drawn: the overlay builds its windows in the pipeline's last pass.
  void DrawnFrame() {
    Frame();
    engine::SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize());
  }
  // The list is returned by value, so a test can hold an earlier result next to a later one.
  // Callers compare the whole vector, which makes the order of the windows part of what is
  // checked.
  std::vector<Window> Windows() {
    DrawnFrame();
    DrawnFrame();  // the first frame learns how many cameras there are
    return overlays->lastWindows();
  }
  // Settle lets the level change finish before the state is read. The helper returns nothing
  // because the ASSERT macros can only be used in functions returning void.
  void EnterLevel() {
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(levels().isInGameplayLevel());
  }
  // Four switches live in the game manager and three are plain flags on the overlays, so both
  // places have to be cleared. The SDK panel keeps its open state in DebugSdkPanel and is not
  // touched here.
  void AllOff() {
    game->SetShowFPS(false);
    game->SetShowDebugText(false);
    game->SetShowArrowKeys(false);
    game->SetShowInspector(false);
    overlays->showMapGraph = overlays->showActors = overlays->showPaperFolds = false;
  }

  engine::ScriptedInput script;  // outlives the driver that plays it
  MenuManager* menu = nullptr;
  GameManager* game = nullptr;
  DebugOverlays* overlays = nullptr;
};

// The cases are filled by position: the first four switches go through the game manager's setters,
// the next three to the overlays' flags. `expected` is in the order in which lastWindows gives the
// windows.
struct SwitchCase {
  const char* name;
  bool fps, debugText, arrows, inspector, mapGraph, actors, folds;
  bool inLevel;
  std::vector<Window> expected;
};

TEST_F(DebugToolsTest, EachSwitchShowsItsWindowsDrawnUnderTheNullDevice) {
  Begin(true);
  EXPECT_EQ(DebugOverlays::Instance(), overlays);
  // These cases rely on no level being open, which is why each of them ends with Version. In the
  // last one three flags are on but only Actors shows, since the map graph and the folds need a
  // level.
  const std::vector<SwitchCase> menuCases = {
      {"nothing on: the version outside a level",
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       {Window::Version}},
      {"frame rate", true, false, false, false, false, false, false, false, {Window::FrameRate, Window::Version}},
      {"debug text outside a level: no map, no paper name",
       false,
       true,
       false,
       false,
       false,
       false,
       false,
       false,
       {Window::Cameras, Window::GameFlow, Window::Highlight, Window::Version}},
      {"arrows and inspector",
       false,
       false,
       true,
       true,
       false,
       false,
       false,
       false,
       {Window::Arrows, Window::Inspector, Window::Version}},
      {"map graph and folds need a level; actors do not",
       false,
       false,
       false,
       false,
       true,
       true,
       true,
       false,
       {Window::Actors, Window::Version}},
  };
  // The same switches give other lists here: Version is gone, and debug text gains MapUnderCursor
  // and PaperName, so its four windows become five.
  const std::vector<SwitchCase> levelCases = {
      {"nothing on in a level: no version while playing", false, false, false, false, false, false, false, true, {}},
      {"debug text in a level",
       false,
       true,
       false,
       false,
       false,
       false,
       false,
       true,
       {Window::Cameras, Window::GameFlow, Window::Highlight, Window::MapUnderCursor, Window::PaperName}},
      {"map graph, actors, folds in a level",
       false,
       false,
       false,
       false,
       true,
       true,
       true,
       true,
       {Window::MapGraph, Window::Actors, Window::PaperFolds}},
  };
  // Every switch is set for each case, so no case depends on the one before it. Only the level is
  // shared state, and the caller changes it between the two runs.
  auto run = [&](const std::vector<SwitchCase>& cases) {
    for (const SwitchCase& c : cases) {
      SCOPED_TRACE(c.name);
      AllOff();
      game->SetShowFPS(c.fps);
      game->SetShowDebugText(c.debugText);
      game->SetShowArrowKeys(c.arrows);
      game->SetShowInspector(c.inspector);
      overlays->showMapGraph = c.mapGraph;
      overlays->showActors = c.actors;
      overlays->showPaperFolds = c.folds;
      EXPECT_EQ(Windows(), c.expected);
      // With no window expected there is nothing to draw, so the triangle count says something
      // only for the other cases. The count of zero is checked in the test without debug mode.
      if (!c.expected.empty()) {
        EXPECT_GT(overlays->overlay()->lastTriangleCount(), 0u) << "drawn";
      }
    }
  };
  run(menuCases);
  EnterLevel();
  run(levelCases);
  // The paper panel names the level and its active section; the folds list the sheets.
  EXPECT_EQ(DebugOverlays::PaperNameText().substr(0, 6), "Alpha@");
  const std::vector<std::string> folds = DebugOverlays::PaperFoldLines();
  ASSERT_FALSE(folds.empty());
  EXPECT_NE(folds[0].find("points, 0 folded"), std::string::npos) << folds[0];
  // Paused: the arrows hide and the version shows; on resume they come back.
  AllOff();
  game->SetShowArrowKeys(true);
  EXPECT_EQ(Windows(), std::vector<Window>{Window::Arrows});
  game->PauseGame();
  EXPECT_EQ(Windows(), std::vector<Window>{Window::Version});
  game->ResumeGame();
  EXPECT_EQ(Windows(), std::vector<Window>{Window::Arrows});
  EXPECT_FALSE(DebugOverlays::PressArrow({0, 1})) << "no player in this level";
}

TEST_F(DebugToolsTest, WithoutDebugModeOnlyTheFrameRateShowsWhateverTheSwitches) {
  Begin(false);
  game->SetShowDebugText(true);
  game->SetShowArrowKeys(true);
  game->SetShowInspector(true);
  overlays->showActors = overlays->showMapGraph = true;
  // No level is open here, so with debug mode on at least Version would be in the list. An empty
  // one shows that debug mode gates that window too, not only those with a switch.
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(overlays->overlay()->lastTriangleCount(), 0u);
  EXPECT_FALSE(overlays->passAdded()) << "nothing shown: the frame spends nothing on the overlay";
  game->SetShowFPS(true);
  EXPECT_EQ(Windows(), std::vector<Window>{Window::FrameRate});
  EXPECT_TRUE(overlays->passAdded());
  EXPECT_EQ(platform->NullDevice().LiveTextures() > 0, true) << "the font atlas, on the null device";
}

TEST_F(DebugToolsTest, FrameRateTextsAverageHalfASecondAndItsSlowestTenthWithGuardedRates) {
  Begin(false);
  struct Case {
    const char* name;
    int frameRate;
    // `frameRate` is the rate handed to Update and decides how many of these times count: half a
    // second's worth, so 30 at a rate of 60 and 5 at a rate of 10.
    std::vector<float> frames;  // oldest first
    const char *fps, *ms, *slowFps, *slowMs;
  };
  std::vector<float> sixty(30, 1.0f / 60);
  // 27 frames of 1/60 s make 0.45 s and three of 0.05 s make 0.15 s: 0.6 s over 30 frames is 20
  // ms, or 50 fps. The slowest three average 50 ms, or 20 fps. Their places are scattered because
  // the slowest frames are picked by length, not by age.
  std::vector<float> slowThree = sixty;
  slowThree[3] = slowThree[10] = slowThree[20] = 0.05f;  // the slowest tenth of 30 is 3 frames
  // In the case at 10 a second the five frames add up to 0.65 s, so the average is 130 ms, and
  // 7.69 fps is shown rounded as 8. The single slowest frame gives 250 ms and 4 fps.
  const std::vector<Case> cases = {
      {"steady 60", 60, sixty, "60 fps", "16.67 ms", "60 fps", "16.67 ms"},
      {"three slow frames", 60, slowThree, "50 fps", "20.00 ms", "20 fps", "50.00 ms"},
      // 10 a second: r/20 is 0, so the slowest single frame of the last 5.
      {"below 20 fps", 10, {0.1f, 0.1f, 0.1f, 0.1f, 0.25f}, "8 fps", "130.00 ms", "4 fps", "250.00 ms"},
      // No rate known: 60 is assumed (30 frames).
      {"no rate", 0, sixty, "60 fps", "16.67 ms", "60 fps", "16.67 ms"},
  };
  // The ring and the texts are new for each case. Texts kept from the case before would stay as
  // they were whenever the new average lay within half a millisecond of the old one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTimeRing ring;
    for (float t : c.frames) ring.Push(t, 0);
    DebugOverlays::FrameRateTexts t;
    t.Update(ring, c.frameRate);
    EXPECT_EQ(t.fps, c.fps);
    EXPECT_EQ(t.ms, c.ms);
    EXPECT_EQ(t.slowFps, c.slowFps);
    EXPECT_EQ(t.slowMs, c.slowMs);
  }
  // A change under half a millisecond leaves the texts.
  FrameTimeRing ring;
  // One object goes through all three updates, since the threshold compares with what it already
  // shows. Each round pushes 30 frames, a full window at 60, so older times no longer weigh in:
  // 17.07 ms is 0.4 away from 16.67 and is ignored, 17.67 ms is a whole millisecond away and is
  // shown.
  DebugOverlays::FrameRateTexts texts;
  for (int i = 0; i < 30; ++i) ring.Push(1.0f / 60, 0);
  texts.Update(ring, 60);
  for (int i = 0; i < 30; ++i) ring.Push(1.0f / 60 + 0.0004f, 0);
  texts.Update(ring, 60);
  EXPECT_EQ(texts.ms, "16.67 ms");
  for (int i = 0; i < 30; ++i) ring.Push(1.0f / 60 + 0.001f, 0);
  texts.Update(ring, 60);
  EXPECT_EQ(texts.ms, "17.67 ms");
  // The shipped overlays feed their ring every frame.
  const int before = overlays->frameTimes().filled();
  // Frame is called without a render, so the times have to be pushed in the update and not while
  // the windows are being built.
  Frame(3);
  EXPECT_EQ(overlays->frameTimes().filled(), before + 3);
}

TEST_F(DebugToolsTest, TheGameFlowHistoryKeepsTheNewestFirst) {
  Begin(true, true);
  DebugOverlays::GameFlowHistory history;
  // Seven names go in and six stay: each push puts its name at the front, and the seventh drops
  // "A", the oldest.
  for (const char* flow : {"A", "B", "C", "D", "E", "F", "G"}) history.Push(flow);
  EXPECT_EQ(history.names, (std::vector<std::string>{"G", "F", "E", "D", "C", "B"}));
  // The shipped binding: the overlays follow the game's own flows.
  GameFlowController* flows = levels().gameFlowController();
  ASSERT_NE(flows, nullptr);
  // Flows are looked up by their short name, but the history holds paths, so its front is compared
  // with the controller's current path and not with `name`.
  for (const char* name : {"Other", "Main"}) {
    flows->StartGameFlow(flows->GetGameFlow(name));
    Settle();
    ASSERT_FALSE(overlays->gameFlowHistory().empty());
    EXPECT_EQ(overlays->gameFlowHistory().front(), flows->GetCurrentGameFlowPath()) << name;
  }
}

TEST_F(DebugToolsTest, TheDebugScreenIsInTheSettingsHubOnlyInDevelopmentBuilds) {
  for (bool debugMode : {false, true}) {
    SCOPED_TRACE(debugMode ? "development build" : "release build");
    // Debug mode is read from the manager's asset at start, so the second pass needs a whole new
    // game. The test framework makes only the first SetUp call and the last TearDown call; the
    // pair between the passes is made by hand.
    if (debugMode) {
      TearDown();
      SetUp();
    }
    Begin(debugMode);
    SettingsUIScreen* hub = menu->settingsScreen();
    ASSERT_NE(hub, nullptr);
    // The entry is looked for by name among the back button's siblings. In a release build it has
    // to be missing altogether, not just hidden, and the rest of the pass is then skipped.
    engine::Transform* entry = hub->m_BackButton->transform().parent()->Find("Debug");
    EXPECT_EQ(entry != nullptr, debugMode);
    if (!entry) continue;
    EXPECT_EQ(entry->GetSiblingIndex() + 1, hub->m_BackButton->transform().GetSiblingIndex()) << "above back";
    menu->OpenScreen(hub);
    Frame();
    // The click event is raised instead of opening the screen directly, so the entry's own wiring
    // is tested: the hub has to close and be remembered as the screen to go back to.
    entry->gameObject()->GetComponent<MenuButton>()->onClick.Raise();
    Frame();
    DebugSettingsUIScreen* screen = menu->debugSettingsScreen();
    ASSERT_TRUE(screen && screen->isOpen());
    EXPECT_FALSE(hub->isOpen());
    screen->Back();
    Frame();
    EXPECT_TRUE(hub->isOpen()) << "back returns to the hub";
  }
}

TEST_F(DebugToolsTest, TheScreensControlsReachTheirManagersAndShowTheirValuesWhenOpened) {
  Begin(true);
  DebugSettingsUIScreen* screen = menu->debugSettingsScreen();
  PaperManager* paper = GlobalManagers::paperManager();
  ASSERT_TRUE(screen && paper);
  // Handle kinds: the dropdown's index from the two switches and back.
  struct HandleCase {
    bool line, point;
    int index;
  };
  // The index counts 1 for the line handle and 2 for the point handle, so neither is 0 and both
  // are 3.
  for (const HandleCase& c : {HandleCase{false, false, 0}, HandleCase{true, false, 1}, HandleCase{false, true, 2},
                              HandleCase{true, true, 3}}) {
    paper->SetUseLineHandle(c.line);
    paper->SetUsePointHandle(c.point);
    EXPECT_EQ(DebugSettingsUIScreen::CalculateHandleSetting(), c.index);
  }
  // The loop above leaves both handles on, which would be index 3. Line alone gives 1 at the
  // opening, and choosing 2 afterwards then has to change both switches, one off and one on.
  paper->SetUseLineHandle(true);
  paper->SetUsePointHandle(false);
  screen->OpenScreen();
  Frame();
  EXPECT_EQ(screen->m_HandleType->value(), 1);
  screen->m_HandleType->SetValue(2);
  EXPECT_FALSE(paper->useLineHandle());
  EXPECT_TRUE(paper->usePointHandle());
  // The kinds run from 0 to 3. With 7 the choice made just before, point only, has to stay.
  DebugSettingsUIScreen::SetHandleType(7);
  EXPECT_TRUE(paper->usePointHandle()) << "no such kind: nothing changes";
  // The frame-rate cap: 30, 60, then anything else as no cap.
  struct RateCase {
    int rate, index;
  };
  // Only 30 and 60 have an index of their own. An unlisted cap such as 45 shows as index 2, the
  // same as -1, which stands for no cap.
  for (const RateCase& c : {RateCase{30, 0}, RateCase{60, 1}, RateCase{45, 2}, RateCase{-1, 2}}) {
    game->ChangeTargetFramerate(c.rate);
    EXPECT_EQ(DebugSettingsUIScreen::TargetFPSIndex(), c.index) << c.rate;
  }
  // The other direction, from index to rate. The loop left the rate at -1, so index 0 comes first
  // to make a real change, and index 2 then has to bring -1 back.
  screen->m_TargetFPS->SetValue(0);
  EXPECT_EQ(game->targetFrameRate(), 30);
  screen->m_TargetFPS->SetValue(2);
  EXPECT_EQ(game->targetFrameRate(), -1);
  // Quality truncated; the switches to their managers.
  screen->m_QualitySlider->SetValue(2.7f);
  EXPECT_EQ(game->quality(), 2);
  screen->m_ShowFPSToggle->SetIsOn(true);
  screen->m_ShowDebugText->SetIsOn(true);
  screen->m_ShowArrowKeys->SetIsOn(true);
  screen->m_ShowInspector->SetIsOn(true);
  screen->m_ShowPushHighlight->SetIsOn(false);
  screen->m_PerPaperCullingToggle->SetIsOn(false);
  // This one toggle answers for two of the paper manager's flags: the checks below expect both
  // frustrumCulling and reverseCulling to be on.
  screen->m_FrustrumCulling->SetIsOn(true);
  screen->m_ShowActors->SetIsOn(true);
  screen->m_PaperResolutionScaleSlider->SetValue(0.5f);
  EXPECT_TRUE(game->showFPS() && game->showDebugText() && game->showArrowKeys() && game->showInspector());
  EXPECT_FALSE(menu->useHighlighterPanel());
  EXPECT_FALSE(paper->cullingPerPaper);
  EXPECT_TRUE(paper->frustrumCulling && paper->reverseCulling);
  EXPECT_TRUE(overlays->showActors);
  EXPECT_FLOAT_EQ(paper->GetRawRenderTextureScale(), 0.5f);
  // The debug switch only shows the authored mode.
  screen->m_DebugToggle->SetIsOn(false);
  EXPECT_TRUE(game->debugMode());
  // Read back at the next opening, whoever changed them.
  screen->CloseScreen();
  Frame();
  // The values are changed behind the closed screen's back, so its toggles still hold the old
  // ones. They can be right after the next opening only if opening reads the managers again.
  game->SetShowFPS(false);
  overlays->showActors = false;
  screen->OpenScreen();
  Frame();
  EXPECT_FALSE(screen->m_ShowFPSToggle->isOn());
  EXPECT_FALSE(screen->m_ShowActors->isOn());
  // This toggle was switched off above without changing the mode, so opening puts it back to the
  // authored value.
  EXPECT_TRUE(screen->m_DebugToggle->isOn());
  // The test button's label repeats the digits in every language.
  screen->TestDLL();
  EXPECT_EQ(screen->m_TestDLLButton->textMesh->text(), "0,1,2 -> 0,1,2");
}

TEST_F(DebugToolsTest, TheSdkPanelOpensThroughTheGamesOwnBindingAndDrawsInTheOverlays) {
  Begin(true);
  DebugSettingsUIScreen* screen = menu->debugSettingsScreen();
  ASSERT_NE(DebugSdkPanel::Bound(), nullptr) << "the composition root binds the panel";
  screen->OpenScreen();
  Frame();
  ASSERT_TRUE(screen->m_ShowSdkPanel->gameObject()->activeSelf());
  screen->m_ShowSdkPanel->SetIsOn(true);
  // The panel is drawn by the overlays and not by this screen, so it has to stay open once the
  // screen has closed.
  screen->CloseScreen();
  // Debug mode shows other windows as well, so the list is searched for the panel and not compared
  // as a whole.
  const std::vector<Window> open = Windows();
  EXPECT_NE(std::find(open.begin(), open.end(), Window::SdkPanel), open.end());
  DebugSdkPanel::Bound()->SetSdkPanelOpen(false);
  const std::vector<Window> closed = Windows();
  EXPECT_EQ(std::find(closed.begin(), closed.end(), Window::SdkPanel), closed.end());
  // Left open, it closes when play ends.
  DebugSdkPanel* panel = DebugSdkPanel::Bound();
  panel->SetSdkPanelOpen(true);
  Windows();
  // Saves still being written are finished before the managers that own the work are destroyed.
  // The destruction is given a frame to take effect, and from there on only `panel`, fetched
  // beforehand, is read.
  FinishSaves();
  engine::Destroy(GlobalManagers::instance()->gameObject());
  Frame();
  ASSERT_FALSE(GlobalManagers::isPlaying());
  EXPECT_FALSE(panel->sdkPanelOpen());
}

TEST_F(DebugToolsTest, AGameFlowButtonAsksWhetherToClearTheSlotAndNoStartsTheFlowAtOnce) {
  Begin(true, true);
  DebugSettingsUIScreen* screen = menu->debugSettingsScreen();
  size_t shippedFlows = 0;
  // The expected number comes from the flow files in the data folder, so a flow added there needs
  // no change here. The two flows of the fixture are not what the buttons are made from.
  for (const auto& entry : std::filesystem::directory_iterator(PF_TEST_DATA_DIR "/GameFlows"))
    shippedFlows += entry.path().extension() == ".asset";
  ASSERT_EQ(screen->m_GameFlowButtons.size(), shippedFlows) << "one per shipped game flow";
  GameFlowController* flows = levels().gameFlowController();
  ASSERT_NE(flows, nullptr);
  // "Other" is started only to learn its path. "Main" then takes over, so that the start of
  // "Other" at the end of the test shows as a change.
  flows->StartGameFlow(flows->GetGameFlow("Other"));
  Settle();
  const std::string other = flows->GetCurrentGameFlowPath();
  flows->StartGameFlow(flows->GetGameFlow("Main"));
  Settle();
  ASSERT_NE(flows->GetCurrentGameFlowPath(), other);
  screen->OpenScreen();
  Frame();
  // The screen closes and the question opens, and the flow waits for the answer.
  screen->StartGameFlow(other);
  Frame();
  EXPECT_FALSE(screen->isOpen());
  DialogueUIScreen* window = menu->dialogueWindow();
  ASSERT_TRUE(window && window->isOpen());
  EXPECT_EQ(window->m_TitleLocalizationTerm.GetValue(), "Clear Save Data?");
  EXPECT_EQ(window->m_TitleText->text(), "CLEAR SAVE DATA?") << "the shipped text, as titles are";
  // No: the flow starts at once, the slot kept.
  window->CancelDialogue();
  Frame();
  EXPECT_EQ(flows->GetCurrentGameFlowPath(), other);
}

// The rebinding screens show the picture of the device in use, changing as the player takes up
// another: the shipped mapping, through the input manager's device changes.
TEST_F(DebugToolsTest, TheRebindingScreensShowThePictureOfTheDeviceInUse) {
  Begin(false);
  driver->SetScriptedInput(&script);
  InputManager* input = GlobalManagers::inputManager();
  // Scripted events carry the number of the frame they belong to. at(0) is the next frame to run:
  // with frameCount at 100, at(0) is 101 and at(2) is 103.
  auto at = [](uint64_t k) { return engine::Time::frameCount() + 1 + k; };
  BaseUIScreen* screen = menu->rebindingGameScreen();
  ASSERT_NE(screen, nullptr);
  screen->OpenScreen();
  Frame();
  auto* selector = screen->gameObject()->GetComponentInChildren<ControllerDeviceImageSelector>();
  ASSERT_TRUE(selector && selector->m_Image.Get());
  engine::SpriteImage* picture = selector->m_Image.Get();
  const engine::SpriteSheet* sheet = engine::RenderAssets::Get().FindSpriteSheet(picture->spriteSheet);
  ASSERT_NE(sheet, nullptr) << "the shipped device pictures";
  script.MousePresent(at(0), true);
  Frame();
  struct Case {
    const char* name;
    std::function<void(int32_t)> use;
    ControllerDevice device;
    const char* sprite;
  };
  auto pad = [&](engine::GamepadType type) {
    // `type` is captured by value because it is a parameter of the outer lambda and is gone once
    // that returns. `at` can stay a reference, since it lives in the test body until the cases
    // have run.
    return [&, type](int32_t id) {
      script.ConnectGamepad(at(0), id, type).GamepadButtonDown(at(1), id, engine::GamepadButton::North);
      script.GamepadButtonUp(at(2), id, engine::GamepadButton::North);
    };
  };
  // The order matters, as every case takes over from the device before it, and the picture has to
  // change each time. The mouse gets two positions so that there is a movement between them.
  const std::vector<Case> cases = {
      {"a PlayStation pad", pad(engine::GamepadType::PS5), ControllerDevice::SonyDualSense, "PlayStation"},
      {"the mouse",
       [&](int32_t) {
         script.MouseMove(at(0), {100, 100}).MouseMove(at(1), {140, 120});
       },
       ControllerDevice::KeyboardAndMouse, "Keyboard"},
      {"an Xbox pad", pad(engine::GamepadType::XboxOne), ControllerDevice::XboxOneController, "Xbox"},
      {"a Switch pad", pad(engine::GamepadType::SwitchPro), ControllerDevice::SwitchProController, "Switch"},
      {"a finger",
       [&](int32_t) {
         script.TouchAt(at(0), 1, engine::TouchPhase::Began, {640, 360});
       },
       ControllerDevice::Touch, "Touch"},
  };
  // Every case gets a number of its own from 20 up, used or not, so no pad comes back under the id
  // of one that was disconnected.
  int32_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.use(id++);
    // A pad needs three frames, to connect, press and release; the fourth is to spare for the
    // picture to follow.
    Frame(4);
    ASSERT_EQ(input->controllerDevice(), c.device);
    EXPECT_EQ(picture->sprite, c.sprite);
    EXPECT_NE(sheet->Find(picture->sprite), nullptr) << "a picture of the sheet";
    EXPECT_GT(picture->DrawnRect().width, 0) << "drawn";
    // Only pads have something to disconnect. The id was already raised when the case was started,
    // so the pad just used is `id - 1`.
    if (c.device != ControllerDevice::KeyboardAndMouse && c.device != ControllerDevice::Touch) {
      script.DisconnectGamepad(at(0), id - 1);
      Frame();
    }
  }
  // A device without a mapping takes the first one; no mapping, no picture.
  auto* none = engine::GameObject::Create("Selector")->AddComponent<ControllerDeviceImageSelector>();
  // The component starts without mappings, so there is no first one to fall back on and the name
  // is empty.
  EXPECT_EQ(none->FindSpriteForController(ControllerDevice::Touch), "");
  none->m_SpriteMappings = {{ControllerDevice::Touch, "Touch"}, {ControllerDevice::Touch, "Other"}};
  EXPECT_EQ(none->FindSpriteForController(ControllerDevice::Touch), "Touch") << "the first of that device";
  EXPECT_EQ(none->FindSpriteForController(ControllerDevice::SteamDeck), "Touch") << "else the first";
  for (const auto& m : ControllerDeviceImageSelector::ShippedMappings())
    EXPECT_NE(sheet->Find(m.sprite), nullptr) << m.sprite;
}

// The device pictures in the data folder are the generator's output as committed beside it, and,
// where the generator is built, what it draws now.
TEST(DevicePictures, TheDataCopiesAreTheGeneratorsCommittedOutput) {
  namespace fs = std::filesystem;
  // Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that
  // cannot be opened reads as an empty string, which is why the committed file is first checked to
  // exist.
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const fs::path out = PF_SOURCE_DIR "/tools/devices/out", data = PF_TEST_DATA_DIR "/Input/Devices";
  for (const char* file : {"Devices.png", "Devices.yaml"}) {
    ASSERT_TRUE(fs::exists(out / file)) << file;
    EXPECT_EQ(read(out / file), read(data / file)) << file;
  }
  int files = 0;
  // A file the generator also has counts 1 and any other counts 100, so only two known files and
  // no others give 2. One known and one foreign file would give 101.
  for (const auto& entry : fs::directory_iterator(data)) files += fs::exists(out / entry.path().filename()) ? 1 : 100;
  EXPECT_EQ(files, 2) << "nothing in the data folder the generator does not make";
#ifdef PF_DEVICES_TOOL
  // The process id keeps runs going on at the same time out of each other's folder.
  const fs::path fresh = fs::temp_directory_path() / ("pf_devices_" + std::to_string(::getpid()));
  fs::create_directories(fresh);
  ASSERT_EQ(std::system((std::string(PF_DEVICES_TOOL) + " " + fresh.string()).c_str()), 0);
  for (const char* file : {"Devices.png", "Devices.yaml"})
    EXPECT_EQ(read(fresh / file), read(out / file)) << file << " is not what the generator draws";
  fs::remove_all(fresh);
#endif
}
// The lift switcher keeps one of its two objects active, its rules taken in order: A gone brings
// B, B gone brings A, both gone bring the remembered one, both up send the remembered one away.
TEST(LiftActiveSwitcherEditorTest, KeepsOneOfItsTwoObjectsActive) {
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B");
  auto* s = engine::GameObject::Create("Switcher")->AddComponent<LiftActiveSwitcherEditor>();
  // Run before the targets are set, the step has to leave both objects alone.
  s->Step();
  EXPECT_TRUE(a->activeSelf() && b->activeSelf()) << "no target set: nothing";
  s->targetObjectA = engine::Ref<engine::GameObject>(a);
  s->targetObjectB = engine::Ref<engine::GameObject>(b);
  struct Case {
    const char* name;
    bool aBefore, bBefore;
    bool aAfter, bAfter;
    const char* remembered;
  };
  // The remembered object carries over from row to row, so the order is fixed. After the second
  // row B is off but still remembered; the third makes it A. In the last row A is remembered, yet
  // B comes up, because the rule for a missing A is tried first.
  const Case cases[] = {
      {"A goes: B stays, remembered", false, true, false, true, "B"},
      {"both up: the remembered B goes", true, true, true, false, "B"},
      {"B goes: A stays, remembered", true, false, true, false, "A"},
      {"both gone: A's rule first brings B", false, false, false, true, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->SetActive(c.aBefore);
    b->SetActive(c.bBefore);
    s->Step();
    EXPECT_EQ(a->activeSelf(), c.aAfter);
    EXPECT_EQ(b->activeSelf(), c.bAfter);
    ASSERT_NE(s->lastActivation.Get(), nullptr);
    EXPECT_EQ(s->lastActivation.Get()->Name(), c.remembered);
  }
  DebugTrail::Log("dropped", a, true);
  DebugTrail::LogWarning("dropped too");
  // No fixture cleans up after this test, so it empties the world itself.
  engine::World::Get().Shutdown();
}
// The text bench: the right arrow then the left one comes back to the first pick, any other key
// shows the same pick again; the pick is the term's text in that language.
TEST_F(DebugToolsTest, TheTextBenchGoesBackToTheSamePickAndShowsItsTranslation) {
  Begin(false);
  engine::GameObject* o = engine::GameObject::Create("Bench");
  engine::UIText* preview = o->AddComponent<engine::UIText>();
  auto* bench = o->AddComponent<TestText>();
  bench->previewText = engine::Ref<engine::UIText>(preview);
  ASSERT_FALSE(bench->terms.empty());
  ASSERT_EQ(bench->langs.size(), 2u) << "the shipped languages";
  // The argument is a step: 1 goes on, -1 goes back and 0 shows the current pick again. The first
  // press only fills the preview, and its language and term are copied because later presses
  // replace them.
  bench->Press(0);
  const std::string language = bench->shownLanguage(), term = bench->shownTerm();
  EXPECT_EQ(preview->text(), engine::LocalizationService::GetTranslation(term, language));
  EXPECT_EQ(engine::LocalizationService::currentLanguageCode(), language);
  bench->Press(1);
  const std::string next = bench->shownLanguage() + "/" + bench->shownTerm();
  bench->Press(-1);
  EXPECT_EQ(bench->shownLanguage(), language);
  EXPECT_EQ(bench->shownTerm(), term);
  bench->Press(0);
  EXPECT_EQ(bench->shownTerm(), term) << "another key: the same pick";
  EXPECT_NE(next, language + "/" + term) << "the right arrow shows another pick";
  // -3 is there because going back can take the seed below zero, where a plain remainder in C++
  // would be negative and no valid index.
  for (int seed : {0, 1, 7, -3}) {
    const auto [l, t] = TestText::Pick(seed, 2, 5);
    EXPECT_EQ(TestText::Pick(seed, 2, 5), (std::pair<int, int>{l, t})) << "the same seed, the same pick";
    EXPECT_TRUE(l >= 0 && l < 2 && t >= 0 && t < 5);
  }
  EXPECT_EQ(TestText::Pick(5, 0, 3).first, -1) << "nothing to pick from";
  // The bench switches the language of the whole service, so English is put back for what runs
  // next.
  engine::LocalizationService::SetCurrentLanguageCode("en");
}
}  // namespace
