// The pushables' art as shipped: the copy in data/ is what tools/pushables drew (and draws again,
// where the generator is built), and the sheet has the pictures the demo's boulder, crate, ripples
// and push handle name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "tests/support/global_state.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path kTool = fs::path(PF_SOURCE_DIR) / "tools/pushables";
const fs::path kData = fs::path(PF_TEST_DATA_DIR) / "Actors/Pushables";
const char* const kFiles[] = {"Pushables.png", "Pushables.sheet"};

TEST(PushablesArt, TheShippedSheetIsWhatTheGeneratorDrew) {
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    const std::string drawn = Bytes(kTool / file);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, Bytes(kData / file)) << "copy tools/pushables/" << file << " into data/Actors/Pushables/";
  }
#ifdef PF_PUSHABLES_TOOL
  const fs::path out = fs::temp_directory_path() / ("pf_pushables_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string command = std::string("\"") + PF_PUSHABLES_TOOL + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Bytes(out / file), Bytes(kTool / file)) << "the generator draws something else now: run pushables_art";
  }
  fs::remove_all(out);
#endif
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
