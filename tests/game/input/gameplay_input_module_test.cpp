// The gameplay input module on the real input manager: the manager's cursor presses, clicks and
// drags what is under it (a press and a release in one frame included), the gamepad cursor
// drags on its first movement where the mouse needs the threshold, and the UI axes navigate the
// selection with the repeat timing and the dead zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "engine/ui/pointer_event_data.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/input/gameplay_input_module.h"
#include "game/input/input_manager.h"
#include "tests/game/input/input_test_fixture.h"

namespace {

std::vector<std::string> s_Events;

class ModuleReceiver : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IMoveHandler,
                       public engine::ISubmitHandler {
  PF_OBJECT(ModuleReceiver, engine::Component)

 public:
  void OnPointerDown(engine::PointerEventData&) override { s_Events.push_back("down"); }
  void OnPointerUp(engine::PointerEventData&) override { s_Events.push_back("up"); }
  void OnPointerClick(engine::PointerEventData& e) override {
    s_Events.push_back("click " + std::to_string(e.clickCount));
  }
  void OnBeginDrag(engine::PointerEventData&) override { s_Events.push_back("begin-drag"); }
  void OnDrag(engine::PointerEventData&) override { s_Events.push_back("drag"); }
  void OnEndDrag(engine::PointerEventData&) override { s_Events.push_back("end-drag"); }
  void OnMove(engine::AxisEventData& e) override {
    const char* names[] = {"left", "up", "right", "down", "none"};
    s_Events.push_back(std::string("move ") + names[static_cast<int>(e.moveDir)]);
  }
  void OnSubmit(engine::BaseEventData&) override { s_Events.push_back("submit"); }
};

}  // namespace

PF_DEFINE_TYPE(ModuleReceiver, "Test.Input.ModuleReceiver", engine::Component)

namespace {

using Events = std::vector<std::string>;
using engine::Vector2;

// A 1280 x 720 screen over a camera of half-height 5 at the origin (72 pixels a unit): the target's
// 2 x 2 box round the world origin covers the screen round (640, 360).
class GameplayInputModuleTest : public InputTestBase {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dt = 1.0f / 64;  // exact in binary: the repeat times below are whole frames
    s_Events.clear();
    StartInput();
    auto* view = engine::GameObject::Create("View");
    view->AddComponent<engine::Camera>()->orthographicSize = 5;
    view->AddComponent<engine::Physics2DRaycaster>();
    target = engine::GameObject::Create("Target");
    target->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
    target->AddComponent<ModuleReceiver>();
    auto* system = engine::GameObject::Create("Event System");
    events = system->AddComponent<engine::EventSystem>();
    module = system->AddComponent<GameplayInputModule>();
    script.MousePresent(At(0), true).MouseMove(At(0), {640, 360});
    Frame(12);  // past the first navigation wait
    s_Events.clear();
  }
  Events Take() { return std::exchange(s_Events, {}); }

  engine::GameObject* target = nullptr;
  engine::EventSystem* events = nullptr;
  GameplayInputModule* module = nullptr;
};

TEST_F(GameplayInputModuleTest, TheCursorPressesAndClicksAndAPressAndReleaseInOneFrameIsAClickInThatFrame) {
  EXPECT_EQ(events->currentInputModule(), module);
  EXPECT_EQ(module->GetCurrentFocusedObject(), target);
  script.MouseDown(At(0)).MouseUp(At(1));
  Frame();
  EXPECT_EQ(Take(), (Events{"down"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"up", "click 1"}));
  // Down and up inside one frame, soon after: all three at once, and the second click of a pair.
  script.MouseDown(At(0)).MouseUp(At(0));
  Frame();
  EXPECT_EQ(Take(), (Events{"down", "up", "click 2"}));
  // Off the target: nothing takes the press.
  script.MouseMove(At(0), {100, 100}).MouseDown(At(1)).MouseUp(At(2));
  Frame(3);
  EXPECT_EQ(Take(), Events{});
}

TEST_F(GameplayInputModuleTest, TheGamepadCursorDragsOnItsFirstMovementWhereTheMouseNeedsTheThreshold) {
  // The mouse: a press, then 5 pixels (under the 10 of the threshold), then 20.
  script.MouseDown(At(0)).MouseMove(At(1), {645, 360}).MouseMove(At(2), {665, 360}).MouseUp(At(3));
  Frame(2);
  EXPECT_EQ(Take(), (Events{"down"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"begin-drag", "drag"}));
  Frame();
  EXPECT_EQ(Take(), (Events{"up", "end-drag"})) << "no click after a drag";

  // The pad takes the cursor where the mouse left it (on the target) and grabs with South; a
  // tenth of the stick moves the cursor under 2 pixels a frame, and that begins the drag.
  script.MouseMove(At(0), {640, 360});
  Frame();
  script.ConnectGamepad(At(0), 1).GamepadButtonDown(At(1), 1, engine::GamepadButton::South);
  script.GamepadAxisValue(At(2), 1, engine::GamepadAxis::RightX, 0.1f);
  script.GamepadAxisValue(At(3), 1, engine::GamepadAxis::RightX, 0)
      .GamepadButtonUp(At(3), 1, engine::GamepadButton::South);
  Frame(2);
  ASSERT_TRUE(input->isUsingJoystickAsCursor());
  EXPECT_EQ(Take(), (Events{"down"}));
  Frame();
  const Events dragged = Take();
  ASSERT_FALSE(dragged.empty());
  EXPECT_EQ(dragged.front(), "begin-drag");
  Frame();
  const Events released = Take();
  ASSERT_FALSE(released.empty());
  EXPECT_EQ(released.back(), "end-drag");
}

TEST_F(GameplayInputModuleTest, AHeldDirectionMovesAtOnceThenAfterTheDelayThenAtTheRepeatRate) {
  input->EnableMenuInput();
  events->SetSelectedGameObject(target);
  // The frames (of 1/64 s) at which a move arrives, counted from the key's first frame.
  std::vector<int> moves;
  auto run = [&](int frames, int offset) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      for (const std::string& e : Take())
        if (e.rfind("move", 0) == 0) moves.push_back(offset + i);
    }
  };
  script.KeyDown(At(0), engine::Key::RightArrow);
  run(45, 0);
  // At once; then the first frame past 0.5 s (32 frames are exactly 0.5); then past each 0.1 s (6.4 frames).
  EXPECT_EQ(moves, (std::vector<int>{0, 33, 40}));
  EXPECT_EQ(module->consecutiveMoveCount(), 3);

  // Another direction moves as soon as 0.1 s passed since the last move, and counts from one:
  // its first repeat waits the delay again.
  moves.clear();
  script.KeyUp(At(0), engine::Key::RightArrow).KeyDown(At(0), engine::Key::LeftArrow);
  run(45, 0);
  // The last right move came at frame 40 of the first run, five frames before this one began.
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[0], 2) << "7 frames after the last move";
  EXPECT_EQ(moves[1], 2 + 33);
}

TEST_F(GameplayInputModuleTest, AVectorInsideTheDeadZoneMakesNoMoveAndNoRepeatTiming) {
  input->EnableMenuInput();
  events->SetSelectedGameObject(target);
  script.ConnectGamepad(At(0), 1).GamepadAxisValue(At(1), 1, engine::GamepadAxis::LeftX, 0.45f);
  Frame(40);
  EXPECT_EQ(Take(), Events{}) << "0.45 is inside the 0.6 dead zone";
  EXPECT_EQ(module->consecutiveMoveCount(), 0);
  // Past the dead zone: a move at once (no wait was started by the small push).
  script.GamepadAxisValue(At(0), 1, engine::GamepadAxis::LeftX, 0.9f);
  Frame();
  EXPECT_EQ(Take(), (Events{"move right"}));
}

TEST_F(GameplayInputModuleTest, WhilePausedEachFingerIsItsOwnPointerWhilePlayingOnlyTheFirstActs) {
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->transform().localPosition = {4, 0, 0};  // screen (928, 360)
  other->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
  other->AddComponent<ModuleReceiver>();
  using engine::TouchPhase;
  auto downs = [&] {
    const Events e = Take();
    return std::count(e.begin(), e.end(), "down");
  };
  // Playing: the second finger reaches nothing (and cancels the first one's press).
  script.TouchAt(At(0), 1, TouchPhase::Began, {640, 360}).TouchAt(At(1), 2, TouchPhase::Began, {928, 360});
  script.TouchAt(At(2), 1, TouchPhase::Ended, {640, 360}).TouchAt(At(2), 2, TouchPhase::Ended, {928, 360});
  Frame(4);
  EXPECT_EQ(downs(), 1);
  // Paused: both fingers press what is under them.
  GlobalManagers::gameManager()->PauseGame();
  ASSERT_TRUE(GlobalManagers::gameManager()->paused());
  script.TouchAt(At(0), 3, TouchPhase::Began, {640, 360}).TouchAt(At(0), 4, TouchPhase::Began, {928, 360});
  script.TouchAt(At(1), 3, TouchPhase::Ended, {640, 360}).TouchAt(At(1), 4, TouchPhase::Ended, {928, 360});
  Frame(3);
  EXPECT_EQ(downs(), 2);
  GlobalManagers::gameManager()->ResumeGame();
}

TEST_F(GameplayInputModuleTest, InteractSubmitsToTheSelectedObjectWhileNavigationEventsAreSent) {
  input->EnableMenuInput();
  events->SetSelectedGameObject(target);
  script.KeyDown(At(0), engine::Key::Space).KeyUp(At(1), engine::Key::Space);
  Frame(2);
  EXPECT_EQ(Take(), (Events{"submit"}));
  events->sendNavigationEvents = false;
  script.KeyDown(At(0), engine::Key::Space).KeyUp(At(1), engine::Key::Space);
  Frame(2);
  EXPECT_EQ(Take(), Events{});
}

}  // namespace
