// The UI event system driven by scripted input through the frame driver: a press and release is
// a click; a drag starts only past the threshold, then drags and ends, and its release is no
// click; events go up the hierarchy to the first receiver; enter and exit follow the pointer;
// a refused drag (the receiver clears the dragged object) gets no more drag events; touches work
// like the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/pointer_input_module.h"

using namespace engine;

namespace {

std::vector<std::string> s_Events;

class Receiver : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
  PF_OBJECT(Receiver, Component)

 public:
  bool refuseDrag = false;
  void OnPointerDown(PointerEventData&) override { s_Events.push_back(Name() + " down"); }
  void OnPointerUp(PointerEventData&) override { s_Events.push_back(Name() + " up"); }
  void OnPointerClick(PointerEventData&) override { s_Events.push_back(Name() + " click"); }
  void OnBeginDrag(PointerEventData& e) override {
    s_Events.push_back(Name() + " begin-drag");
    if (refuseDrag) e.pointerDrag = nullptr;
  }
  void OnDrag(PointerEventData& e) override { s_Events.push_back(Name() + " drag " + std::to_string(int(e.delta.x))); }
  void OnEndDrag(PointerEventData&) override { s_Events.push_back(Name() + " end-drag"); }
  void OnPointerEnter(PointerEventData&) override { s_Events.push_back(Name() + " enter"); }
  void OnPointerExit(PointerEventData&) override { s_Events.push_back(Name() + " exit"); }
  std::string Name() const { return gameObject()->Name(); }
};

}  // namespace

PF_REGISTER_TYPE(Receiver, "Test.UI.Receiver", Component)

namespace {

// A 100 x 100 screen over a camera of half-height 5 at the origin: one world unit is 10 pixels,
// the screen centre (50, 50) is the world origin.
class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_Events.clear();
    Time::Reset();
    display.size = {100, 100};
    Screen::SetDisplay(&display);
    std::string error;
    ASSERT_TRUE(platform->Open(WindowSettings{}, error)) << error;
    driver = std::make_unique<FrameDriver>(*platform);
    driver->SetScriptedInput(&script);
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<Camera>()->orthographicSize = 5;
    camera->AddComponent<Physics2DRaycaster>();
    GameObject* system = GameObject::Create("EventSystem");
    system->AddComponent<EventSystem>();
    system->AddComponent<StandaloneInputModule>();
  }
  void TearDown() override {
    driver->Shutdown();
    driver.reset();
    Screen::Reset();
    Time::Reset();
  }

  // A receiver with a 2 x 2 box at world (x, y); screen (50 + 10x, 50 - 10y).
  Receiver* MakeTarget(const char* name, float x, float y) {
    GameObject* object = GameObject::Create(name);
    object->transform().localPosition = {x, y, 0};
    object->AddComponent<BoxCollider2D>()->size = {2, 2};
    return object->AddComponent<Receiver>();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) driver->Step(1.0f / 60);
  }

  FakeDisplay display;
  std::unique_ptr<HeadlessPlatform> platform = CreateHeadlessPlatform();
  std::unique_ptr<FrameDriver> driver;
  ScriptedInput script;
};

using Events = std::vector<std::string>;

TEST_F(EventSystemTest, APressAndReleaseInPlaceIsAClick) {
  MakeTarget("A", 0, 0);
  script.MouseMove(2, {50, 50}).MouseDown(3).MouseUp(5);
  Run(8);
  EXPECT_EQ(s_Events, (Events{"A enter", "A down", "A up", "A click"}));
}

TEST_F(EventSystemTest, ADragStartsPastTheThresholdAndItsReleaseIsNoClick) {
  MakeTarget("A", 0, 0);
  // 6 pixels stay under the threshold of 10; 12 pass it.
  script.MouseMove(2, {50, 50})
      .MouseDown(3)
      .MouseMove(4, {56, 50})
      .MouseMove(5, {62, 50})
      .MouseMove(6, {65, 50})
      .MouseUp(8);
  Run(10);
  EXPECT_EQ(s_Events,
            (Events{"A enter", "A down", "A begin-drag", "A drag 6", "A drag 3", "A up", "A end-drag", "A exit"}));
}

TEST_F(EventSystemTest, EventsGoUpTheHierarchyToTheFirstReceiver) {
  Receiver* parent = MakeTarget("Parent", 20, 20);
  GameObject* child = GameObject::Create("Child", &parent->transform());
  child->transform().localPosition = {-20, -20, 0};
  child->AddComponent<CircleCollider2D>()->radius = 1;
  script.MouseMove(2, {50, 50}).Click(3, {50, 50});
  Run(6);
  EXPECT_EQ(s_Events, (Events{"Parent enter", "Parent down", "Parent up", "Parent click"}));
}

TEST_F(EventSystemTest, EnterAndExitFollowThePointerAndARefusedDragEnds) {
  MakeTarget("A", 0, 0);
  Receiver* b = MakeTarget("B", 3, 0);
  b->refuseDrag = true;
  script.MouseMove(2, {50, 50})
      .MouseMove(3, {80, 50})
      .MouseDown(4)
      .MouseMove(5, {68, 50})
      .MouseMove(6, {58, 50})
      .MouseUp(7);
  Run(9);
  // B refused its drag: no drag events, no end-drag, and no click after the movement.
  EXPECT_EQ(s_Events, (Events{"A enter", "A exit", "B enter", "B down", "B begin-drag", "B up", "B exit", "A enter"}));
}

TEST_F(EventSystemTest, ATouchPressesDragsAndLeaves) {
  MakeTarget("A", 0, 0);
  script.TouchAt(2, 7, TouchPhase::Began, {50, 50})
      .TouchAt(3, 7, TouchPhase::Moved, {70, 50})
      .TouchAt(4, 7, TouchPhase::Ended, {70, 50});
  Run(6);
  EXPECT_EQ(s_Events, (Events{"A enter", "A down", "A begin-drag", "A drag 20", "A up", "A end-drag", "A exit"}));
}

}  // namespace
