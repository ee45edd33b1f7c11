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
#include "tests/support/game_test.h"

namespace {

using engine::Vector2;

class InputManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WriteManagers(managers);
    StartDriver();
    driver->SetScriptedInput(&script);
    engine::Screen::SetDisplay(&display);
    display.size = {1280, 720};
    GlobalManagers::CreateInstance();
    input = GlobalManagers::inputManager();
    ASSERT_NE(input, nullptr);
    Frame();  // the queued set-up
    ASSERT_TRUE(input->isSetUp());
    Record();
  }
  void TearDown() override {
    engine::Screen::SetDisplay(nullptr);
    GameTest::TearDown();
  }
  // The frame number of the k-th frame from now (0: the next one).
  uint64_t At(uint64_t k) const { return engine::Time::frameCount() + 1 + k; }
  void Record() {
    const std::pair<engine::Event<>*, const char*> events[] = {
        {&input->onUpdateHighlightInfo, nullptr},         {&input->onChangeCursorMode, "ChangeCursorMode"},
        {&input->onChangeInputDevice, "ChangeInputDevice"}, {&input->onBack, "Back"},
        {&input->onEscape, "Escape"},                     {&input->onMove, "Move"},
        {&input->onClick, "Click"},                       {&input->onInteract, "Interact"},
        {&input->onInteractDown, "InteractDown"},         {&input->onInteractUp, "InteractUp"},
        {&input->onCursorGrab, "CursorGrab"},             {&input->onCursorDown, "CursorDown"},
        {&input->onCursorUp, "CursorUp"},                 {&input->onJoyDrag, "JoyDrag"},
        {&input->onDragStarted, "DragStarted"},           {&input->onDrag, "Drag"},
        {&input->onDragEnded, "DragEnded"}};
    for (auto [event, name] : events)
      if (name) event->Add([this, name = std::string(name)] { trace.push_back(name); });
  }
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  // The trace without the mode and device changes.
  std::vector<std::string> TakeCursor() {
    std::vector<std::string> t = Take();
    std::erase_if(t, [](const std::string& e) { return e == "ChangeCursorMode" || e == "ChangeInputDevice"; });
    return t;
  }

  std::map<std::string, std::string> managers;
  engine::FakeDisplay display;
  engine::ScriptedInput script;
  InputManager* input = nullptr;
  std::vector<std::string> trace;
  bool markDrag = false;
};

using Trace = std::vector<std::string>;

TEST_F(InputManagerTest, AMouseClickRaisesThePressThenTheClickEventsInOrder) {
  script.MousePresent(At(0), true).MouseMove(At(0), {100, 100}).MouseDown(At(1)).MouseUp(At(2));
  Frame();
  Take();
  Frame();
  EXPECT_EQ(Take(), (Trace{"InteractDown", "CursorDown"}));
  EXPECT_TRUE(input->cursorDown());
  EXPECT_FALSE(input->interactPressed()) << "the cursor press wins over the Interact action";
  Frame();
  EXPECT_EQ(Take(), (Trace{"Interact", "CursorGrab", "Click", "InteractUp", "CursorUp"}));
  EXPECT_TRUE(input->isUsingMouseAsCursor());
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
}

TEST_F(InputManagerTest, OnlyAMarkedPressDragsAndOnlyPastTheThreshold) {
  input->onCursorDown.Add([this] { if (markDrag) input->MarkUseDrag(); });
  script.MousePresent(At(0), true).MouseMove(At(0), {100, 100});
  // Unmarked: never drags however far it goes.
  script.MouseDown(At(1)).MouseMove(At(2), {400, 100}).MouseUp(At(3));
  // Marked: 5 pixels stay a press, 50 make a drag.
  script.MouseDown(At(5)).MouseMove(At(6), {405, 100}).MouseMove(At(7), {450, 100}).MouseMove(At(8), {460, 100}).MouseUp(At(9));
  Frame(5);
  EXPECT_EQ(Take(), (Trace{"InteractDown", "CursorDown", "Interact", "CursorGrab", "Click", "InteractUp", "CursorUp"}));
  markDrag = true;
  Frame(2);
  EXPECT_EQ(Take(), (Trace{"InteractDown", "CursorDown"}));
  Frame();
  EXPECT_EQ(Take(), (Trace{"DragStarted", "Drag"}));
  EXPECT_EQ(input->dragStartPosition(), Vector2(450, 100));
  Frame();
  EXPECT_EQ(Take(), (Trace{"Drag"}));
  Frame();
  EXPECT_EQ(Take(), (Trace{"Drag", "DragEnded", "InteractUp", "CursorUp"}));
}

TEST_F(InputManagerTest, OneFingerDragsAndASecondFingerEndsTheDragWhenTheLastFingerLifts) {
  input->onCursorDown.Add([this] { input->MarkUseDrag(); });
  using engine::TouchPhase;
  script.TouchAt(At(0), 1, TouchPhase::Began, {100, 100}).TouchAt(At(1), 1, TouchPhase::Moved, {200, 100});
  script.TouchAt(At(2), 1, TouchPhase::Ended, {200, 100});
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
  script.TouchAt(At(2), 3, TouchPhase::Began, {300, 300}).TouchAt(At(3), 3, TouchPhase::Ended, {300, 300});
  script.TouchAt(At(5), 2, TouchPhase::Ended, {200, 100});
  Frame(2);
  EXPECT_EQ(TakeCursor(), (Trace{"InteractDown", "CursorDown", "DragStarted", "Drag"}));
  Frame();
  EXPECT_FALSE(input->cursorDown());
  EXPECT_TRUE(input->cursorDragging());
  Frame(3);
  Trace during = Take();
  EXPECT_EQ(std::count(during.begin(), during.end(), "DragEnded"), 0);
  Frame(2);
  EXPECT_EQ(TakeCursor(), (Trace{"DragEnded", "InteractUp", "CursorUp"}));
  EXPECT_FALSE(input->cursorDragging());
}

TEST_F(InputManagerTest, BackIsRaisedOnAReleaseAfterAPressSeenInAnEarlierFrame) {
  script.KeyDown(At(0), engine::Key::Backspace).KeyUp(At(0), engine::Key::Backspace);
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
  script.MousePresent(At(0), true).MouseMove(At(0), {10, 10}).Click(At(0), {10, 10});
  Frame(3);
  Take();
  ASSERT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
  script.KeyDown(At(0), engine::Key::Escape).KeyUp(At(1), engine::Key::Escape);
  Frame();
  EXPECT_EQ(Take(), Trace{});
  Frame();
  EXPECT_EQ(Take(), (Trace{"Escape"}));
  GlobalManagers::gameManager()->PauseGame();
  script.KeyDown(At(0), engine::Key::Escape).KeyUp(At(1), engine::Key::Escape);
  Frame(2);
  EXPECT_EQ(Take(), (Trace{"Back"}));
  GlobalManagers::gameManager()->ResumeGame();

  script.ConnectGamepad(At(0), 4, engine::GamepadType::XboxOne).GamepadButtonDown(At(1), 4, engine::GamepadButton::Start);
  Frame(2);
  EXPECT_EQ(TakeCursor(), (Trace{"Escape"})) << "the pad answers Escape on the press";
}

TEST_F(InputManagerTest, APadTakesTheCursorWithItsFamilyAndTheMouseTakesItBack) {
  script.MousePresent(At(0), true).Click(At(0), {640, 360});
  Frame(2);
  Take();
  script.ConnectGamepad(At(0), 9, engine::GamepadType::PS5).GamepadAxisValue(At(1), 9, engine::GamepadAxis::LeftX, 1);
  script.GamepadAxisValue(At(4), 9, engine::GamepadAxis::LeftX, 0);
  Frame();
  EXPECT_TRUE(input->isUsingMouseAsCursor()) << "a pad that connects is not in use yet";
  Frame();
  EXPECT_EQ(Take(), (Trace{"ChangeInputDevice", "Move", "ChangeCursorMode"}));
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::SonyDualSense);
  EXPECT_TRUE(input->isUsingJoystickAsCursor());
  EXPECT_FALSE(input->isUsingMouseAsCursor());
  EXPECT_TRUE(input->autoSelectMenuElements());
  EXPECT_EQ(input->presentCursorModeName(), "Joystick");
  // Full stick moves the cursor sensitivity x dt x height / 720 = 250 pixels a frame, and the
  // screen's edge stops it.
  EXPECT_FLOAT_EQ(input->cursorPosition().x, 890);
  Frame(2);
  EXPECT_FLOAT_EQ(input->cursorPosition().x, 1280);
  EXPECT_FLOAT_EQ(input->cursorPosition().y, 360);
  Frame();
  Take();
  script.MouseMove(At(0), {100, 100}).Click(At(1), {100, 100});
  Frame(3);
  Trace t = Take();
  EXPECT_NE(std::find(t.begin(), t.end(), "ChangeCursorMode"), t.end());
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
  EXPECT_FALSE(input->isUsingJoystickAsCursor());
}

TEST_F(InputManagerTest, PadsOutsideTheKnownFamiliesGiveTheMouseOrUnknown) {
  script.ConnectGamepad(At(0), 2, engine::GamepadType::GoogleStadia).GamepadButtonDown(At(1), 2, engine::GamepadButton::North);
  Frame(2);
  EXPECT_TRUE(input->isUsingJoystickAsCursor());
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::Unknown);
  script.DisconnectGamepad(At(0), 2);
  Frame(2);
  EXPECT_FALSE(input->isUsingJoystickAsCursor()) << "the keyboard takes over from a pad that left";
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
}

class InputMapFileTest : public InputManagerTest {
 protected:
  void SetUp() override {
    managers["InputManager"] = "type: Project.InputManager\nm_InputBinderTemplate: Input/Broken.yaml\n";
    InputManagerTest::SetUp();
  }
};

TEST_F(InputMapFileTest, ABadInputMapIsAnErrorNamingTheFileAndTheBuiltInMapIsUsed) {
  EXPECT_TRUE(log.Contains("Input/Broken.yaml"));
  EXPECT_TRUE(log.Contains("using the built-in input map"));
  script.KeyDown(At(0), engine::Key::Backspace).KeyUp(At(1), engine::Key::Backspace);
  Frame(2);
  EXPECT_EQ(Take(), (Trace{"Back"}));
}

}  // namespace
