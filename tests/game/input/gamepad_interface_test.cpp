// The gamepad interaction prompts and the input manager's routing, on a player and actors made
// for the test: the prompt of the actor in front of the player is the one shown, Interact starts
// and ends its interaction (nothing while the actor moves), the mouse taking over cancels it, and
// a walk away disables the prompt where a walk between neighbouring cells keeps it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/scene_io.h"
#include "game/fading/sprite_fading.h"
#include "game/host/global_managers.h"
#include "game/input/gamepad_interaction.h"
#include "game/input/gamepad_interface.h"
#include "game/input/input_manager.h"
#include "tests/game/input/input_test_fixture.h"

namespace {

std::vector<std::string> s_Calls;

class TestActor : public engine::Component, public GamepadInteractionActor {
  PF_OBJECT(TestActor, engine::Component)

 public:
  engine::Vector2Int cell;
  bool moving = false, covered = false;
  engine::RectInt GetWorldCollisionsRect() const override { return {cell.x, cell.y, 1, 1}; }
  engine::Vector2Int interactionNodePosition() const override { return cell; }
  int rotationRounded() const override { return 0; }
  bool isCoveredByFold() const override { return covered; }
  bool hasTransaction() const override { return moving; }
  void OnJoyInteractStart() override { s_Calls.push_back(gameObject()->Name() + " start"); }
  void OnJoyInteractEnd() override { s_Calls.push_back(gameObject()->Name() + " end"); }
  void OnJoyInteractCancel() override { s_Calls.push_back(gameObject()->Name() + " cancel"); }
};

}  // namespace

PF_DEFINE_TYPE(TestActor, "Test.Input.TestActor", engine::Component)

namespace {

// The player at a cell, facing right (its visual facing points away, to the left), maybe walking.
class TestPlayer : public GamepadInteractionPlayer {
 public:
  engine::Vector2Int cell;
  engine::Vector2 facing{-1, 0};
  bool walking = false;
  GamepadPlayerTransaction walk;
  bool hasPlayer() const override { return true; }
  engine::Vector2Int playerCell() const override { return cell; }
  bool playerWorldPosition(engine::Vector3&) const override { return false; }
  int playerRotationRounded() const override { return 0; }
  engine::Vector2 playerVisualFacingDirection() const override { return facing; }
  bool canInteract() const override { return true; }
  bool FindPlayerTransaction(GamepadPlayerTransaction& out) const override {
    if (walking) out = walk;
    return walking;
  }
};

class GamepadInterfaceTest : public InputTestBase {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    s_Calls.clear();
    StartInput();
    previous = GamepadInteractionPlayer::Bound();
    GamepadInteractionPlayer::Bind(&player);
    script.MousePresent(At(0), true);
    Frame();
    right = Make("Right", {1, 0});
    above = Make("Above", {0, 1});
  }
  void TearDown() override {
    GamepadInteractionPlayer::Bind(previous);
    InputTestBase::TearDown();
  }
  GamepadInterface* Make(const char* name, engine::Vector2Int cell) {
    engine::GameObject* object = engine::GameObject::Create(name);
    auto* actor = object->AddComponent<TestActor>();
    actor->cell = cell;
    auto* prompt = object->AddComponent<GamepadInterface>();
    prompt->Setup(actor);
    return prompt;
  }
  void UsePad() {
    script.ConnectGamepad(At(0), 1).GamepadButtonDown(At(1), 1, engine::GamepadButton::North);
    script.GamepadButtonUp(At(2), 1, engine::GamepadButton::North);
    Frame(3);
    ASSERT_TRUE(input->isUsingJoystickAsCursor());
  }
  void Interact(bool down) {
    if (down)
      script.GamepadButtonDown(At(0), 1, engine::GamepadButton::South);
    else
      script.GamepadButtonUp(At(0), 1, engine::GamepadButton::South);
    Frame();
  }
  std::vector<std::string> Take() { return std::exchange(s_Calls, {}); }
  // A prompt as a scene authors it, its icon on a child at alpha 0.8, with or without a fader of
  // its own at speed 3.
  GamepadInterface* Authored(const char* name, engine::Vector2Int cell, bool withFader) {
    std::string yaml = std::string("name: ") + name +
                       "\ncomponents:\n  - type: Test.Input.TestActor\n  - type: Project.GamepadInterface\n"
                       "    m_SpriteRenderer: 2\n" +
                       (withFader ? "    m_SpriteFader: 3\n" : "") +
                       "children:\n  - name: Icon\n    components:\n      - type: Engine.SpriteRenderer\n"
                       "        id: 2\n        m_Color: [1, 1, 1, 0.8]\n" +
                       (withFader ? "      - type: Project.SpriteFading\n        id: 3\n        fadeSpeed: 3\n" : "");
    YAML::Node node;
    std::string error;
    EXPECT_TRUE(engine::ParseYaml(yaml, "prompt.scene", node, error)) << error;
    engine::GameObject* object = engine::InstantiateNode(node, "prompt.scene", nullptr, nullptr, error);
    EXPECT_NE(object, nullptr) << error;
    if (!object) return nullptr;
    auto* actor = object->GetComponent<TestActor>();
    actor->cell = cell;
    auto* prompt = object->GetComponent<GamepadInterface>();
    prompt->Setup(actor);
    return prompt;
  }

  TestPlayer player;
  GamepadInteractionPlayer* previous = nullptr;
  GamepadInterface *right = nullptr, *above = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(GamepadInterfaceTest, OnlyWithTheGamepadCursorAndThePromptInFrontOfThePlayerIsTheOneShown) {
  Frame();
  EXPECT_EQ(input->activeGamepadInterfaceCount(), 0u) << "the mouse is the cursor";
  UsePad();
  EXPECT_EQ(input->activeGamepadInterfaceCount(), 2u);
  EXPECT_EQ(input->GetGamepadInterfaceSelected(), right);
  EXPECT_TRUE(right->canInteract());
  EXPECT_TRUE(above->interactionEnabled());
  EXPECT_FALSE(above->canInteract()) << "enabled but hidden";
  // The player turns to face up: the other prompt wins.
  player.facing = {0, -1};
  Frame();
  EXPECT_EQ(input->GetGamepadInterfaceSelected(), above);
  EXPECT_TRUE(above->canInteract());
  EXPECT_FALSE(right->canInteract());
}

TEST_F(GamepadInterfaceTest, InteractStartsAndEndsTheChosenActorsInteractionButNotWhileItMoves) {
  UsePad();
  Interact(true);
  EXPECT_EQ(Take(), (Calls{"Right start"}));
  EXPECT_TRUE(right->interacting());
  Interact(false);
  EXPECT_EQ(Take(), (Calls{"Right end"}));
  // The actor moves: nothing starts, and the release ends nothing.
  right->gameObject()->GetComponent<TestActor>()->moving = true;
  Interact(true);
  Interact(false);
  EXPECT_EQ(Take(), Calls{});
}

TEST_F(GamepadInterfaceTest, TheMouseTakingOverDisablesEveryPromptAndCancelsTheInteraction) {
  UsePad();
  Interact(true);
  EXPECT_EQ(Take(), (Calls{"Right start"}));
  script.MouseMove(At(0), {300, 300}).MouseDown(At(0)).MouseUp(At(1));
  Frame(2);
  EXPECT_FALSE(input->isUsingJoystickAsCursor());
  EXPECT_EQ(Take(), (Calls{"Right cancel"}));
  EXPECT_EQ(input->activeGamepadInterfaceCount(), 0u);
  EXPECT_FALSE(right->interacting());
}

TEST_F(GamepadInterfaceTest, AWalkAwayDisablesThePromptAndAWalkToAnotherNeighbourKeepsIt) {
  UsePad();
  ASSERT_TRUE(right->interactionEnabled());
  // To (1, 1): next to the actor at (1, 0) too.
  player.walking = true;
  player.walk.targetCell = {1, 1};
  right->CheckForPlayerProximity();
  EXPECT_TRUE(right->interactionEnabled());
  // To (-1, 0): two cells from it.
  player.walk.targetCell = {-1, 0};
  right->CheckForPlayerProximity();
  EXPECT_FALSE(right->interactionEnabled());
  // Pushing this very actor changes nothing; a diagonal cell is not near.
  player.walking = false;
  player.cell = {2, 1};
  right->CheckForPlayerProximity();
  EXPECT_FALSE(right->interactionEnabled());
  player.cell = {2, 0};
  right->CheckForPlayerProximity();
  EXPECT_TRUE(right->interactionEnabled());
  player.walking = true;
  player.walk = {{5, 5}, right->actor()};
  right->CheckForPlayerProximity();
  EXPECT_TRUE(right->interactionEnabled()) << "a move that takes the actor along keeps its prompt";
  // An owner that forbids the prompt disables it at once.
  right->SetInteractable(false);
  EXPECT_FALSE(right->interactionEnabled());
}

// The icon of the prompt shown fades in over a few frames to the alpha it was authored with and out
// again when the prompt goes, through the prompt's sprite fader: the authored one, or one the
// prompt gives its icon.
class GamepadPromptFadeTest : public GamepadInterfaceTest {
 protected:
  void FadesInAndOut(bool withFader, float fadeSpeed) {
    dt = 1.0f / 60;
    right->gameObject()->SetActive(false);
    above->gameObject()->SetActive(false);
    GamepadInterface* prompt = Authored("Lamp", {1, 0}, withFader);
    ASSERT_NE(prompt, nullptr);
    Frame();
    SpriteFading* fader = prompt->spriteFader();
    ASSERT_NE(fader, nullptr);
    engine::SpriteRenderer* icon = fader->spriteRenderer();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->gameObject()->Name(), "Icon");
    std::vector<SpriteFading*> faders;
    prompt->gameObject()->GetComponentsInChildren(faders);
    EXPECT_EQ(faders.size(), 1u);
    EXPECT_FLOAT_EQ(fader->fadeSpeed, fadeSpeed);
    EXPECT_FLOAT_EQ(fader->defaultAlpha, 0.8f);
    EXPECT_EQ(icon->color.a, 0.0f) << "hidden while the mouse is the cursor";

    UsePad();
    ASSERT_TRUE(prompt->canInteract());
    EXPECT_GT(icon->color.a, 0.0f);
    EXPECT_LT(icon->color.a, 0.8f) << "fading, not snapped";
    Frame(60);
    EXPECT_FLOAT_EQ(icon->color.a, 0.8f);
    EXPECT_FLOAT_EQ(prompt->visibility(), 1.0f);

    // The player walks off: the prompt goes, and its icon fades out.
    player.cell = {-3, 0};
    prompt->CheckForPlayerProximity();
    Frame(2);
    EXPECT_FALSE(prompt->canInteract());
    EXPECT_GT(icon->color.a, 0.0f);
    EXPECT_LT(icon->color.a, 0.8f);
    Frame(60);
    EXPECT_EQ(icon->color.a, 0.0f);
    EXPECT_EQ(prompt->visibility(), 0.0f);
  }
};

TEST_F(GamepadPromptFadeTest, WithTheFaderAuthoredOnTheIcon) { FadesInAndOut(true, 3); }
TEST_F(GamepadPromptFadeTest, WithAFaderThePromptGivesTheIcon) { FadesInAndOut(false, 6); }

}  // namespace
