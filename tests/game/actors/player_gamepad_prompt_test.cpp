// The gamepad prompts on real actors beside the real character: the prompt of the actor the
// character faces shows while a pad drives the cursor, neither does while the player may not
// interact, and the mouse taking over hides them; the player's highlight switch reaches the input;
// the stick steps the character along either axis as soon as the pad connects.
#include <gtest/gtest.h>

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/math/mathf.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/scene_io.h"
#include "game/actors/animal_actors.h"
#include "game/actors/door_actor.h"
#include "game/input/gamepad_interaction.h"
#include "game/input/gamepad_interface.h"
#include "game/input/input_manager.h"
#include "game/levels/level_collectables.h"
#include "game/levels/level_instance.h"
#include "game/map/map_modifier.h"
#include "game/paper/paper_links.h"
#include "tests/game/actors/player_test_bed.h"

namespace {

class PlayerGamepadPromptTest : public PlayerTestBed {
 protected:
  void SetUp() override {
    PlayerTestBed::SetUp();
    driver->SetScriptedInput(&script);
    script.MousePresent(At(0), true);
    Frame();
    right = Prompt("Right", {1, 0});
    above = Prompt("Above", {0, 1});
    Frame();
  }
  // A cat on a node with its prompt, authored as a scene authors one; it blocks nothing, so the
  // character could walk there.
  GamepadInterface* Prompt(const char* name, engine::Vector2Int node) {
    const std::string yaml = engine::Format(
        "name: {0}\ncomponents:\n  - type: Project.MapTransform\n"
        "    m_MapPosition: {{nodePosition: [{1}, {2}], worldSide: 2}}\n"
        "  - type: Project.CatActor\n    m_GUID: {0}\n    m_GamepadInterface: 1\n"
        "  - type: Project.GamepadInterface\n    id: 1\n",
        name, node.x, node.y);
    YAML::Node parsed;
    std::string error;
    EXPECT_TRUE(engine::ParseYaml(yaml, "prompt.scene", parsed, error)) << error;
    engine::GameObject* o = engine::InstantiateNode(parsed, "prompt.scene", nullptr, nullptr, error);
    EXPECT_NE(o, nullptr) << error;
    return o ? o->GetComponent<GamepadInterface>() : nullptr;
  }
  uint64_t At(uint64_t k) const { return engine::Time::frameCount() + 1 + k; }
  InputManager& input() const { return *GlobalManagers::inputManager(); }
  // A press of a button no action of play uses (North would open the reverse view, which keeps
  // the player from interacting while it shows).
  void UsePad() {
    script.ConnectGamepad(At(0), 1).GamepadButtonDown(At(1), 1, engine::GamepadButton::LeftShoulder);
    script.GamepadButtonUp(At(2), 1, engine::GamepadButton::LeftShoulder);
    Frame(3);
    ASSERT_TRUE(input().isUsingJoystickAsCursor());
  }
  void Face(engine::Vector2 direction) {
    player()->ChangeFacingDirection(direction);
    Frame(2);
  }

  engine::ScriptedInput script;
  GamepadInterface *right = nullptr, *above = nullptr;
};

TEST_F(PlayerGamepadPromptTest, TheActorsBindTheirPromptsAndTheOneTheCharacterFacesShowsWithAPad) {
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(right->actor(), right->gameObject()->GetComponent<CatActor>()) << "the cat binds its prompt";
  ASSERT_EQ(GamepadInteractionPlayer::Bound(), &players()) << "the player manager binds itself";
  ASSERT_TRUE(GamepadInteractionPlayer::Bound()->hasPlayer());
  EXPECT_EQ(GamepadInteractionPlayer::Bound()->playerCell(), node());
  Face({1, 0});
  EXPECT_EQ(input().activeGamepadInterfaceCount(), 0u) << "the mouse is the cursor";
  EXPECT_FALSE(right->canInteract());

  UsePad();
  EXPECT_EQ(input().activeGamepadInterfaceCount(), 2u);
  EXPECT_EQ(input().GetGamepadInterfaceSelected(), right);
  EXPECT_TRUE(right->canInteract());
  EXPECT_FALSE(above->canInteract()) << "enabled but behind the character's shoulder";
  EXPECT_GT(right->visibility(), 0.0f);
  Face({0, 1});
  EXPECT_EQ(input().GetGamepadInterfaceSelected(), above);
  EXPECT_TRUE(above->canInteract());
  EXPECT_FALSE(right->canInteract());

  // A dialogue shuts the interact gate: nothing shows until it ends.
  players().Lock(PlayerLocksFlags::DialogueRunning);
  Frame();
  EXPECT_FALSE(above->canInteract());
  players().Unlock(PlayerLocksFlags::DialogueRunning);
  Frame();
  EXPECT_TRUE(above->canInteract());

  // The mouse takes over: every prompt goes.
  script.MouseMove(At(0), {300, 300}).MouseDown(At(0)).MouseUp(At(1));
  Frame(2);
  EXPECT_FALSE(input().isUsingJoystickAsCursor());
  EXPECT_EQ(input().activeGamepadInterfaceCount(), 0u);
  EXPECT_FALSE(above->canInteract());
  EXPECT_FALSE(right->canInteract());
}

TEST_F(PlayerGamepadPromptTest, APromptOfAnActorTurnedOtherwiseThanTheCharacterStaysOff) {
  right->gameObject()->GetComponent<MapTransform>()->SetRotationRounded(engine::Mathf::kPi / 2);
  EXPECT_EQ(right->actor()->rotationRounded(), 1);
  UsePad();
  EXPECT_EQ(GamepadInteractionPlayer::Bound()->playerRotationRounded(), 0);
  EXPECT_FALSE(right->interactionEnabled());
  EXPECT_TRUE(above->interactionEnabled());
}

TEST_F(PlayerGamepadPromptTest, TheTutorialsInteractionLockSwitchesTheCursorsHighlightOff) {
  ASSERT_EQ(PaperPlayer::Bound(), &players()) << "the player manager binds itself";
  EXPECT_TRUE(PaperLinks::CanHighlight());
  players().LockTutorialInteractions();
  EXPECT_FALSE(PaperLinks::CanHighlight());
  players().UnlockTutorialInteractions();
  EXPECT_TRUE(PaperLinks::CanHighlight());
}

// Either stick axis steps the character right after the pad connects, with no button pressed
// first (the stick alone makes the pad the controller in use). Script values read up as positive.
TEST_F(PlayerGamepadPromptTest, EitherStickAxisStepsTheCharacterRightAfterThePadConnects) {
  struct Case {
    engine::GamepadAxis axis;
    float value;
    engine::Vector2Int step;
  };
  const Case cases[] = {{engine::GamepadAxis::LeftX, 1, {1, 0}},
                        {engine::GamepadAxis::LeftX, -1, {-1, 0}},
                        {engine::GamepadAxis::LeftY, 1, {0, 1}},
                        {engine::GamepadAxis::LeftY, -1, {0, -1}}};
  script.ConnectGamepad(At(0), 1);
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << engine::GamepadAxisName(c.axis) << " " << c.value);
    const engine::Vector2Int from = node();
    script.GamepadAxisValue(At(0), 1, c.axis, c.value).GamepadAxisValue(At(1), 1, c.axis, 0);
    Frame(2);
    ASSERT_TRUE(WalkEnds());
    EXPECT_EQ(node(), from + c.step);
    EXPECT_TRUE(input().isUsingJoystickAsCursor());
  }
}

// A door of two keys beside the character, with its prompt: with the pad in use and the character
// facing it, the pad's interact button opens it only once both keys are collected (the prompt is
// interactable from then on), and the keys are used up; an open door's prompt is done.
TEST_F(PlayerGamepadPromptTest, AMultiKeyDoorsPromptOpensItOnceItsKeysAreCollected) {
  if (!levels().levelInstance()) engine::GameObject::Create("Level")->AddComponent<LevelInstance>();
  LevelCollectables& keys = levels().levelInstance()->levelCollectables();
  engine::GameObject* o = engine::GameObject::Create("Gate");
  o->SetActive(false);
  o->AddComponent<MapTransform>()->SetMapPosition({{-1, 0}, WorldSide::Paper});
  auto* door = o->AddComponent<MultiKeyDoorActor>();
  door->SetGUIDString("Gate");
  door->SetKeyGUIDs({"K1", "K2"}, 0);
  o->AddComponent<MapModifier>()->SetIsBlocker(true);
  GamepadInterface* prompt = o->AddComponent<GamepadInterface>();
  door->SetGamepadInterface(prompt);
  o->SetActive(true);
  Frame();
  ASSERT_EQ(prompt->actor(), door) << "the door binds its prompt";
  UsePad();
  Face({-1, 0});
  auto press = [&] {
    script.GamepadButtonDown(At(0), 1, engine::GamepadButton::South)
        .GamepadButtonUp(At(1), 1, engine::GamepadButton::South);
    Frame(3);
  };
  map().SetMapDirty(sheet->boundsRect(), false);
  Frame();
  EXPECT_FALSE(prompt->interactable()) << "no key yet";
  press();
  EXPECT_FALSE(door->isOpen());

  keys.AddKey("K1");
  keys.AddKey("K2");
  map().SetMapDirty(sheet->boundsRect(), false);
  Frame(2);
  EXPECT_TRUE(prompt->interactable());
  EXPECT_EQ(input().GetGamepadInterfaceSelected(), prompt);
  EXPECT_TRUE(prompt->canInteract());
  press();
  EXPECT_TRUE(door->isOpen());
  EXPECT_TRUE(keys.IsKeyUsed("K1"));
  EXPECT_TRUE(keys.IsKeyUsed("K2"));
  EXPECT_FALSE(prompt->interactable());
}

}  // namespace
