// The actors' art as shipped: each copy in data/ is what its generator in tools/ drew (and draws
// again, where the generator is built), and each sheet has the pictures the demo names.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/animation/sprite_animator_controller.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "tests/support/generated_art.h"
#include "tests/support/global_state.h"

namespace {

#ifdef PF_PUSHABLES_TOOL
const char* const kPushablesTool = PF_PUSHABLES_TOOL;
#else
// Null travels through the table into ExpectShippedArt as the program, so the rows below compile
// the same with or without the generator.
const char* const kPushablesTool = nullptr;
#endif
#ifdef PF_SWITCHES_TOOL
const char* const kSwitchesTool = PF_SWITCHES_TOOL;
#else
const char* const kSwitchesTool = nullptr;
#endif
#ifdef PF_ANIMALS_TOOL
const char* const kAnimalsTool = PF_ANIMALS_TOOL;
#else
const char* const kAnimalsTool = nullptr;
#endif

// One row drives both table tests: the first uses the tool, folder, file names and program, the
// second the folder, the sheet and the sprite names.
struct Art {
  const char* tool;  // its folder in tools/, and its build target with "_art"
  const char* folder;  // under data/Actors
  const char* picture;
  const char* sheet;
  const char* program;  // null where the generator is not built
  // Names that must be found in the sheet. Cells the sheet has beyond these go unreported.
  std::vector<const char*> sprites;
};

const std::vector<Art>& Arts() {
  // Built on the first call and kept until the program ends, so the references the loops take stay
  // valid.
  static const std::vector<Art> s_Arts = {
      {"pushables",
       "Pushables",
       "Pushables.png",
       "Pushables.sheet",
       kPushablesTool,
       {"boulder", "crate", "ripple_side", "ripple_ring", "marker"}},
      {"switches",
       "Switches",
       "Switches.png",
       "Switches.sheet",
       kSwitchesTool,
       {"door_closed", "door_open", "keydoor_closed", "keydoor_open", "key", "lever_off", "lever_on", "pad_up",
        "pad_down", "origami", "exit", "empty", "ladder"}},
      {"animals",
       "Animals",
       "Animals.png",
       "Animals.sheet",
       kAnimalsTool,
       {"villager_idle_0", "villager_idle_1", "villager_talk_0", "villager_talk_1", "villager_wave", "villager_eyes",
        "villager_lids", "cat_sit_0", "cat_sit_1", "cat_pet_0", "cat_pet_1", "frog_idle", "frog_open", "frog_big",
        "fly_0", "fly_1"}},
  };
  return s_Arts;
}

TEST(ActorsArt, TheShippedSheetsAreWhatTheirGeneratorsDrew) {
  for (const Art& art : Arts()) {
    SCOPED_TRACE(art.tool);
    // For the pushables row this pairs tools/pushables with Actors/Pushables under the test data,
    // for both the picture and the sheet, and passes "pushables_art" as the target. That name is a
    // temporary, alive only until the call returns.
    ExpectShippedArt(std::filesystem::path(PF_SOURCE_DIR) / "tools" / art.tool,
                     std::filesystem::path(PF_TEST_DATA_DIR) / "Actors" / art.folder, {art.picture, art.sheet},
                     art.program, (std::string(art.tool) + "_art").c_str());
  }
}

TEST(ActorsArt, TheSheetsLoadWithThePicturesTheDemoNames) {
  ResetGlobalState();
  // The data path is static to Application, so the old one is kept to be put back at the end.
  const std::string old = engine::Application::dataPath();
  engine::Application::SetDataPath(PF_TEST_DATA_DIR);
  // Starts before the first lookup, so that errors logged by any of the loads reach the count at
  // the end.
  engine::LogCapture log;
  for (const Art& art : Arts()) {
    SCOPED_TRACE(art.tool);
    // Relative to the data path set above, for example "Actors/Pushables/Pushables.sheet".
    const std::string path = std::string("Actors/") + art.folder + "/" + art.sheet;
    const engine::SpriteSheet* sheet = engine::RenderAssets::Get().FindSpriteSheet(path);
    // Fatal, because the next line dereferences the sheet; the captured log is printed to show why
    // it was not found.
    ASSERT_NE(sheet, nullptr) << ::testing::PrintToString(log.Messages());
    // Not fatal, so one run lists every missing picture of the sheet.
    for (const char* name : art.sprites) EXPECT_NE(sheet->Find(name), nullptr) << name;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  engine::Application::SetDataPath(old);
  ResetGlobalState();
}

TEST(ActorsArt, TheCharactersAndAnimalsAnimatorsPlayCellsOfTheirSheet) {
  ResetGlobalState();
  const std::string old = engine::Application::dataPath();
  engine::Application::SetDataPath(PF_TEST_DATA_DIR);
  engine::LogCapture log;
  for (const char* animator : {"Villager", "Cat", "Frog", "Fly"}) {
    SCOPED_TRACE(animator);
    // The pointer is only compared with null, so a missing animator does not stop the others from
    // being tried.
    EXPECT_NE(engine::SpriteAnimatorController::Find(std::string("Actors/Animals/") + animator + ".animator"), nullptr)
        << ::testing::PrintToString(log.Messages());
  }
  // Finding all four is not enough: an error logged along the way fails the test too.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages());
  engine::Application::SetDataPath(old);
  ResetGlobalState();
}

}  // namespace
