// The demo's characters through the shipped game: the opening's virtual camera connects once the
// level is ready; a click on the villager from beside it starts its dialogue, whose two lines the
// next clicks pass; a click on the cat walks onto it and pets it. The villager and the cat carry the
// gamepad prompts the level authors for them, each bound to its actor, and with a pad the
// villager's prompt starts its dialogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/actors/game_actor.h"
#include "game/input/gamepad_interface.h"
#include "tests/support/test_data_folder.h"

#define PF_BENCH_DATA_DIR PF_TEST_DATA_DIR
#include "bench/shipped_game.h"

namespace {

size_t Lines(const std::vector<std::string>& messages, const std::string& text) {
  return size_t(std::count_if(messages.begin(), messages.end(),
                              [&](const std::string& m) { return m.find(text) != std::string::npos; }));
}

// The demo played headless for `frames` fixed steps by the input script under the fixtures.
int RunDemo(int frames, const char* script) {
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = frames;
  options.fixedDt = 0.016f;
  options.level = "Demo";
  options.inputScript = FixturePath(script);
  return app::RunGame(options);
}

TEST(DemoCharacters, TheVillagerSpeaksWhenClickedAndTheCatIsPettedWhenWalkedOnto) {
  engine::LogCapture log;
  EXPECT_EQ(RunDemo(1800, "app/demo_characters.input"), 0);
  const std::vector<std::string> info = log.Messages(engine::LogLevel::Info);
  EXPECT_TRUE(log.Contains("Virtual camera 'Opening Camera' connected", engine::LogLevel::Info));
  EXPECT_EQ(Lines(info, "Character 'Villager' starts its dialogue"), 1u) << ::testing::PrintToString(info);
  EXPECT_EQ(Lines(info, "Cat 'Cat' petted"), 1u) << ::testing::PrintToString(info);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  EXPECT_FALSE(log.Contains("doesn't have any localised text")) << "the villager's lines are in the texts";
}

// Every gamepad prompt of the shipped demo is bound to the actor on its object, the villager's and
// the cat's among them.
TEST(DemoCharacters, EveryPromptIsBoundToTheActorItStandsOn) {
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  ASSERT_TRUE(game.ReachDemo()) << game.error();
  std::vector<GamepadInterface*> prompts;
  engine::World::Get().FindObjectsOfType(prompts, true);
  std::vector<std::string> bound, unbound;
  for (GamepadInterface* prompt : prompts) {
    const auto* actor = dynamic_cast<const GameActor*>(prompt->actor());
    (actor && actor->gameObject() == prompt->gameObject() ? bound : unbound).push_back(prompt->gameObject()->Name());
  }
  std::sort(bound.begin(), bound.end());
  EXPECT_EQ(bound, (std::vector<std::string>{"Cat", "Villager"}));
  EXPECT_EQ(unbound, std::vector<std::string>{});
}

// With a pad, the Interact button beside the villager speaks to it through its prompt.
TEST(DemoCharacters, ThePadsInteractBesideTheVillagerStartsItsDialogue) {
  engine::LogCapture log;
  EXPECT_EQ(RunDemo(900, "app/demo_characters_pad.input"), 0);
  const std::vector<std::string> info = log.Messages(engine::LogLevel::Info);
  EXPECT_EQ(Lines(info, "Character 'Villager' starts its dialogue"), 1u) << ::testing::PrintToString(info);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

}  // namespace
