// The input manager on the real host: the event order of clicks and drags by mouse and touch
// (and a second finger), Back and Escape, the gamepad cursor, pads coming and going and the
// device family, and a bad input map.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/screen.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "tests/game/input/input_test_fixture.h"

namespace {

using engine::Vector2;

// Turns the manager's events into a list of names in the order they are raised, so a test can
// compare everything a frame raised in one check. The listeners stay attached for the whole test,
// and a test reads the list between frames.
class InputManagerTest : public InputTestBase {
 protected:
  // Record() reaches into the manager's own event members, so it has to come after StartInput().
  // Anything raised during the start is therefore not in the trace.
  void SetUp() override {
    GameTest::SetUp();
    StartInput();
    Record();
  }
  void Record() {
    // An event with a null name gets no listener: onUpdateHighlightInfo stays out of the trace, so
    // the exact comparisons in the tests do not have to list it.
    const std::pair<engine::Event<>*, const char*> events[] = {{&input->onUpdateHighlightInfo, nullptr},
                                                               {&input->onChangeCursorMode, "ChangeCursorMode"},
                                                               {&input->onChangeInputDevice, "ChangeInputDevice"},
                                                               {&input->onBack, "Back"},
                                                               {&input->onEscape, "Escape"},
                                                               {&input->onMove, "Move"},
                                                               {&input->onClick, "Click"},
                                                               {&input->onInteract, "Interact"},
                                                               {&input->onInteractDown, "InteractDown"},
                                                               {&input->onInteractUp, "InteractUp"},
                                                               {&input->onCursorGrab, "CursorGrab"},
                                                               {&input->onCursorDown, "CursorDown"},
                                                               {&input->onCursorUp, "CursorUp"},
                                                               {&input->onJoyDrag, "JoyDrag"},
                                                               {&input->onDragStarted, "DragStarted"},
                                                               {&input->onDrag, "Drag"},
                                                               {&input->onDragEnded, "DragEnded"}};
    // Each listener keeps its own copy of the name and the fixture's pointer, so the order of the
    // trace is the order in which the manager raises its events.
    for (auto [event, name] : events)
      if (name) event->Add([this, name = std::string(name)] { trace.push_back(name); });
  }
  // Hands over the trace and leaves it empty, so each check covers just the frames run since the
  // last Take() or TakeCursor().
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  // The trace without the mode and device changes.
  std::vector<std::string> TakeCursor() {
    // This empties the whole trace: the mode and device changes dropped below are gone for later
    // checks too. A test that cares about them must call Take() instead.
    std::vector<std::string> t = Take();
    std::erase_if(t, [](const std::string& e) { return e == "ChangeCursorMode" || e == "ChangeInputDevice"; });
    return t;
  }

  std::vector<std::string> trace;
  // Read by a listener at the moment of a press, so a test can leave one press unmarked and mark
  // the next without adding a second listener.
  bool markDrag = false;
};

using Trace = std::vector<std::string>;

TEST_F(InputManagerTest, AMouseClickRaisesThePressThenTheClickEventsInOrder) {
  // At(n) counts frames from the next one to run: the mouse arrives in frame 0, presses in frame 1
  // and releases in frame 2.
  script.MousePresent(At(0), true).MouseMove(At(0), {100, 100}).MouseDown(At(1)).MouseUp(At(2));
  Frame();
  // Drops what the mouse's arrival raised in frame 0, so the next check sees the press alone.
  Take();
  Frame();
  EXPECT_EQ(Take(), (Trace{"InteractDown", "CursorDown"}));
  EXPECT_TRUE(input->cursorDown());
  EXPECT_FALSE(input->interactPressed()) << "the cursor press wins over the Interact action";
  Frame();
  // The events that make the release a click come first, and the two plain release events close
  // the list. A listener on CursorUp can therefore count on Click having been raised before it.
  EXPECT_EQ(Take(), (Trace{"Interact", "CursorGrab", "Click", "InteractUp", "CursorUp"}));
  EXPECT_TRUE(input->isUsingMouseAsCursor());
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
}

TEST_F(InputManagerTest, OnlyAMarkedPressDragsAndOnlyPastTheThreshold) {
  // The mark is given from inside the press's own event. The flag is looked up at each press, so
  // this one listener serves both halves of the test.
  input->onCursorDown.Add([this] {
    if (markDrag) input->MarkUseDrag();
  });
  script.MousePresent(At(0), true).MouseMove(At(0), {100, 100});
  // Unmarked: never drags however far it goes.
  script.MouseDown(At(1)).MouseMove(At(2), {400, 100}).MouseUp(At(3));
  // Marked: 5 pixels stay a press, 50 make a drag.
  script.MouseDown(At(5))
      .MouseMove(At(6), {405, 100})
      .MouseMove(At(7), {450, 100})
      .MouseMove(At(8), {460, 100})
      .MouseUp(At(9));
  // Frames 0 to 4 hold the whole first press: down at 100, a move of 300 pixels and the release.
  // It still ends as a click, because nothing marked it.
  Frame(5);
  EXPECT_EQ(Take(), (Trace{"InteractDown", "CursorDown", "Interact", "CursorGrab", "Click", "InteractUp", "CursorUp"}));
  // Set between frame 4 and the second press in frame 5, so it applies to that press alone.
  markDrag = true;
  // Frames 5 and 6: the press at x = 400 and the move to 405, which is too short to begin a drag.
  Frame(2);
  EXPECT_EQ(Take(), (Trace{"InteractDown", "CursorDown"}));
  Frame();
  EXPECT_EQ(Take(), (Trace{"DragStarted", "Drag"}));
  // The drag starts where the cursor was when it passed the threshold, x = 450, and not at the
  // press, x = 400.
  EXPECT_EQ(input->dragStartPosition(), Vector2(450, 100));
  Frame();
  EXPECT_EQ(Take(), (Trace{"Drag"}));
  Frame();
  // The release frame still raises a last Drag before DragEnded, and none of Interact, CursorGrab
  // or Click: a press that became a drag is no click.
  EXPECT_EQ(Take(), (Trace{"Drag", "DragEnded", "InteractUp", "CursorUp"}));
}

TEST_F(InputManagerTest, OneFingerDragsAndASecondFingerEndsTheDragWhenTheLastFingerLifts) {
  // Every press in this test is marked, so both the one-finger and the two-finger part can drag.
  input->onCursorDown.Add([this] { input->MarkUseDrag(); });
  using engine::TouchPhase;
  script.TouchAt(At(0), 1, TouchPhase::Began, {100, 100}).TouchAt(At(1), 1, TouchPhase::Moved, {200, 100});
  script.TouchAt(At(2), 1, TouchPhase::Ended, {200, 100});
  // The finger lands in frame 0 and counts as a press at once. Its move of 100 pixels in frame 1
  // is what begins the drag.
  Frame();
  EXPECT_EQ(TakeCursor(), (Trace{"InteractDown", "CursorDown"}));
  EXPECT_TRUE(input->isUsingTouchAsCursor());
  EXPECT_FALSE(input->isUsingMouseAsCursor());
  Frame();
  EXPECT_EQ(TakeCursor(), (Trace{"DragStarted", "Drag"}));
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::Touch);
  Frame(2);
  EXPECT_EQ(TakeCursor(), (Trace{"Drag", "DragEnded", "InteractUp", "CursorUp"}));

  // Two fingers: the press is cancelled, the drag goes on, and ends once no finger is left.
  script.TouchAt(At(0), 2, TouchPhase::Began, {100, 100}).TouchAt(At(1), 2, TouchPhase::Moved, {200, 100});
  // The second finger comes in frame 2 and lifts in frame 3, while the finger that began the drag
  // stays down until frame 5. The gap shows that the drag outlives the second finger's visit.
  script.TouchAt(At(2), 3, TouchPhase::Began, {300, 300}).TouchAt(At(3), 3, TouchPhase::Ended, {300, 300});
  script.TouchAt(At(5), 2, TouchPhase::Ended, {200, 100});
  Frame(2);
  EXPECT_EQ(TakeCursor(), (Trace{"InteractDown", "CursorDown", "DragStarted", "Drag"}));
  Frame();
  // Frame 2, with both fingers down: the press is no longer held but the drag is, so the two
  // states must be read separately.
  EXPECT_FALSE(input->cursorDown());
  EXPECT_TRUE(input->cursorDragging());
  // Frames 3 to 5, up to and including the one in which the last finger lifts. Even there the drag
  // has not ended yet; the end comes in the frames after it.
  Frame(3);
  Trace during = Take();
  EXPECT_EQ(std::count(during.begin(), during.end(), "DragEnded"), 0);
  Frame();
  EXPECT_TRUE(input->cursorReleased()) << "the UI pointer carrying the drag lets go of it too";
  Frame();
  EXPECT_EQ(TakeCursor(), (Trace{"DragEnded", "InteractUp", "CursorUp"}));
  EXPECT_FALSE(input->cursorDragging());
}

TEST_F(InputManagerTest, BackIsRaisedOnAReleaseAfterAPressSeenInAnEarlierFrame) {
  script.KeyDown(At(0), engine::Key::Backspace).KeyUp(At(0), engine::Key::Backspace);
  // This pair spans two frames, down in frame 2 and up in frame 3, so its release is the one that
  // raises Back. The pair above begins and ends in frame 0.
  script.KeyDown(At(2), engine::Key::Backspace).KeyUp(At(3), engine::Key::Backspace);
  Frame(2);
  EXPECT_EQ(Take(), Trace{}) << "a press and a release inside one frame raise nothing";
  EXPECT_TRUE(input->backDown());
  Frame();
  EXPECT_EQ(Take(), Trace{});
  Frame();
  EXPECT_EQ(Take(), (Trace{"Back"}));
}

TEST_F(InputManagerTest, EscapeIsBackWhilePausedOnTheKeyboardAndAPadAnswersOnThePress) {
  // A click first makes mouse and keyboard the active device, which the keyboard half of the test
  // depends on; its events are then thrown away.
  script.MousePresent(At(0), true).MouseMove(At(0), {10, 10}).Click(At(0), {10, 10});
  Frame(3);
  Take();
  ASSERT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
  // On the keyboard the press in frame 0 is silent and the release in frame 1 raises the event,
  // which is why the two frames are checked one by one.
  script.KeyDown(At(0), engine::Key::Escape).KeyUp(At(1), engine::Key::Escape);
  Frame();
  EXPECT_EQ(Take(), Trace{});
  Frame();
  EXPECT_EQ(Take(), (Trace{"Escape"}));
  // The same key and timing as before, with the pause as the only difference, so the change from
  // Escape to Back comes from the pause.
  GlobalManagers::gameManager()->PauseGame();
  script.KeyDown(At(0), engine::Key::Escape).KeyUp(At(1), engine::Key::Escape);
  Frame(2);
  EXPECT_EQ(Take(), (Trace{"Back"}));
  // The pad is tested in running play again, where the answer is Escape and not Back.
  GlobalManagers::gameManager()->ResumeGame();

  // Start goes down in frame 1 and is never released in this test, so the event that follows can
  // only come from the press.
  script.ConnectGamepad(At(0), 4, engine::GamepadType::XboxOne)
      .GamepadButtonDown(At(1), 4, engine::GamepadButton::Start);
  Frame(2);
  EXPECT_EQ(TakeCursor(), (Trace{"Escape"})) << "the pad answers Escape on the press";
}

TEST_F(InputManagerTest, APadTakesTheCursorWithItsFamilyAndTheMouseTakesItBack) {
  // The click leaves the cursor at (640, 360), the point from which the stick's movement is
  // measured below.
  script.MousePresent(At(0), true).Click(At(0), {640, 360});
  Frame(2);
  Take();
  script.ConnectGamepad(At(0), 9, engine::GamepadType::PS5).GamepadAxisValue(At(1), 9, engine::GamepadAxis::RightX, 1);
  // The stick is held for frames 1, 2 and 3 and let go in frame 4.
  script.GamepadAxisValue(At(4), 9, engine::GamepadAxis::RightX, 0);
  Frame();
  EXPECT_TRUE(input->isUsingMouseAsCursor()) << "a pad that connects is not in use yet";
  Frame();
  EXPECT_EQ(Take(), (Trace{"ChangeInputDevice", "ChangeCursorMode"})) << "the right stick aims and does not walk";
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::SonyDualSense);
  EXPECT_TRUE(input->isUsingJoystickAsCursor());
  EXPECT_FALSE(input->isUsingMouseAsCursor());
  EXPECT_TRUE(input->autoSelectMenuElements());
  EXPECT_EQ(input->presentCursorModeName(), "Joystick");
  // Full stick moves the cursor sensitivity x dt x height / 720 = 250 pixels a frame, and the
  // screen's edge stops it.
  EXPECT_FLOAT_EQ(input->cursorPosition().x, 890);
  // From 890 two more steps of 250 would give 1140 and then 1390, so the last one is cut off at
  // the screen's width of 1280. Only the X axis was pushed, so y stays at 360.
  Frame(2);
  EXPECT_FLOAT_EQ(input->cursorPosition().x, 1280);
  EXPECT_FLOAT_EQ(input->cursorPosition().y, 360);
  Frame();
  Take();
  script.MouseMove(At(0), {100, 100}).Click(At(1), {100, 100});
  Frame(3);
  // The click adds events of its own to these three frames, so the test looks for the mode change
  // among them and does not compare the whole list.
  Trace t = Take();
  EXPECT_NE(std::find(t.begin(), t.end(), "ChangeCursorMode"), t.end());
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
  EXPECT_FALSE(input->isUsingJoystickAsCursor());
}

TEST_F(InputManagerTest, PadsOutsideTheKnownFamiliesGiveTheMouseOrUnknown) {
  // Connecting alone does not put a pad in use; the North button in frame 1 does. The pad then
  // drives the cursor although its family is unknown.
  script.ConnectGamepad(At(0), 2, engine::GamepadType::GoogleStadia)
      .GamepadButtonDown(At(1), 2, engine::GamepadButton::North);
  Frame(2);
  EXPECT_TRUE(input->isUsingJoystickAsCursor());
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::Unknown);
  script.DisconnectGamepad(At(0), 2);
  Frame(2);
  EXPECT_FALSE(input->isUsingJoystickAsCursor()) << "the keyboard takes over from a pad that left";
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
}

// The input manager's asset naming a broken map, a missing one or none.
struct InputMapCase {
  // Names the case in the test's name and in failure messages.
  const char* what;
  // The YAML text of the input manager's asset for this case.
  const char* asset;
  const char* brokenText;  // written to Input/Broken.yaml when not null
  // A piece of text that the one reported error has to contain.
  const char* says;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
  // otherwise dump the struct's bytes.
  friend void PrintTo(const InputMapCase& c, std::ostream* os) { *os << c.what; }
};

class InputMapFileTest : public InputManagerTest, public ::testing::WithParamInterface<InputMapCase> {
 protected:
  // Repeats the steps of InputManagerTest::SetUp() and does not call it, because the asset and the
  // file have to be slipped in between them.
  void SetUp() override {
    // Set before the host and the manager start, so that they start with this case's asset.
    managers["InputManager"] = GetParam().asset;
    GameTest::SetUp();
    StartInput([this] {
      // Only the Broken case has text to write. The other two leave the folder as it is, so
      // Input/Missing.yaml really cannot be read.
      if (GetParam().brokenText) WriteFile("Input/Broken.yaml", GetParam().brokenText);
    });
    Record();
  }
};

TEST_P(InputMapFileTest, IsOneErrorNamingTheFileAndTheGameRunsWithoutActions) {
  const std::vector<std::string> errors = log.Messages(engine::LogLevel::Error);
  // An ASSERT, because the lines below read errors[0], which does not exist in an empty list.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(GetParam().says), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("the game runs without actions"), std::string::npos) << errors[0];
  EXPECT_FALSE(log.Contains("is not in the input map")) << "the missing actions are not reported again";
  // Both keys are pressed in frame 0 and released in frame 1, a timing that raises events when a
  // map is loaded. The empty trace thus shows that the actions are absent, and not that the input
  // was too short.
  script.KeyDown(At(0), engine::Key::Backspace).KeyUp(At(1), engine::Key::Backspace);
  script.KeyDown(At(0), engine::Key::Space).KeyUp(At(1), engine::Key::Space);
  Frame(2);
  EXPECT_EQ(Take(), Trace{});
}

// The last argument builds each test's name from its case, so the names must be unique and made of
// letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    InputMaps, InputMapFileTest,
    ::testing::Values(InputMapCase{"Broken", "type: Project.InputManager\nm_InputBinderTemplate: Input/Broken.yaml\n",
                                   "actions: [\n", "Input/Broken.yaml"},
                      InputMapCase{"Missing", "type: Project.InputManager\nm_InputBinderTemplate: Input/Missing.yaml\n",
                                   nullptr, "Input/Missing.yaml: cannot be read"},
                      InputMapCase{"Unnamed", "type: Project.InputManager\n", nullptr, "names no input map file"}),
    [](const ::testing::TestParamInfo<InputMapCase>& info) { return std::string(info.param.what); });

}  // namespace

// ---- Handle selection, the gamepad pull and the highlighters ------------------------------------

#include "engine/runtime/drawable.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/fading/ui_fading_highlighter.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_ui.h"
#include "tests/game/paper/paper_test_support.h"
#include "tests/support/expect_near.h"
#include "tests/support/test_access.h"
#include "tests/support/test_paper_links.h"

namespace {

// A highlighter at a point, hovered over a rectangle round it; its hooks are counted.
class CountingHighlighter : public UIHighlighter {
  PF_OBJECT(CountingHighlighter, UIHighlighter)
 public:
  bool isIgnoredByJoystickCursor() const override { return false; }
  bool isVisible() const override { return visible; }
  // A test clears this to make the highlighter impossible to hover while its rectangle stays where
  // it is.
  bool visible = true;
  // Dehighlights also counts the call made when the component starts, so a fresh highlighter does
  // not stay at zero.
  int highlights = 0, dehighlights = 0;

 protected:
  void OnHighlight() override { ++highlights; }
  void OnDehighlight() override { ++dehighlights; }
};
PF_DEFINE_TYPE(CountingHighlighter, "Test.CountingHighlighter", UIHighlighter)

class CursorSelectionTest : public InputManagerTest {
 protected:
  void SetUp() override {
    InputManagerTest::SetUp();
    auto* view = engine::GameObject::Create("View");
    camera = view->AddComponent<engine::Camera>();
    // A half-height of 5 makes the 720 pixels of the screen 10 units high, 72 pixels a unit: an
    // offset of 0.5 in these tests is 36 pixels.
    camera->orthographicSize = 5;
    script.MousePresent(At(0), true);
    Frame();
  }
  // Makes a square sheet with handles the manager can select. The sheet is entered in the
  // manager's list of active collisions by hand, through TestAccess, and each further call puts
  // its sheet later in that list, which the rule for ties depends on.
  PaperSheetUI* Sheet() {
    PaperSheet* sheet = paper_test::MakeSquare();
    auto* ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
    Frame();
    TestAccess::activePaperCollisions(*input).push_back(sheet->collisions());
    return ui;
  }
  void MouseAtWorld(Vector2 world) {
    // Goes through the same camera the manager's world position is compared with, and runs one
    // frame, so the selection can be read as soon as this returns.
    script.MouseMove(At(0), engine::CameraWorldToScreen(*camera, world));
    Frame();
  }
  static Vector2 At2(const engine::Component* c) {
    const engine::Vector3 p = c->transform().position();
    return {p.x, p.y};
  }
  engine::Camera* camera = nullptr;
};

TEST_F(CursorSelectionTest, TheNearestHandleWithinOneAndAHalfSizesIsSelectedTiesGoingToTheLaterOne) {
  PaperSheetUI* first = Sheet();
  // Guards the handle taken by index 0 in the next line.
  ASSERT_GT(first->cornerCount(), 0);
  PaperHandle* corner = first->GetHandleCornerByIndex(0);
  const Vector2 at = At2(corner);
  // The paper manager's handle size is 0.5: reach 0.75.
  MouseAtWorld(at + Vector2(0.5f, 0));
  EXPECT_EQ(input->selectedPaperHandle(), corner);
  // The distance is the root of 0.64 + 0.09, about 0.85, which is beyond the reach of 0.75; the
  // 0.5 before was within it.
  MouseAtWorld(at + Vector2(0.8f, 0.3f));
  EXPECT_EQ(input->selectedPaperHandle(), nullptr);
  // A second sheet in the same place: its handle is as near, and later.
  PaperSheetUI* second = Sheet();
  // Both handles are now exactly 0.2 away, so distance cannot decide between them.
  MouseAtWorld(at + Vector2(0.2f, 0));
  EXPECT_EQ(input->selectedPaperHandle(), second->GetHandleCornerByIndex(0));
}

TEST_F(CursorSelectionTest, TheGamepadCursorIsPulledOntoTheSelectedHandleAndKeptOnTheSheets) {
  PaperSheetUI* ui = Sheet();
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  const Vector2 at = At2(corner);
  // The mouse leaves the cursor half a unit from the handle, and the pad takes it over from there.
  MouseAtWorld(at + Vector2(0.5f, 0));
  // The bounds come from the active collisions, so this has to follow Sheet(), which adds the
  // sheet to them.
  TestAccess::SetGamepadBoundsFromActiveCollisions(*input);
  // A button puts the pad in use without moving the stick, so the pull alone accounts for the
  // movement checked below.
  script.ConnectGamepad(At(0), 1).GamepadButtonDown(At(1), 1, engine::GamepadButton::North);
  Frame(2);
  ASSERT_TRUE(input->isUsingJoystickAsCursor());
  ASSERT_EQ(input->selectedPaperHandle(), corner);
  // Half a unit off with a selection size of 2 units: the pull is v x (1 - 0.25^10).
  const Vector2 handleOnScreen = engine::CameraWorldToScreen(*camera, at);
  // 0.25 is the offset 0.5 divided by the size 2. Its tenth power is about 0.000001, so what
  // remains of the offset is far below the tolerance: the cursor sits on the handle.
  EXPECT_NEAR(input->cursorWorldPosition().x, at.x + 0.5f * std::pow(0.25f, 10.0f), 1e-3f);
  EXPECT_NEAR(input->cursorPosition().x, handleOnScreen.x, 0.01f);

  // Full stick away from the paper: the cursor stops on the sheet's edge, not the screen's.
  script.GamepadAxisValue(At(0), 1, engine::GamepadAxis::RightX, 1)
      .GamepadAxisValue(At(0), 1, engine::GamepadAxis::RightY, 1);
  script.GamepadAxisValue(At(6), 1, engine::GamepadAxis::RightX, 0)
      .GamepadAxisValue(At(6), 1, engine::GamepadAxis::RightY, 0);
  // The stick is held for frames 0 to 5, and two more frames run with it at rest, so the position
  // is read after the cursor has settled.
  Frame(8);
  const Vector2 edge = engine::CameraScreenToWorld(*camera, input->cursorInsideGamepadBounds());
  const engine::Bounds box = MathUtils::RectIntToBounds(ui->paperSheet()->collisions()->rect);
  // The stick pushed right and up, so the cursor ends in the box's upper right corner, its maximum
  // on both axes.
  ExpectNear(edge, {box.max().x, box.max().y}, 0.02f);
  EXPECT_LT(input->cursorPosition().x, 1280) << "inside the screen, held by the sheet";
}

TEST_F(CursorSelectionTest, HighlightersAreChosenByPriorityTheLaterWinningATie) {
  auto* a = engine::GameObject::Create("A")->AddComponent<CountingHighlighter>();
  auto* b = engine::GameObject::Create("B")->AddComponent<CountingHighlighter>();
  Frame();
  // Both get the same rectangle and the same point, so their priorities are equal and only their
  // order is left to decide.
  a->SetSelectionRect({0, 0, 1, 1}, {0.5f, 0.5f});
  b->SetSelectionRect({0, 0, 1, 1}, {0.5f, 0.5f});
  EXPECT_FLOAT_EQ(a->selectionRect().xMin(), -0.5f) << "half a cell on every side";
  EXPECT_FLOAT_EQ(a->selectionRect().xMax(), 1.5f);
  MouseAtWorld({0.5f, 0.5f});
  EXPECT_EQ(input->currentHighlighter(), b);
  EXPECT_GE(b->priority(), 99) << "the cursor on its point (up to the screen rounding)";
  EXPECT_TRUE(b->highlighted());
  EXPECT_FALSE(a->highlighted());
  // A highlighter that cannot be hovered has no priority (not the largest float cast to int).
  b->visible = false;
  // Still inside both rectangles, so b loses its place through its visibility and not through the
  // cursor's move.
  MouseAtWorld({0.6f, 0.5f});
  EXPECT_EQ(b->priority(), INT_MIN);
  EXPECT_EQ(input->currentHighlighter(), a);
  EXPECT_FALSE(b->highlighted());
  EXPECT_EQ(b->highlights, 1);
  EXPECT_EQ(b->dehighlights, 1 + 2) << "once at start, twice for a hard highlight";
  EXPECT_FALSE(b->Select()) << "not highlighted";
  // Selecting needs the highlight, which a took over in the last frame; b was refused for lack of
  // it.
  EXPECT_TRUE(a->Select());
  EXPECT_EQ(input->selectedHighlighter(), a);
  // The point is inside a's rectangle, which reaches from -0.5 to 1.5, so it is the selection that
  // keeps the current highlighter empty.
  MouseAtWorld({0.5f, 0.6f});
  EXPECT_EQ(input->currentHighlighter(), nullptr) << "nothing is highlighted while one is selected";
  a->Deselect();
  EXPECT_EQ(input->selectedHighlighter(), nullptr);
}

// The player's highlight switch (off while the tutorial holds the interactions).
TEST_F(CursorSelectionTest, NothingIsHighlightedWhileThePlayerSwitchesHighlightingOff) {
  TestPaperLinks hooks;
  // Off before the highlighter exists, so it gets no frame in which it could be highlighted.
  hooks.highlight = false;
  PaperPlayer* previous = PaperPlayer::Bound();
  PaperPlayer::Bind(&hooks);
  auto* a = engine::GameObject::Create("A")->AddComponent<CountingHighlighter>();
  Frame();
  a->SetSelectionRect({0, 0, 1, 1}, {0.5f, 0.5f});
  MouseAtWorld({0.5f, 0.5f});
  EXPECT_EQ(input->currentHighlighter(), nullptr);
  EXPECT_FALSE(a->highlighted());
  hooks.highlight = true;
  // Another point inside the same rectangle: the switch is what changed the result.
  MouseAtWorld({0.6f, 0.5f});
  EXPECT_EQ(input->currentHighlighter(), a);
  EXPECT_TRUE(a->highlighted());
  // The hooks live on this function's stack, so the old player must be bound again before it
  // returns. The test uses EXPECT throughout, because a failed ASSERT would return early and leave
  // a dangling pointer bound.
  PaperPlayer::Bind(previous);
}

// A fading highlighter under the cursor fades in the sprites of the group on its object, each to
// its own alpha, and fades them out when the cursor leaves.
TEST_F(CursorSelectionTest, AFadingHighlighterFadesItsGroupInUnderTheCursorAndOutWhenItLeaves) {
  // With frames this short a fade takes several of them, so the checks after one or two frames
  // catch it halfway.
  dt = 1.0f / 60;
  engine::GameObject* glow = engine::GameObject::Create("Glow");
  // The object stays inactive until the sprite's alpha and the group's list are set, so the
  // components first become active with 0.6 as the alpha to fade to.
  glow->SetActive(false);
  auto* sprite = glow->AddComponent<engine::SpriteRenderer>();
  sprite->color.a = 0.6f;
  auto* group = glow->AddComponent<Multiple2DRenderFading>();
  group->spriteRenderers = {engine::Ref<engine::SpriteRenderer>(sprite)};
  auto* highlighter = glow->AddComponent<UIFadingHighlighter>();
  glow->SetActive(true);
  Frame();
  // Nobody assigned the group: the highlighter has found it on its own object.
  ASSERT_EQ(highlighter->fadingComponent(), group);
  highlighter->SetSelectionRect({0, 0, 1, 1}, {0.5f, 0.5f});
  Frame(60);
  EXPECT_EQ(sprite->color.a, 0.0f) << "not highlighted from the start";

  MouseAtWorld({0.5f, 0.5f});
  ASSERT_TRUE(highlighter->highlighted());
  Frame();
  EXPECT_GT(sprite->color.a, 0.0f);
  EXPECT_LT(sprite->color.a, 0.6f) << "fading, not snapped";
  Frame(60);
  // The tolerance is half a step of an 8-bit colour channel, about 0.002.
  EXPECT_NEAR(sprite->color.a, 0.6f, 0.5f / 255);

  // Well outside the rectangle, which ends at 1.5 on both axes.
  MouseAtWorld({4, 4});
  EXPECT_FALSE(highlighter->highlighted());
  Frame();
  EXPECT_GT(sprite->color.a, 0.0f);
  EXPECT_LT(sprite->color.a, 0.6f);
  Frame(60);
  EXPECT_EQ(sprite->color.a, 0.0f);
}

}  // namespace
