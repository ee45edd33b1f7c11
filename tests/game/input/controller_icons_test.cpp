// Controller icons: the forgiving name lookup of an icon map (exact name, nearest name, the
// lower-case "button" rule, the empty name, the fallback for an empty set), the icons of the
// controller in use through the shipped sheets, and action tokens in texts: one token, an unknown
// action, a missing brace, several tokens, no icon map, a set without entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/base/time.h"
#include "engine/input/controller_icons.h"
#include "engine/input/scripted_input.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/application.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/host/global_managers.h"
#include "game/input/controller_icon_components.h"
#include "game/input/controller_icon_map.h"
#include "game/input/controller_icon_mapping.h"
#include "game/input/input_manager.h"
#include "tests/game/input/input_test_fixture.h"

namespace {

using engine::ControllerIconEntry;
using engine::ControllerIconSet;

ControllerIconSet Set(std::string name, std::initializer_list<const char*> elements) {
  ControllerIconSet set;
  set.name = std::move(name);
  set.textSpriteSheet = "Sheets/" + set.name + ".yaml";
  int i = 0;
  for (const char* e : elements) set.iconEntries.push_back({e, e, i++, set.textSpriteSheet});
  return set;
}

TEST(ControllerIconMap, ComputeDistanceIsTheEditDistance) {
  struct Case {
    const char* s;
    const char* t;
    int distance;
  };
  const Case cases[] = {{"", "abc", 3},        {"abc", "", 3},      {"kitten", "sitting", 3},
                        {"south", "south", 0}, {"flaw", "lawn", 2}, {"a", "b", 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ControllerIconMap::ComputeDistance(c.s, c.t), c.distance) << c.s << " / " << c.t;
  // UTF-16 code units, not bytes: an accented letter is one unit, a code point past U+FFFF two (a
  // surrogate pair); each malformed byte reads as one U+FFFD.
  const Case unicode[] = {{"gr\u00fcn", "grun", 1}, {"\u00e9", "", 1},
                          {"\u00e9", "\u00e8", 1},  {"\u20ac", "e", 1},
                          {"\U0001F3AE", "", 2},    {"\U0001F3AE", "\U0001F3AF", 1},
                          {"\xff", "", 1},          {"\xe2\x82", "", 2},
                          {"a\xc3", "a\xc3", 0},    {"\xc0\xaf", "\xef\xbf\xbd", 1}};
  for (const Case& c : unicode)
    EXPECT_EQ(ControllerIconMap::ComputeDistance(c.s, c.t), c.distance) << c.s << " / " << c.t;
}

TEST(ControllerIconMap, NamesAreFoundExactlyElseByTheNearestNameAndAnEmptySetAsksTheFallback) {
  ControllerIconMap map;
  map.controllerMaps().Add(ControllerDevice::XboxOneController, Set("Pad", {"South", "East", "Left Trigger", "Menu"}));
  map.controllerMaps().Add(ControllerDevice::SonyDualshock4, Set("Empty", {}));
  struct Case {
    const char* name;
    int index;
  };
  const Case cases[] = {
      {"East", 1},  // exact
      {"south", 0},  // nearest: lower-cased
      {"Left Trigger", 2},  // exact, with a space
      {"Left Triggerbutton", 2},  // the lower-case word goes
      {"MenuButton", 3},  // "Button" stays, lower-cased: "menubutton" is still nearest "menu"
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.GetInputMapIndex(c.name, ControllerDevice::XboxOneController), c.index) << c.name;
  // "East" is 4 and "Menu" 4: the first of the least distance wins.
  EXPECT_EQ(map.GetInputMapIndex("", ControllerDevice::XboxOneController), 1);

  EXPECT_EQ(map.GetInputMapIndex("South", ControllerDevice::SonyDualshock4), -1) << "an empty set";
  EXPECT_EQ(map.GetTextSpriteIndex("South", ControllerDevice::SonyDualshock4), -1) << "no fallback yet";
  auto fallback = std::make_unique<ControllerIconMap>();
  fallback->controllerMaps().Add(ControllerDevice::SonyDualshock4, Set("Shapes", {"Cross", "Circle"}));
  fallback->controllerMaps().Add(ControllerDevice::Touch, Set("Touch", {"Tap"}));
  map.SetFallback(std::move(fallback));
  EXPECT_EQ(map.GetTextSpriteIndex("Circle", ControllerDevice::SonyDualshock4), 1);
  EXPECT_EQ(map.GetEntry("Circle", ControllerDevice::SonyDualshock4)->textSpriteSheet, "Sheets/Shapes.yaml");
  // A device the map has no set for at all goes to the fallback too.
  EXPECT_EQ(map.GetTextSpriteIndex("Tap", ControllerDevice::Touch), 0);
  // The map's own non-empty set answers before any fallback, whatever the name.
  EXPECT_EQ(map.GetEntry("Circle", ControllerDevice::XboxOneController)->textSpriteSheet, "Sheets/Pad.yaml");
}

// The input manager on the shipped input map and icons.
class ControllerIconsTest : public InputTestBase {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    managers["InputManager"] =
        "type: Project.InputManager\nm_InputBinderTemplate: Input/InputBinder.yaml\n"
        "m_ControllerIconLibrary: Input/ControllerIcons.yaml\n"
        "m_ControllerIconMap: Input/ControllerIconMap.yaml\n";
    StartInput([this] {
      std::filesystem::copy(
          PF_TEST_DATA_DIR "/Input", Data() / "Input",
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      engine::Application::SetDataPath(Data().string());  // where the sprite sheets are read
    });
    script.MousePresent(At(0), true);
    Frame();
    ASSERT_NE(input->controllerIconMap(), nullptr) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
    text = engine::GameObject::Create("Text")->AddComponent<engine::InlineSpriteText>();
  }
  std::string Format(std::string s) {
    ControllerIconMapping::FormatAction(s, text);
    EXPECT_EQ(text->text, s);
    return s;
  }
  // A pad of that type gives input: it becomes the controller in use.
  void UsePad(engine::GamepadType type, int32_t id = 7) {
    script.ConnectGamepad(At(0), id, type).GamepadButtonDown(At(1), id, engine::GamepadButton::North);
    script.GamepadButtonUp(At(2), id, engine::GamepadButton::North);
    Frame(3);
  }

  engine::InlineSpriteText* text = nullptr;
};

// The keyboard and mouse sheet: the letters, then Space, Return, Escape, Backspace, Tab,
// LeftShift, the four arrows, then the three mouse buttons.
constexpr int kLeftMouseButton = 26 + 10;

TEST_F(ControllerIconsTest, TokensBecomeTheIconOfTheBoundElementForTheDeviceInUse) {
  ASSERT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"Press {action:Interact} to fold", "Press <sprite=" + std::to_string(kLeftMouseButton) + "> to fold"},
      // Unbound: the empty name, which the nearest-name rule gives the shortest entry ("A").
      {"{action:Jump}!", "<sprite=0>!"},
      // Only the first action: the same token again disappears, another one stays as written.
      {"{action:Interact} or {action:Back}, {action:Interact}",
       "<sprite=" + std::to_string(kLeftMouseButton) + "> or {action:Back}, "},
      // No closing brace: the text as written.
      {"Press {action:Interact to fold", "Press {action:Interact to fold"},
      {"No token here", "No token here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Format(c.text), c.expected);
  }
  EXPECT_EQ(text->spriteSheet, "Input/Icons/KeyboardMouse.yaml");

  UsePad(engine::GamepadType::XboxOne);
  ASSERT_EQ(input->controllerDevice(), ControllerDevice::XboxOneController);
  EXPECT_EQ(Format("{action:Interact}"), "<sprite=0>") << "South is the Xbox sheet's first cell";
  EXPECT_EQ(text->spriteSheet, "Input/Icons/Xbox.yaml");
  EXPECT_EQ(ControllerIconMapping::GetActionInputName("Grab", input->inputPlayer(), engine::InputElementType::Axis),
            "RightTrigger");
  const engine::Sprite* icon = ControllerIconMapping::GetSpriteOfAction("Interact", engine::InputElementType::Button);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->name, "South");
  EXPECT_EQ(icon->sheet->Name().find("Xbox") != std::string::npos, true);
}

TEST_F(ControllerIconsTest, AMissingMapOrAnEmptySetShowsTheGapInTheTextAndNothingWithoutAPlayer) {
  // A map whose set for the device has no entries, with no fallback: the device and element names.
  auto empty = std::make_unique<ControllerIconMap>();
  empty->controllerMaps().Add(ControllerDevice::KeyboardAndMouse, ControllerIconSet{});
  input->SetControllerIconMap(std::move(empty));
  EXPECT_EQ(Format("Press {action:Interact}"), "Press <KeyboardAndMouse:Left Mouse Button>");
  // No map at all.
  input->SetControllerIconMap(nullptr);
  text->SetSpriteSheet(std::string("Input/Icons/KeyboardMouse.yaml"));
  EXPECT_EQ(Format("Press {action:Interact}"), "Press <Unknown:Interact>");
  EXPECT_EQ(text->spriteSheet, "");
  EXPECT_EQ(ControllerIconMapping::GetSpriteOfAction("Interact", engine::InputElementType::Button), nullptr);
  // No component: nothing happens to the text.
  std::string untouched = "{action:Interact}";
  ControllerIconMapping::FormatAction<engine::InlineSpriteText>(untouched, nullptr);
  EXPECT_EQ(untouched, "{action:Interact}");
}

TEST_F(ControllerIconsTest, EachPadFamilyGetsItsOwnSheetAndTheLibraryAnswersForThePlayer) {
  engine::ControllerIconLibrary* library = engine::ControllerIconLibrary::instance();
  ASSERT_NE(library, nullptr);
  // Before a pad: the keyboard's first Interact key.
  const ControllerIconEntry* key = library->GetHardwareInput(*input->inputMapper(), "Interact", 0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->elementName, "Space");
  EXPECT_EQ(library->GetHardwareInput(*input->inputMapper(), "Nothing", 0), nullptr);
  struct Case {
    engine::GamepadType type;
    const char* sheet;
  };
  const Case cases[] = {{engine::GamepadType::PS5, "Input/Icons/PlayStation.yaml"},
                        {engine::GamepadType::SwitchPro, "Input/Icons/Switch.yaml"},
                        {engine::GamepadType::Virtual, "Input/Icons/Generic.yaml"}};
  int32_t id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    if (id > 10) script.DisconnectGamepad(At(0), id - 1);
    Frame();
    UsePad(c.type, id++);
    Format("{action:Back}");
    EXPECT_EQ(text->spriteSheet, c.sheet);
    const ControllerIconEntry* pad = library->GetHardwareInput(*input->inputMapper(), "Back", 0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->elementName, "East");
    EXPECT_EQ(pad->textSpriteSheet, c.sheet);
  }
}

// A finger shows the touch sheet's press in place of the pointer's button, while it is down and
// after it lifts, after a pad too; the mouse takes the prompt back.
TEST_F(ControllerIconsTest, AFingerShowsTheTouchIconUntilAnotherDeviceIsUsed) {
  UsePad(engine::GamepadType::PS5);
  ASSERT_EQ(input->controllerDevice(), ControllerDevice::SonyDualSense);
  auto expectTouch = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(input->controllerDevice(), ControllerDevice::Touch);
    EXPECT_EQ(Format("Hold {action:Interact}"), "Hold <sprite=0>");
    EXPECT_EQ(text->spriteSheet, "Input/Icons/Touch.yaml");
  };
  script.TouchAt(At(0), 1, engine::TouchPhase::Began, {640, 360});
  Frame(2);
  expectTouch("the finger down");
  script.TouchAt(At(0), 1, engine::TouchPhase::Ended, {640, 360});
  Frame(3);
  expectTouch("the finger lifted");
  script.MouseMove(At(0), {100, 100}).MouseMove(At(1), {120, 100});
  Frame(3);
  EXPECT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
  EXPECT_EQ(Format("Hold {action:Interact}"), "Hold <sprite=" + std::to_string(kLeftMouseButton) + ">");
  EXPECT_EQ(text->spriteSheet, "Input/Icons/KeyboardMouse.yaml");
}

// The keyboard that walks beside the mouse shows the mouse's button (the mouse folds); the
// keyboard that takes the fold cursor (Tab) shows its own keys, Space to grab, and is told as a
// change of device so prompts show it at once; Tab again, the mouse or a pad take the keys away.
TEST_F(ControllerIconsTest, TheKeyboardThatDrivesTheFoldCursorShowsItsKeys) {
  constexpr int kSpace = 26;
  int changes = 0;
  const engine::EventToken token = input->onChangeInputDevice.Add([&] { ++changes; });
  auto expectIcons = [&](const char* when, bool keys) {
    SCOPED_TRACE(when);
    EXPECT_EQ(input->controllerDevice(), ControllerDevice::KeyboardAndMouse);
    EXPECT_EQ(input->isKeyboardDrivingCursor(), keys);
    EXPECT_EQ(input->isUsingJoystickAsCursor(), keys) << "the ring's cursor";
    EXPECT_EQ(Format("Hold {action:Interact}"),
              "Hold <sprite=" + std::to_string(keys ? kSpace : kLeftMouseButton) + ">");
    EXPECT_EQ(text->spriteSheet, "Input/Icons/KeyboardMouse.yaml");
    const engine::Sprite* icon = ControllerIconMapping::GetSpriteOfAction("Interact", engine::InputElementType::Button);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name, keys ? "Space" : "Left Mouse Button");
    if (keys) {
      EXPECT_EQ(
          ControllerIconMapping::GetActionInputName("Grab", input->inputPlayer(), engine::InputElementType::Button),
          "Space");
    }
  };
  script.KeyPress(At(0), engine::Key::RightArrow);
  Frame(3);
  expectIcons("the arrows walk", false);
  EXPECT_EQ(changes, 0);
  script.KeyPress(At(0), engine::Key::Tab);
  Frame(3);
  expectIcons("Tab takes the cursor", true);
  EXPECT_EQ(changes, 1);
  script.KeyPress(At(0), engine::Key::Tab);
  Frame(3);
  expectIcons("Tab gives it back", false);
  EXPECT_EQ(changes, 2);
  script.KeyPress(At(0), engine::Key::Tab).MouseMove(At(3), {300, 200}).MouseMove(At(4), {320, 200});
  Frame(7);
  expectIcons("the mouse takes it back", false);
  EXPECT_EQ(changes, 4);
  script.KeyPress(At(0), engine::Key::Tab);
  Frame(3);
  expectIcons("Tab again", true);
  UsePad(engine::GamepadType::XboxOne);
  EXPECT_FALSE(input->isKeyboardDrivingCursor()) << "a pad takes the cursor over";
  EXPECT_EQ(Format("{action:Interact}"), "<sprite=0>");
  input->onChangeInputDevice.Remove(token);
}

TEST_F(ControllerIconsTest, NothingChangesWithoutAnInputPlayer) {
  // The manager's input map is gone when play ends.
  driver->Shutdown();
  std::string s = "Press {action:Interact}";
  ControllerIconMapping::FormatAction(s, text);
  EXPECT_EQ(s, "Press {action:Interact}");
}

TEST_F(ControllerIconsTest, TheIconComponentsShowTheLibrarysIconsAndErrorForATokenWithout) {
  // Tokens through the library: every place of a known action, "Error" for one it has no icon for.
  engine::GameObject* object = engine::GameObject::Create("Line");
  auto* line = object->AddComponent<engine::InlineSpriteText>();
  line->SetText("{action:Interact} then {action:Nothing}, {action:Interact}");
  object->AddComponent<InlineTextIconReplacement>();
  // The keyboard's Space: the letters, then Space.
  EXPECT_EQ(line->text, "<sprite index=26> then Error, <sprite index=26>");
  EXPECT_EQ(line->spriteSheet, "Input/Icons/KeyboardMouse.yaml");
  InlineTextIconReplacement::Mapping mapping;
  InlineTextIconReplacement::GetMapping("{action:Back} {action:Back} {action:Escape", mapping);
  ASSERT_EQ(mapping.size(), 2u) << "each action once; a token without its brace runs to the end";
  EXPECT_EQ(mapping[0].first, "Back");
  EXPECT_EQ(mapping[1].first, "Escape");

  // A button display follows the device in use.
  engine::GameObject* button = engine::GameObject::Create("Button");
  auto* renderer = button->AddComponent<engine::SpriteRenderer>();
  auto* display = button->AddComponent<ButtonDisplay>();
  display->actionName = "Back";
  display->UpdateLocalization();
  ASSERT_NE(renderer->CurrentSprite(), nullptr);
  EXPECT_EQ(renderer->CurrentSprite()->name, "Backspace");
  UsePad(engine::GamepadType::PS4);
  ASSERT_NE(renderer->CurrentSprite(), nullptr);
  EXPECT_EQ(renderer->CurrentSprite()->name, "East");
  EXPECT_NE(renderer->CurrentSprite()->sheet->Name().find("PlayStation"), std::string::npos);
}

TEST_F(ControllerIconsTest, BadIconDataIsAClearErrorAndAFallbackLoopIsCut) {
  const engine::ControllerIconLibrary& library = *engine::ControllerIconLibrary::instance();
  const std::string root = Data().string();
  WriteFile("Input/LoopA.yaml", "controllerMaps:\n  - {Key: Touch, Value: Generic}\nfallback: Input/LoopB.yaml\n");
  WriteFile("Input/LoopB.yaml", "fallback: Input/LoopA.yaml\n");
  std::string error;
  std::unique_ptr<ControllerIconMap> loop = ControllerIconMap::Load(root, "Input/LoopA.yaml", library, error);
  ASSERT_NE(loop, nullptr);
  EXPECT_NE(error.find("the fallback chain is longer than 8 maps"), std::string::npos) << error;
  int depth = 0;
  for (const ControllerIconMap* m = loop.get(); m; m = m->fallback()) ++depth;
  EXPECT_EQ(depth, ControllerIconMap::kMaxFallbackDepth);
  EXPECT_EQ(loop->GetTextSpriteIndex("South", ControllerDevice::XboxOneController), -1)
      << "no set anywhere in the chain";

  struct Case {
    const char* file;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Input/BadMap.yaml", "controllerMaps:\n  - {Key: Toaster, Value: Generic}\n",
       "names no known controller device"},
      {"Input/BadSet.yaml", "controllerMaps:\n  - {Key: Touch, Value: Nowhere}\n",
       "Touch names no icon set of the library"},
      {"Input/Bad.yaml", "controllerMaps: [\n", "Input/Bad.yaml"},
  };
  for (const Case& c : cases) {
    WriteFile(c.file, c.text);
    error.clear();
    EXPECT_EQ(ControllerIconMap::Load(root, c.file, library, error), nullptr) << c.file;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  engine::ControllerIconLibrary other;
  std::vector<std::string> warnings;
  error.clear();
  WriteFile("Input/Library.yaml", "sets:\n  - {name: Lost, sheet: Input/Icons/Missing.yaml}\n");
  ASSERT_TRUE(engine::ControllerIconLibrary::Load(root, "Input/Library.yaml", other, error, warnings)) << error;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Icon set 'Lost' has no icons"), std::string::npos) << warnings[0];
  EXPECT_TRUE(other.FindSet("Lost")->iconEntries.empty());
  EXPECT_FALSE(engine::ControllerIconLibrary::Load(root, "Input/None.yaml", other, error, warnings));
  EXPECT_NE(error.find("None.yaml"), std::string::npos) << error;
}

// The icon sheets in the data folder are the generator's output as committed beside it.
TEST(ControllerIconArt, TheDataCopiesAreTheGeneratorsCommittedOutput) {
  namespace fs = std::filesystem;
  const fs::path out = PF_SOURCE_DIR "/tools/icons/out", data = PF_TEST_DATA_DIR "/Input/Icons";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    ++files;
    const fs::path copy = data / entry.path().filename();
    ASSERT_TRUE(fs::exists(copy)) << copy;
    auto read = [](const fs::path& p) {
      std::ifstream in(p, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(entry.path()), read(copy)) << entry.path().filename();
  }
  EXPECT_EQ(files, 12) << "a PNG and a description for each of the six sets";
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_TRUE(fs::exists(out / entry.path().filename())) << entry.path();
}

}  // namespace
