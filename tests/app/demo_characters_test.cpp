// The demo's characters through the shipped game: the opening's virtual camera connects once the
// level is ready; a click on the villager from beside it starts its dialogue, whose two lines the
// next clicks pass; a click on the cat walks onto it and pets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "tests/support/test_data_folder.h"

namespace {

size_t Lines(const std::vector<std::string>& messages, const std::string& text) {
  return size_t(std::count_if(messages.begin(), messages.end(),
                              [&](const std::string& m) { return m.find(text) != std::string::npos; }));
}

TEST(DemoCharacters, TheVillagerSpeaksWhenClickedAndTheCatIsPettedWhenWalkedOnto) {
  engine::LogCapture log;
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = 1800;
  options.fixedDt = 0.016f;
  options.level = "Demo";
  options.inputScript = FixturePath("app/demo_characters.input");
  EXPECT_EQ(app::RunGame(options), 0);
  const std::vector<std::string> info = log.Messages(engine::LogLevel::Info);
  EXPECT_TRUE(log.Contains("Virtual camera 'Opening Camera' connected", engine::LogLevel::Info));
  EXPECT_EQ(Lines(info, "Character 'Villager' starts its dialogue"), 1u) << ::testing::PrintToString(info);
  EXPECT_EQ(Lines(info, "Cat 'Cat' petted"), 1u) << ::testing::PrintToString(info);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  EXPECT_FALSE(log.Contains("doesn't have any localised text")) << "the villager's lines are in the texts";
}

}  // namespace
