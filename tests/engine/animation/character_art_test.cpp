// The player's art as shipped: the copy in data/ is what tools/character drew (and draws again,
// where the generator is built), and the player's animator loads against that sheet and plays the
// states its parameters ask for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "tests/support/generated_art.h"
#include "tests/support/global_state.h"

namespace engine {
namespace {

// Both branches of the #ifdef declare the same `tool`, so one call serves builds with and without
// the generator; a null path stands for having no generator to run.
TEST(CharacterArtTest, TheShippedSheetIsWhatTheGeneratorDrew) {
#ifdef PF_CHARACTER_TOOL
  const char* tool = PF_CHARACTER_TOOL;
#else
  const char* tool = nullptr;
#endif
  ExpectShippedArt(std::filesystem::path(PF_SOURCE_DIR) / "tools/character",
                   std::filesystem::path(PF_TEST_DATA_DIR) / "Actors/Player", {"Player.png", "Player.sheet"}, tool,
                   "character_art");
}

class PlayerAnimatorTest : public ::testing::Test {
 protected:
  // The global state is reset before the scene is made, and the data path is switched first too,
  // so the controller and sheet the tests name resolve in the shipped data folder.
  void SetUp() override {
    ResetGlobalState();
    m_OldDataPath = Application::dataPath();
    Application::SetDataPath(PF_TEST_DATA_DIR);
    World::Get().CreateScene("Main");
  }
  void TearDown() override {
    ResetGlobalState();
    Application::SetDataPath(m_OldDataPath);
  }
  std::string m_OldDataPath;
};

TEST_F(PlayerAnimatorTest, LoadsAgainstTheSheetWithTheParametersTheCharacterWrites) {
  // The capture has to exist before Find, since loading the controller is what may log; the same
  // capture gives the failure text below and the check for warnings at the end.
  LogCapture log;
  const SpriteAnimatorController* c = SpriteAnimatorController::Find("Actors/Player/Player.animator");
  ASSERT_NE(c, nullptr) << (log.Messages().empty() ? "" : log.Messages().back());
  const SpriteSheet* sheet = RenderAssets::Get().FindSpriteSheet(c->spriteSheet());
  ASSERT_NE(sheet, nullptr);
  for (const SpriteAnimatorState& s : c->states())
    for (const std::string& frame : s.frames) EXPECT_NE(sheet->Find(frame), nullptr) << s.name << " " << frame;

  using T = AnimatorParameterType;
  // Setting a parameter the controller lacks logs a warning and is otherwise ignored, so a
  // misspelt or retyped one would leave the player in the wrong state without an error. Parameters
  // beyond this list are not checked.
  const std::pair<const char*, T> expected[] = {
      {"Up", T::Bool},          {"Down", T::Bool},         {"Left", T::Bool},      {"Right", T::Bool},
      {"Walking", T::Bool},     {"PushIdle", T::Bool},     {"Pulling", T::Bool},   {"Climbing", T::Bool},
      {"FromTop", T::Bool},     {"RotateMulti", T::Float}, {"PetCat", T::Trigger}, {"LeverOn", T::Trigger},
      {"LeverOff", T::Trigger},
  };
  for (const auto& [name, type] : expected) {
    // The index is negative when the name is missing, so the assertion has to come before the cast
    // to size_t.
    const int i = c->FindParameter(SpriteAnimator::StringToHash(name));
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(c->parameters()[size_t(i)].type, type) << name;
  }
  EXPECT_EQ(c->states()[size_t(c->defaultState())].name, "IdleRight");
  EXPECT_TRUE(log.Messages(LogLevel::Warning).empty()) << log.Messages().front();
}

// One animator goes through all the cases, so each row starts in the state the row before it left:
// "PushUp" is entered from "IdleUp" or "WalkUp" by its parameters alone, not from a fresh start.
TEST_F(PlayerAnimatorTest, PlaysTheStatesItsParametersAskFor) {
  GameObject* o = GameObject::Create("Player");
  auto* renderer = o->AddComponent<SpriteRenderer>();
  auto* a = o->AddComponent<SpriteAnimator>();
  a->SetControllerPath("Actors/Player/Player.animator");
  std::vector<std::string> events;
  a->clipEvent.Add([&](const AnimationClipEvent& e) { events.push_back(e.name); });
  const float dt = 1.0f / 60;
  // Writes all four direction flags, so exactly one is true afterwards and the direction of the
  // row before is cleared.
  auto face = [&](const char* dir) {
    for (const char* d : {"Up", "Down", "Left", "Right"}) a->SetBool(d, std::string(d) == dir);
  };
  // The field names differ from the parameters they feed: `leaning` is written to PushIdle and
  // `pushing` to Pulling. Leaning alone while facing up gives PushUp; both while facing right give
  // PullRight.
  struct Case {
    const char* dir;
    bool walking, leaning, pushing;
    const char* state;
  };
  const Case cases[] = {
      {"Right", false, false, false, "IdleRight"}, {"Down", false, false, false, "IdleDown"},
      {"Down", true, false, false, "WalkDown"},    {"Left", true, false, false, "WalkLeft"},
      {"Up", true, false, false, "WalkUp"},        {"Up", false, true, false, "PushUp"},
      {"Right", false, true, true, "PullRight"},   {"Right", false, false, false, "IdleRight"},
  };
  for (const Case& c : cases) {
    face(c.dir);
    a->SetBool("Walking", c.walking);
    a->SetBool("PushIdle", c.leaning);
    a->SetBool("Pulling", c.pushing);
    a->Advance(dt);
    EXPECT_EQ(a->currentStateName(), c.state) << c.dir;
    EXPECT_EQ(renderer->CurrentSprite(), a->currentSprite());
    // Without this check the comparison above would also pass with no sprite on either side.
    EXPECT_NE(a->currentSprite(), nullptr);
  }

  a->SetTrigger("PetCat");
  a->Advance(dt);
  EXPECT_EQ(a->currentStateName(), "PetCat");
  // Two seconds in steps of 1/60, enough for the petting clip to end and hand over to an idle.
  // Right is still the direction set by the last case, hence IdleRight.
  for (int i = 0; i < 120; ++i) a->Advance(dt);
  // The list has been filling since the first case, so this also shows that none of the states
  // before it fired an event.
  EXPECT_EQ(events, (std::vector<std::string>{"DisableMovement", "PetCat", "EnableMovement"}));
  EXPECT_EQ(a->currentStateName(), "IdleRight");

  a->SetBool("Climbing", true);
  a->SetBool("FromTop", true);
  a->Advance(dt);
  EXPECT_EQ(a->currentStateName(), "ClimbDown");
  // FromTop stays set: clearing Climbing is enough to leave the climb, and two steps are allowed
  // for getting back to idle.
  a->SetBool("Climbing", false);
  a->Advance(dt);
  a->Advance(dt);
  EXPECT_EQ(a->currentStateName(), "IdleRight");
}

TEST_F(PlayerAnimatorTest, AnAnimatorAuthoredInDataPlaysOnTheObjectsSprite) {
  // The animator is listed before the renderer, and its frame must still reach that renderer.
  const char* text =
      "name: Player\n"
      "components:\n"
      "  - type: Engine.SpriteAnimator\n"
      "    m_Controller: Actors/Player/Player.animator\n"
      "    m_Speed: 0.5\n"
      "  - type: Engine.SpriteRenderer\n";
  YAML::Node node;
  std::string error;
  ASSERT_TRUE(ParseYaml(text, "player.template", node, error)) << error;
  GameObject* o = InstantiateNode(node, "player.template", nullptr, nullptr, error);
  ASSERT_NE(o, nullptr) << error;
  auto* a = o->GetComponent<SpriteAnimator>();
  ASSERT_TRUE(a->hasController());
  EXPECT_EQ(a->speed, 0.5f);
  // A sixtieth of a second at half speed is too short to leave the first frame of the default
  // state, IdleRight.
  a->Advance(1.0f / 60);
  const SpriteSheet* sheet = RenderAssets::Get().FindSpriteSheet("Actors/Player/Player.sheet");
  EXPECT_EQ(o->GetComponent<SpriteRenderer>()->CurrentSprite(), sheet->Find("idle_right_0"));
}

}  // namespace
}  // namespace engine
