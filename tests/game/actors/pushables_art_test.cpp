// The pushables' art as shipped: the copy in data/ is what tools/pushables drew (and draws again,
// where the generator is built), and the sheet has the pictures the demo's boulder, crate, ripples
// and push handle name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "tests/support/generated_art.h"
#include "tests/support/global_state.h"

namespace {

TEST(PushablesArt, TheShippedSheetIsWhatTheGeneratorDrew) {
#ifdef PF_PUSHABLES_TOOL
  const char* tool = PF_PUSHABLES_TOOL;
#else
  const char* tool = nullptr;
#endif
  ExpectShippedArt(std::filesystem::path(PF_SOURCE_DIR) / "tools/pushables",
                   std::filesystem::path(PF_TEST_DATA_DIR) / "Actors/Pushables", {"Pushables.png", "Pushables.sheet"},
                   tool, "pushables_art");
}

TEST(PushablesArt, TheSheetLoadsWithThePicturesTheDemoNames) {
  ResetGlobalState();
  const std::string old = engine::Application::dataPath();
  engine::Application::SetDataPath(PF_TEST_DATA_DIR);
  engine::LogCapture log;
  const engine::SpriteSheet* sheet = engine::RenderAssets::Get().FindSpriteSheet("Actors/Pushables/Pushables.sheet");
  ASSERT_NE(sheet, nullptr) << ::testing::PrintToString(log.Messages());
  for (const char* name : {"boulder", "crate", "ripple_side", "ripple_ring", "marker"})
    EXPECT_NE(sheet->Find(name), nullptr) << name;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  engine::Application::SetDataPath(old);
  ResetGlobalState();
}

}  // namespace
