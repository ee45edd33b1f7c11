// The menus on the shipped managers: the text sizes per menu step and their change notice, the
// screen framework's pause and refusal, the screens' history through open, back and close with
// their events, the confirmation window's answers (after it closed, replaced by a second request,
// cancelled by escape, back and any other close) and by each device through the shipped event
// system, and the cloud-conflict window bound as the save's SaveConflictWindow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/host/game_manager.h"
#include "game/ui/base_ui_screen.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "tests/game/input/input_test_fixture.h"

namespace {

// Fixture for the menus running on started managers. It keeps raw pointers to the menu and game
// managers, fetched once in SetUp, and gives the tests throwaway screens under the real menu
// canvas, button positions in screen space and the current selection.
class MenuManagerTest : public InputTestBase {
 protected:
  // The order matters: the MenuManager entry, which also asks for an event system, has to be in
  // the managers table before StartInput, and the global pointers are fetched only after it. The
  // two asserts stop a test here instead of letting it run on null pointers.
  void SetUp() override {
    GameTest::SetUp();
    // 1/32 has an exact binary value, so sums of it carry no rounding error.
    dt = 1.0f / 32;
    managers["MenuManager"] = "type: Project.MenuManager\nm_CreateEventSystem: true\n";
    StartInput();
    menu = GlobalManagers::menuManager();
    game = GlobalManagers::gameManager();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->dialogueWindow(), nullptr);
  }
  // gtest runs this even when SetUp or a test body stopped at a failed ASSERT, so game may still
  // be null and a screen may still hold the pause. The game is resumed before the base tears down,
  // because a paused game stands at time scale 0.
  void TearDown() override {
    if (game && game->paused()) game->ResumeGame();
    InputTestBase::TearDown();
  }
  // A screen of its own under the menus' canvas, closed.
  BaseUIScreen* MakeScreen(const std::string& name) {
    engine::GameObject* o = engine::GameObject::Create(name, &menu->canvas()->transform());
    o->AddComponent<engine::RectTransform>();
    auto* screen = o->AddComponent<BaseUIScreen>();
    // Closed explicitly, so each test starts from a known state and the first open is its own.
    screen->CloseScreen();
    return screen;
  }
  // The screen position of a button's centre.
  engine::Vector2 ScreenAt(MenuButton* button) {
    // Reads the button's position at the moment of the call, so call it only after the frames that
    // lay the window out; the device test waits three frames first.
    return menu->canvas()->CanvasToScreen(button->rectTransform()->worldPosition());
  }
  // Null means either that there is no event system or that nothing is selected; the two cases are
  // not told apart.
  engine::GameObject* Selected() const {
    engine::EventSystem* system = menu->eventSystem();
    return system ? system->currentSelectedGameObject() : nullptr;
  }

  MenuManager* menu = nullptr;
  GameManager* game = nullptr;
};

TEST_F(MenuManagerTest, FontSizesFollowTheMenuStepTruncatedAndEveryStepChangeIsHeard) {
  // The rows are the step 0 sizes times 1.4, 1.8 and 2.2, cut to whole numbers. At step 1, H1 is
  // 34 * 1.4 = 47.6 and gives 47, where rounding would give 48; H3 is 24 * 1.4 = 33.6 and gives
  // 33.
  struct Row {
    int step;
    int sizes[5];  // H1, H2, H3, Text, Subtext
  } rows[] = {
      {0, {34, 30, 24, 22, 18}}, {1, {47, 42, 33, 30, 25}}, {2, {61, 54, 43, 39, 32}}, {3, {74, 66, 52, 48, 39}}};
  int heard = 0;
  menu->onTextScaleChange.Add([&] { ++heard; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    game->ChangeMenuTextScale(row.step);
    for (int level = 0; level < 5; ++level) EXPECT_EQ(menu->GetFontSize(TextLevel(level)), row.sizes[level]);
  }
  // Four rows guarantee only three changes, since the first row may set the step already in
  // effect.
  EXPECT_GE(heard, 3) << "the game manager's change reaches the menus' text";
  EXPECT_EQ(menu->GetFontSize(TextLevel(7)), 0) << "no such level";
  game->ChangeMenuTextScale(1);
  // 34 * 1.4, the value that GetFontSize cuts to 47. Code that mixes the property and the method
  // will differ by up to one unit.
  EXPECT_FLOAT_EQ(menu->H1FontSize(), 47.6f) << "the property is not truncated";
  // A title at step 1: size 47 and its margins 10 / 47.
  engine::UIText* title = engine::GameObject::Create("Title")->AddComponent<engine::UIText>();
  // The margins are divided by the truncated size: 10 / 47 is about 0.2128, while 10 / 47.6 would
  // be about 0.2101, far enough apart for the float comparisons below to notice.
  TextScaleOptions options(TextLevel::H1);
  options.scaleWidth = options.scaleHeight = true;
  options.layoutMargin = 10;
  TextUtils::ScaleText(options, title);
  EXPECT_FLOAT_EQ(title->fontSize, 47);
  EXPECT_FLOAT_EQ(title->fontSizeMax, 47);
  EXPECT_FLOAT_EQ(title->marginLeft, 10.0f / 47);
  EXPECT_FLOAT_EQ(title->marginBottom, 10.0f / 47);
}

TEST_F(MenuManagerTest, OpeningPausesOneScreenAtATimeAndTheFadeRunsWhileTimeStands) {
  BaseUIScreen* a = MakeScreen("A");
  BaseUIScreen* b = MakeScreen("B");
  a->OpenScreen();
  EXPECT_TRUE(a->isOpen());
  EXPECT_TRUE(game->paused());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // The time scale is 0 here, so a fade driven by scaled time would never advance and the screen
  // would stay at its closed alpha.
  Frame(4);
  EXPECT_FLOAT_EQ(a->canvasGroup()->alpha, 1) << "faded in on unscaled time";
  // Cleared so that the message found below can only come from opening the second screen.
  log.Clear();
  b->OpenScreen();
  EXPECT_FALSE(b->isOpen());
  EXPECT_TRUE(log.Contains("Trying to open screen while game is paused already"));
  // The refused screen took no share in the pause, so closing the first one is enough to resume.
  // No frame runs before the checks: the closed alpha is set at once, not faded to.
  a->CloseScreen();
  EXPECT_FALSE(game->paused());
  EXPECT_FLOAT_EQ(a->canvasGroup()->alpha, BaseUIScreen::kClosedAlpha);
}

TEST_F(MenuManagerTest, TheHistoryOpensBackAndClosesScreensWithTheirEvents) {
  BaseUIScreen* pause = MakeScreen("Pause");
  BaseUIScreen* settings = MakeScreen("Settings");
  BaseUIScreen* audio = MakeScreen("Audio");
  // Both listeners write into one list, so the checks cover the order between closes and opens and
  // not just how many there were.
  std::vector<std::string> events;
  menu->onScreenOpened.Add([&](BaseUIScreen* s) { events.push_back("open " + s->gameObject()->Name()); });
  menu->onScreenClosed.Add([&](BaseUIScreen* s) { events.push_back("close " + s->gameObject()->Name()); });
  menu->OpenScreen(pause);
  // The second argument is the screen being left. It closes before the next one opens, which is
  // the order the events show, and it stays in the history so that Back can return to it.
  menu->OpenScreen(settings, pause);
  menu->OpenScreen(audio, settings);
  EXPECT_EQ(events,
            (std::vector<std::string>{"open Pause", "close Pause", "open Settings", "close Settings", "open Audio"}));
  EXPECT_TRUE(game->paused()) << "closing one and opening the next keeps the game paused";
  // The history includes the screen now showing: Pause, Settings, Audio.
  EXPECT_EQ(menu->screenHistory().size(), 3u);
  events.clear();
  // Back walks the history, from the manager or from the input's back; escape only closes.
  EXPECT_TRUE(menu->Back(audio));
  EXPECT_TRUE(settings->isOpen());
  // The input's back reaches the screen that is open, now Settings, and takes the same path as the
  // manager's Back: Settings closes and Pause reopens.
  input->onBack.Raise();
  EXPECT_TRUE(pause->isOpen());
  // Escape reopens nothing, so the last event is a close and the pause ends with it.
  pause->Escape();
  EXPECT_FALSE(pause->isOpen());
  EXPECT_EQ(events,
            (std::vector<std::string>{"close Audio", "open Settings", "close Settings", "open Pause", "close Pause"}));
  EXPECT_FALSE(game->paused());
  // Close clears the history: a back after it only closes.
  menu->OpenScreen(pause);
  menu->OpenScreen(settings, pause);
  menu->CloseAll();
  EXPECT_FALSE(pause->isOpen() || settings->isOpen());
  EXPECT_TRUE(menu->screenHistory().empty());
  EXPECT_FALSE(game->paused());
  // With the history empty there is nothing to return to, and Back reports that with false; the
  // earlier Back from Audio returned true.
  EXPECT_FALSE(menu->Back(settings));
}

TEST_F(MenuManagerTest, TheConfirmationAnswersAfterClosingAndASecondRequestReplacesTheFirst) {
  DialogueUIScreen* window = menu->dialogueWindow();
  std::vector<std::string> ran;
  bool closedWhenAccepted = false;
  // The first request's callbacks must never run, because the second request replaces them. Their
  // entries carry a 1 so that a stray call would show up in the list.
  menu->DisplayDialogueWindow(
      "Quit Game Title", "Quit Warning", "Quit", "Return",
      [&] {
        ran.push_back("accept 1");
        closedWhenAccepted = !window->isOpen() && !game->paused();
      },
      [&] { ran.push_back("cancel 1"); });
  ASSERT_TRUE(window->isOpen());
  EXPECT_TRUE(game->paused());
  // A second request while it shows: the first's cancel does not run.
  menu->DisplayDialogueWindow(
      "Restart Level Title", "Restart Warning", "Restart", "Cancel", [&] { ran.push_back("accept 2"); },
      [&] { ran.push_back("cancel 2"); });
  EXPECT_TRUE(window->isOpen());
  // Replacing a request is not an answer: neither callback of the first one has run, although the
  // window was already open for it.
  EXPECT_EQ(ran, std::vector<std::string>{});
  EXPECT_EQ(window->m_AcceptButton.Get()->textMesh.Get()->text(), "Restart");
  window->OnAccept();
  EXPECT_EQ(ran, std::vector<std::string>{"accept 2"});
  EXPECT_FALSE(window->isOpen());
  EXPECT_FALSE(game->paused());

  // Each row is one way for the window to go away. The lambdas capture nothing, so they convert to
  // plain function pointers, and the window and input manager are passed in as arguments.
  struct Way {
    const char* name;
    void (*close)(DialogueUIScreen*, InputManager*);
    const char* expected;
  } ways[] = {
      {"accept", [](DialogueUIScreen* w, InputManager*) { w->OnAccept(); }, "accept"},
      {"escape", [](DialogueUIScreen*, InputManager* i) { i->Escape(); }, "cancel"},
      {"back", [](DialogueUIScreen*, InputManager* i) { i->onBack.Raise(); }, "cancel"},
      {"closed otherwise", [](DialogueUIScreen* w, InputManager*) { w->CloseScreen(); }, "cancel"},
      {"other", [](DialogueUIScreen* w, InputManager*) { w->OnOther(); }, "other"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ran.clear();
    menu->DisplayDialogueWindow(
        "Load World Title", "Load World Warning", "Load", "Cancel", "Restart", [&] { ran.push_back("accept"); },
        [&] { ran.push_back("cancel"); }, [&] { ran.push_back("other"); });
    ASSERT_TRUE(window->isOpen());
    way.close(window, input);
    // Comparing the whole list also catches a double answer. Accept and other close the window
    // too, and a plain close counts as cancel, so a choice must not let its own closing add a
    // cancel.
    EXPECT_EQ(ran, std::vector<std::string>{way.expected}) << "exactly one answer";
    EXPECT_FALSE(window->isOpen());
  }
  closedWhenAccepted = false;
  // The accept callback itself checks the state: when it runs, the window must already be closed
  // and the game resumed, so an action may open another screen or change the level. The cancel
  // callback is null here and is not reached.
  menu->DisplayDialogueWindow(
      "Quit Game Title", "Quit Warning", "Quit", "Return",
      [&] { closedWhenAccepted = !window->isOpen() && !game->paused(); }, nullptr);
  window->OnAccept();
  EXPECT_TRUE(closedWhenAccepted);
}

TEST_F(MenuManagerTest, TheConfirmationIsAnsweredByKeysPadMouseAndFinger) {
  DialogueUIScreen* window = menu->dialogueWindow();
  using engine::GamepadButton;
  using engine::Key;
  // One row per device. The answer function only schedules input from the time it is given; the
  // loop below then runs the frames in which the input takes effect.
  struct Device {
    const char* name;
    // Scripts the answer, given the accept button's screen position.
    void (*answer)(engine::ScriptedInput&, uint64_t at, engine::Vector2 accept);
    const char* expected;
  } devices[] = {
      {"keys: left to accept, return",
       [](engine::ScriptedInput& s, uint64_t at, engine::Vector2) {
         // The left arrow is needed because the window starts on cancel, as the next row shows
         // with Return alone. Return is pressed only after the arrow has been released, so moving
         // and submitting stay separate.
         s.KeyDown(at, Key::LeftArrow)
             .KeyUp(at + 1, Key::LeftArrow)
             .KeyDown(at + 3, Key::Return)
             .KeyUp(at + 4, Key::Return);
       },
       "accept"},
      {"keys: return on the default",
       [](engine::ScriptedInput& s, uint64_t at, engine::Vector2) {
         s.KeyDown(at, Key::Return).KeyUp(at + 1, Key::Return);
       },
       "cancel"},
      {"keys: escape",
       [](engine::ScriptedInput& s, uint64_t at, engine::Vector2) {
         s.KeyDown(at, Key::Escape).KeyUp(at + 1, Key::Escape);
       },
       "cancel"},
      {"pad: d-pad left, south",
       [](engine::ScriptedInput& s, uint64_t at, engine::Vector2) {
         // Pad 1 is the one connected before the loop. The press of South follows the release of
         // the d-pad, as with the keys.
         s.GamepadButtonDown(at, 1, GamepadButton::DpadLeft).GamepadButtonUp(at + 1, 1, GamepadButton::DpadLeft);
         s.GamepadButtonDown(at + 3, 1, GamepadButton::South).GamepadButtonUp(at + 4, 1, GamepadButton::South);
       },
       "accept"},
      {"mouse: click on accept",
       [](engine::ScriptedInput& s, uint64_t at, engine::Vector2 p) {
         // The pointer arrives one step before the press, so the button is already under it when
         // the press comes, and it does not move before the release.
         s.MouseMove(at, p).MouseDown(at + 1).MouseUp(at + 2);
       },
       "accept"},
      {"finger: tap on accept",
       [](engine::ScriptedInput& s, uint64_t at, engine::Vector2 p) {
         // Touch 7 begins and ends at the same point, which makes it a tap and not a drag.
         s.TouchAt(at, 7, engine::TouchPhase::Began, p).TouchAt(at + 1, 7, engine::TouchPhase::Ended, p);
       },
       "accept"},
  };
  script.ConnectGamepad(At(0), 1);
  Frame(2);
  for (const Device& device : devices) {
    SCOPED_TRACE(device.name);
    std::vector<std::string> ran;
    menu->DisplayDialogueWindow(
        "Quit Game Title", "Quit Warning", "Quit", "Return", [&] { ran.push_back("accept"); },
        [&] { ran.push_back("cancel"); });
    ASSERT_TRUE(window->isOpen());
    Frame(3);  // laid out, the default chosen
    // The button's position is taken here, after the layout frames, and not once before the loop,
    // since each request lays the window out again.
    device.answer(script, At(0), ScreenAt(window->m_AcceptButton.Get()));
    // The longest script ends four steps after its start, so eight frames take in all of it and
    // leave some for the answer to arrive.
    Frame(8);
    EXPECT_EQ(ran, std::vector<std::string>{device.expected});
    EXPECT_FALSE(window->isOpen());
    // Away from the buttons before the next request.
    script.MouseMove(At(0), {5, 5});
    // Lets the move be taken while no window is open. A pointer left on accept could select it by
    // hovering and spoil the default that the next row relies on.
    Frame(2);
  }
}

TEST_F(MenuManagerTest, TheConflictWindowIsTheSavesChoiceOverAnyScreenAndOnlyAChoiceClosesIt) {
  SaveConflictWindow* bound = SaveConflictWindow::Bound();
  // The bound pointer has the interface's type, so the manager is cast to that type before the two
  // are compared.
  ASSERT_EQ(bound, static_cast<SaveConflictWindow*>(menu));
  DialogueSlotConflictUIScreen* window = menu->dialogueSaveConflictWindow();
  SaveRecords::SaveSlot local, cloud;
  local.valid = cloud.valid = true;
  local.gameData.lastPlayedLevel = "Village 2";
  // 3720 seconds are 1 hour and 2 minutes, shown as 001:02:00 with three digits for the hours.
  local.gameData.timeSpent = 3720;
  cloud.gameData.lastPlayedLevel = "Village 5";
  // Over an open screen: the game stays paused after the choice.
  BaseUIScreen* pause = MakeScreen("Pause");
  pause->OpenScreen();
  std::vector<int> chosen;
  // The callback receives the index of the chosen slot: 0 for slot A, the first save passed, and 1
  // for slot B, the second.
  bound->DisplayDialogueSlotWindow(local, cloud, "Keep Local", "Keep Cloud", [&](int i) { chosen.push_back(i); });
  ASSERT_TRUE(window->isOpen());
  EXPECT_NE(window->m_SlotA.Get()->m_SaveLevelName.Get()->text(), "Village 2") << "no level's asset name is shown";
  EXPECT_EQ(window->m_SlotA.Get()->m_SaveTime.Get()->text(), "001:02:00");
  EXPECT_EQ(window->m_SlotA.Get()->m_SaveCollectables.Get()->text(), "0/0") << "the managers here have no catalogue";
  input->Escape();
  input->onBack.Raise();
  Frame(2);
  EXPECT_TRUE(window->isOpen()) << "escape and back do nothing: the player must choose";
  EXPECT_TRUE(chosen.empty());
  window->m_SlotB.Get()->m_SelectButton.Get()->Press();
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_FALSE(window->isOpen());
  EXPECT_TRUE(game->paused()) << "the screen under it still holds the pause";
  EXPECT_TRUE(pause->isOpen());
  pause->CloseScreen();
  // Without a screen under it, the choice resumes the game.
  bound->DisplayDialogueSlotWindow(local, cloud, "Keep Local", "Keep Cloud", [&](int i) { chosen.push_back(i); });
  // No screen is open now, so this pause is the window's own, and the choice has to end it. In the
  // first half the pause belonged to the screen beneath and had to survive.
  EXPECT_TRUE(game->paused());
  window->OnSelectA();
  // The list was not cleared between the two requests, so it holds both choices in order.
  EXPECT_EQ(chosen, (std::vector<int>{1, 0}));
  EXPECT_FALSE(game->paused());
}

}  // namespace

namespace {

TEST_F(MenuManagerTest, LayoutHelpersScaleWithTheMenuStepAndSizeToTheirContent) {
  // Step 1 has the factor 1.4, which the expected numbers below are built on.
  game->ChangeMenuTextScale(1);
  engine::Transform& root = menu->canvas()->transform();
  engine::GameObject* o = engine::GameObject::Create("Sized", &root);
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->sizeDelta = {300, 77};
  auto* text = o->AddComponent<engine::UIText>();
  text->fontSize = 30;
  text->wordWrap = false;
  text->SetText("Hi");
  auto* sizer = o->AddComponent<TextSizer>();
  sizer->text = text;
  sizer->padding = {20, 10};
  sizer->minSize = {100, 0};
  // Padding shrinks as the text grows, 20 / 1.4 or about 14.29, while the minimum size grows with
  // it, 100 * 1.4 = 140. Swapping the two directions would break every width below.
  EXPECT_NEAR(sizer->Padding().x, 20 / 1.4f, 1e-4f);
  EXPECT_NEAR(sizer->Padding().y, 10 / 1.4f, 1e-4f);
  EXPECT_NEAR(sizer->MinSize().x, 140, 1e-4f);
  sizer->SetLayoutHorizontal();
  EXPECT_NEAR(rect->size().x, 140 + 20 / 1.4f, 1e-3f) << "a short text takes the minimum";
  // With word wrap off the 200 letters stay on one line, so the width is held by the sizer's
  // maximum, left at its default here. The padding comes on top of the limit: 1000 + 14.29.
  text->SetText(std::string(200, 'W'));  // far wider than the maximum
  sizer->SetLayoutHorizontal();
  EXPECT_NEAR(rect->size().x, 1000 + 20 / 1.4f, 1e-3f);
  sizer->controlAxes = TextSizer::Vertical;
  EXPECT_FLOAT_EQ(sizer->preferredWidth(), rect->size().x) << "an axis it does not control stays";
  const float widthBefore = rect->size().x;
  // With only the vertical axis controlled, the horizontal pass must leave the width alone, and
  // the vertical pass registers the height as driven.
  sizer->SetLayoutHorizontal();
  sizer->SetLayoutVertical();
  EXPECT_FLOAT_EQ(rect->size().x, widthBefore);
  EXPECT_TRUE(sizer->tracker().Drives(rect, engine::DrivenRectTransformTracker::SizeDeltaY));

  // A vertical group of 0, 30 and 40 high children, spacing 10: no spacing before the second.
  engine::GameObject* list = engine::GameObject::Create("List", &root);
  auto* listRect = list->AddComponent<engine::RectTransform>();
  listRect->sizeDelta = {200, 0};
  auto* group = list->AddComponent<engine::VerticalLayoutGroup>();
  group->spacing = 10;
  for (float h : {0.0f, 30.0f, 40.0f}) {
    engine::GameObject* child = engine::GameObject::Create("Item", &list->transform());
    child->AddComponent<engine::RectTransform>()->sizeDelta = {150, h};
  }
  auto* container = list->AddComponent<MenuElementContainer>();
  container->m_LayoutGroup = group;
  container->m_ControlHeight = true;
  container->padding = {0, 0, 5, 7};
  // The first child has no height and brings no gap: 0 + 30 + 10 + 40 = 80. Counting a gap between
  // every pair would give 90.
  EXPECT_FLOAT_EQ(container->GetElementsSize().y, 80 - 0);  // the group's own offsets are 0 here
  container->AdjustRect();
  // The 12 is the padding's 5 + 7, added as it stands; unlike the text sizer's padding, it is not
  // divided by the menu step's factor.
  EXPECT_FLOAT_EQ(listRect->size().y, 80 + 12);

  // Fitting to no children is a size of 0, not a maximum over nothing.
  engine::GameObject* empty = engine::GameObject::Create("Empty", &root);
  empty->AddComponent<engine::RectTransform>()->sizeDelta = {50, 60};
  auto* fit = empty->AddComponent<FitByChildrenContent>();
  // The height comes to 28 / 1.4 = 20, replacing the 60 set above. The preferred width stays 0
  // because it does not count the padding's 14.
  fit->m_Padding = engine::Rect(0, 0, 14, 28);
  EXPECT_FLOAT_EQ(fit->preferredWidth(), 0);
  fit->SetLayoutVertical();
  EXPECT_FLOAT_EQ(empty->GetComponent<engine::RectTransform>()->size().y, 20) << "only the padding, scaled";
}

TEST_F(MenuManagerTest, WidgetsSelectOnHoverOnlyWithTheCursorUpAndTheButtonLetsGoWhenDisabled) {
  engine::Transform& root = menu->canvas()->transform();
  auto make = [&](const char* name, engine::Vector2 at) {
    engine::GameObject* o = engine::GameObject::Create(name, &root);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = at;
    rt->sizeDelta = {200, 80};
    o->AddComponent<engine::Image>();
    return o;
  };
  auto* button = make("Button", {300, 300})->AddComponent<MenuButton>();
  auto* toggle = make("Toggle", {300, 600})->AddComponent<MenuToggle>();
  Frame();
  // The enter handlers are called directly with blank event data, so the result depends on the
  // cursor state and not on where the pointer is.
  engine::PointerEventData pointer;
  script.MouseDown(At(0));
  Frame();
  // Without this the next check could pass for the wrong reason, since nothing has been selected
  // yet in any case.
  ASSERT_TRUE(input->cursorDown());
  button->OnPointerEnter(pointer);
  EXPECT_EQ(Selected(), nullptr) << "held down: hovering selects nothing";
  script.MouseUp(At(0));
  Frame();
  button->OnPointerEnter(pointer);
  EXPECT_EQ(Selected(), button->gameObject());
  button->SetEnabled(false);
  EXPECT_EQ(Selected(), nullptr) << "a disabled button lets its selection go";
  // Selected through the manager, not by hovering, so this part tests only what disabling does.
  menu->SelectMenuObject(toggle->gameObject());
  toggle->SetEnabled(false);
  EXPECT_EQ(Selected(), toggle->gameObject()) << "a toggle keeps it";
}

}  // namespace
