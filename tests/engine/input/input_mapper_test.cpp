// The input-mapping layer: the shipped map, bad maps, action states from raw input, categories,
// pads coming and going with their families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_map_template.h"
#include "engine/input/input_mapper.h"
#include "engine/input/scripted_input.h"

namespace engine {
namespace {

// The map the game ships with (data/Input/InputBinder.yaml).
InputMapTemplate ShippedMap() {
  InputMapTemplate shipped;
  std::string error;
  // An EXPECT, since gtest's ASSERT macros need a function that returns void. After a failed load
  // the caller goes on with whatever map is here.
  EXPECT_TRUE(InputMapTemplate::Load(std::string(PF_TEST_DATA_DIR) + "/Input/InputBinder.yaml", shipped, error))
      << error;
  return shipped;
}

TEST(InputMapTemplateTest, TheShippedMapHasTheFifteenActionsAndItsCategories) {
  const InputMapTemplate shipped = ShippedMap();
  ASSERT_EQ(shipped.actions.size(), 15u);
  int id = 0;
  // The ids follow the order of this list, from 0 for Move Horizontal to 14 for Fold Cursor, so
  // moving a name changes the expected ids.
  for (const char* name : {"Move Horizontal", "Move Vertical", "Gamepad Horizontal", "Gamepad Vertical",
                           "Mouse Horizontal", "Mouse Vertical", "Interact", "Grab", "Back", "Escape", "Reverse",
                           "FoldHint", "UIHorizontal", "UIVertical", "Fold Cursor"})
    EXPECT_EQ(shipped.GetActionId(name), id++) << name;
  ASSERT_EQ(shipped.maps.size(), 8u);
  // The menus' maps and the keyboard's fold cursor start switched off.
  for (const ControllerMap& map : shipped.maps)
    EXPECT_EQ(map.enabled, map.category != "Menu" && map.category != "Fold Cursor") << map.category;
}

TEST(InputMapTemplateTest, ABadMapIsAnErrorNamingTheFileAndLeavesTheResultAlone) {
  // `says` is the part of the message that belongs to the fault; the file's name is asked for in
  // each row. The first row is broken YAML and asks for the name alone.
  struct Row {
    const char* yaml;
    const char* says;
  } rows[] = {
      {"actions: [", "bad.yaml"},
      {"maps: []", "actions"},
      {"actions: [{id: 0, name: A}]\n", "maps"},
      {"actions: [{id: 0, name: A}, {id: 0, name: B}]\nmaps: []", "used twice"},
      {"actions: [{id: 0, name: A}]\nmaps: [{controller: Keyboard, elements: [{action: B, key: Space}]}]",
       "unknown action 'B'"},
      {"actions: [{id: 0, name: A}]\nmaps: [{controller: Keyboard, elements: [{action: A, key: Spaace}]}]",
       "unknown key 'Spaace'"},
      {"actions: [{id: 0, name: A}]\nmaps: [{controller: Pedal, elements: []}]", "unknown controller"},
      {"actions: [{id: 0, name: A}]\nmaps: [{controller: Joystick, elements: [{action: A}]}]", "binds no element"},
  };
  for (const Row& r : rows) {
    InputMapTemplate out;
    // A marker value: if a failed Parse wrote a half-read map into its result, the 7 would be
    // lost.
    out.joystickPlayer = 7;
    std::string error;
    EXPECT_FALSE(InputMapTemplate::Parse(r.yaml, "bad.yaml", out, error)) << r.yaml;
    EXPECT_NE(error.find("bad.yaml"), std::string::npos) << error;
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
    EXPECT_EQ(out.joystickPlayer, 7);
  }
  InputMapTemplate out;
  std::string error;
  EXPECT_FALSE(InputMapTemplate::Load("/no/such/map.yaml", out, error));
  EXPECT_NE(error.find("/no/such/map.yaml"), std::string::npos);
}

class InputMapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests run on the shipped bindings, so changing a key or a category in that file can
    // change what they see.
    mapper.Initialize(ShippedMap());
    player = mapper.GetPlayer(0);
  }
  // Runs frames first..last of the script.
  void Run(uint64_t first, uint64_t last) {
    for (uint64_t f = first; f <= last; ++f) {
      // The order matters: BeginFrame drops the last frame's edges, the script sets this frame's
      // input, and only then does the mapper read it. Updating before Apply would show each event
      // a frame late.
      input.BeginFrame();
      script.Apply(f, input);
      mapper.Update(input);
    }
  }
  int Id(const char* name) const { return mapper.GetActionId(name); }

  InputMapper mapper;
  InputPlayer* player = nullptr;
  InputState input;
  ScriptedInput script;
};

TEST_F(InputMapperTest, APressAndAReleaseInsideOneFrameRegisterBoth) {
  script.KeyDown(1, Key::Backspace).KeyUp(1, Key::Backspace);
  // Both edges are reported for frame 1 although the key is already up when the mapper looks, so
  // the held state alone would miss the tap.
  Run(0, 1);
  EXPECT_TRUE(player->GetButtonDown(Id("Back")));
  EXPECT_TRUE(player->GetButtonUp(Id("Back")));
  EXPECT_FALSE(player->GetButton(Id("Back")));
  Run(2, 2);
  EXPECT_FALSE(player->GetButtonDown(Id("Back")));
  EXPECT_FALSE(player->GetButtonUp(Id("Back")));
}

// An instant tap (the window system delivers the press and the release together) moves an axis
// for its one frame, like the shortest hold, and is one press and one release of a button.
TEST_F(InputMapperTest, AnInstantTapMovesAnAxisForOneFrameAndIsOnePressOfAButton) {
  struct Case {
    const char* how;
    Key key;
    GamepadButton button;
    // Selects which of `key` and `button` is played; the other one is only a filler.
    bool pad;
    const char* action;
    float value;
  };
  const Case cases[] = {
      {"the left arrow", Key::LeftArrow, GamepadButton::South, false, "Move Horizontal", -1},
      {"W", Key::W, GamepadButton::South, false, "Move Vertical", 1},
      {"the d-pad's right", Key::Unknown, GamepadButton::DpadRight, true, "Move Horizontal", 1},
      {"the d-pad's down", Key::Unknown, GamepadButton::DpadDown, true, "Move Vertical", -1},
      {"Space", Key::Space, GamepadButton::South, false, "Interact", 1},
  };
  // The pad is connected in frame 1, before the first case plays in frame 2.
  script.ConnectGamepad(1, 2);
  Run(0, 1);
  uint64_t frame = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.pad)
      script.GamepadButtonDown(frame, 2, c.button).GamepadButtonUp(frame, 2, c.button);
    else
      script.KeyDown(frame, c.key).KeyUp(frame, c.key);
    // The events were added just before this call, so the script grows as it is played.
    Run(frame, frame);
    EXPECT_FLOAT_EQ(player->GetAxisRaw(Id(c.action)), c.value);
    // An axis pushed to -1 counts as a press as well, as the left arrow and the d-pad's down show.
    EXPECT_TRUE(player->GetButtonDown(Id(c.action)));
    EXPECT_TRUE(player->GetButtonUp(Id(c.action)));
    EXPECT_FALSE(player->GetButton(Id(c.action)));
    Run(frame + 1, frame + 1);
    EXPECT_FLOAT_EQ(player->GetAxisRaw(Id(c.action)), 0) << "one frame only";
    EXPECT_FALSE(player->GetButtonDown(Id(c.action)));
    EXPECT_FALSE(player->GetButtonUp(Id(c.action))) << "released once";
    // One frame for the tap and one to see it gone, so the five cases start at frames 2, 4, 6, 8
    // and 10.
    frame += 2;
  }
}

TEST_F(InputMapperTest, ButtonsAxesAndTriggersFollowTheirBindings) {
  script.KeyDown(1, Key::A)
      .KeyDown(1, Key::Space)
      .ConnectGamepad(1, 3)
      .GamepadAxisValue(2, 3, GamepadAxis::RightTrigger, 0.8f);
  // The trigger goes to 0.8 in frame 2, which presses Grab, and back to 0.2 in frame 3, which
  // releases it although the trigger has not returned to 0.
  script.GamepadAxisValue(3, 3, GamepadAxis::RightTrigger, 0.2f).KeyUp(3, Key::Space);
  Run(0, 1);
  EXPECT_FLOAT_EQ(player->GetAxisRaw(Id("Move Horizontal")), -1);
  EXPECT_TRUE(player->GetButtonDown(Id("Interact")));
  Run(2, 2);
  EXPECT_TRUE(player->GetButton(Id("Interact")));
  EXPECT_FALSE(player->GetButtonDown(Id("Interact")));
  EXPECT_TRUE(player->GetButtonDown(Id("Grab"))) << "the trigger past its press point";
  // The raw axis keeps the trigger's own value; passing the press point does not round it up to 1.
  EXPECT_FLOAT_EQ(player->GetAxisRaw(Id("Grab")), 0.8f);
  Run(3, 3);
  EXPECT_TRUE(player->GetButtonUp(Id("Grab")));
  EXPECT_TRUE(player->GetButtonUp(Id("Interact")));
  EXPECT_FLOAT_EQ(player->GetAxis(Id("Gamepad Horizontal")), 0);
}

TEST_F(InputMapperTest, MenuMapsCountOnlyWhileTheirCategoryIsEnabled) {
  // This one key is bound to both Move Horizontal and UIHorizontal, so a single press shows which
  // of the two maps counts.
  script.KeyDown(1, Key::RightArrow);
  Run(0, 1);
  EXPECT_FLOAT_EQ(player->GetAxisRaw(Id("UIHorizontal")), 0) << "menu maps start disabled";
  EXPECT_FLOAT_EQ(player->GetAxisRaw(Id("Move Horizontal")), 1);
  // The key is still held and frame 2 brings no new event, so switching the maps on must be enough
  // for the axis to read 1.
  player->SetMapsEnabled("Menu", true);
  Run(2, 2);
  EXPECT_FLOAT_EQ(player->GetAxisRaw(Id("UIHorizontal")), 1);
  // The category was named without a controller, so the pad's Menu map is switched on together
  // with the keyboard's.
  EXPECT_TRUE(player->IsMapEnabled("Menu", ControllerType::Joystick));
}

TEST_F(InputMapperTest, PadsComeAndGoWithTheirFamilyAndTheKeyboardTakesOverFromAPadThatLeft) {
  std::vector<std::string> trace;
  mapper.onControllerConnected.Add([&](int32_t id) { trace.push_back("connected " + std::to_string(id)); });
  mapper.onControllerDisconnected.Add([&](int32_t id) { trace.push_back("disconnected " + std::to_string(id)); });
  script.ConnectGamepad(1, 5, GamepadType::PS4).GamepadButtonDown(2, 5, GamepadButton::South);
  script.DisconnectGamepad(4, 5);
  Run(0, 1);
  // Connecting is not activity: the player has the pad from frame 1, but it becomes the last
  // active controller only with the button press in frame 2.
  EXPECT_EQ(player->lastActiveController(), nullptr);
  EXPECT_TRUE(player->HasJoystick(5));
  Run(2, 2);
  ASSERT_NE(player->lastActiveController(), nullptr);
  EXPECT_EQ(player->lastActiveController()->type, ControllerType::Joystick);
  EXPECT_EQ(player->lastActiveController()->family, HardwareFamily::DualShock4);
  EXPECT_TRUE(player->GetButtonDown(Id("Grab")));
  // Covers the disconnection in frame 4 and two quiet frames after it, so an event sent more than
  // once would show in the trace.
  Run(3, 6);
  EXPECT_EQ(trace, (std::vector<std::string>{"connected 5", "disconnected 5"}));
  EXPECT_FALSE(player->HasJoystick(5));
  // The last active controller falls back to the keyboard; it does not stay on the pad that left
  // or become null.
  EXPECT_EQ(player->lastActiveController()->type, ControllerType::Keyboard);
  // The script never releases South, so only the disconnection can have let go of Grab.
  EXPECT_FALSE(player->GetButton(Id("Grab")));
}

TEST(HardwareFamilyTest, EachPadTypeHasItsFamily) {
  struct Row {
    GamepadType type;
    HardwareFamily family;
  } rows[] = {{GamepadType::XboxOne, HardwareFamily::XboxOne},
              {GamepadType::Xbox360, HardwareFamily::Xbox360},
              {GamepadType::PS3, HardwareFamily::DualShock3},
              {GamepadType::PS4, HardwareFamily::DualShock4},
              {GamepadType::PS5, HardwareFamily::DualSense},
              {GamepadType::SwitchPro, HardwareFamily::SwitchPro},
              {GamepadType::SwitchJoyConPair, HardwareFamily::JoyConDual},
              {GamepadType::SwitchJoyConLeft, HardwareFamily::NintendoSwitch},
              {GamepadType::GoogleStadia, HardwareFamily::Generic},
              {GamepadType::Unknown, HardwareFamily::Generic}};
  // A single left Joy-Con has another family than the pair, and types without a family of their
  // own share Generic.
  for (const Row& r : rows) EXPECT_EQ(HardwareFamilyOf(r.type), r.family) << GamepadTypeName(r.type);
}

}  // namespace
}  // namespace engine
