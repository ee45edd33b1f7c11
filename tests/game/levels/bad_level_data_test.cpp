// Level data with values outside their meaning, read from the fixtures: a negative sheet size is
// refused with its field named; a negative delay is taken as 0 and an autosave interval of 0 kept, each with a warning.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "game/levels/delayed_scene_event.h"

namespace {

// Needs no driver or managers: the process-wide World reads its scenes straight from the bad_data
// folder through m_Source.
class BadLevelDataTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::World::Get().SetSceneSource(&m_Source); }
  void TearDown() override {
    // The World outlives each test while m_Source dies with the fixture, so the scenes are shut
    // down first and the pointer is then dropped. Left set, it would dangle into the next test.
    engine::World::Get().Shutdown();
    engine::World::Get().SetSceneSource(nullptr);
  }
  // The file as the log messages name it, so the expected texts hold on any checkout path.
  std::string File(const char* name) const { return m_Source.FileOf(name); }

  engine::YamlSceneSource m_Source{std::string(PF_FIXTURES_DIR) + "/bad_data"};
  engine::LogCapture log;
};

TEST_F(BadLevelDataTest, ANegativeSheetSizeIsRefused) {
  // One bad field refuses the whole scene, hence null. The negative delay in the next test only
  // warns, and its scene loads.
  EXPECT_EQ(engine::World::Get().LoadScene("negative_sheet_size", engine::LoadSceneMode::Additive), nullptr);
  EXPECT_TRUE(log.Contains(File("negative_sheet_size") +
                               ": object 'Alpha_S1.Paper', component 'Project.PaperSheet', field "
                               "'m_BoundsRect': a size can't be negative",
                           engine::LogLevel::Error))
      << (log.Messages().empty() ? "" : log.Messages().back());
}

TEST_F(BadLevelDataTest, ANegativeDelayIsTakenAsZeroWithAWarning) {
  // The scene has to come back non-null, since a corrected value is no reason to refuse it.
  engine::Scene* scene = engine::World::Get().LoadScene("negative_delay", engine::LoadSceneMode::Additive);
  ASSERT_NE(scene, nullptr);
  // Read back as the writer sees it: the delay is private to the component.
  auto* later = scene->GetRootGameObjects().front()->GetComponent<DelayedSceneEvent>();
  ASSERT_NE(later, nullptr);
  engine::WriteContext none;
  // The field is looked up by name in the component's reflected type, and Write turns its value
  // into a node that is read as a double. Exact equality is fine because 0 replaces the negative
  // value and isn't the result of arithmetic.
  EXPECT_EQ(engine::FindField(later->GetType(), "m_Delay")
                ->Write(static_cast<const engine::Object*>(later), none)
                .as<double>(),
            0.0);
  EXPECT_TRUE(log.Contains(File("negative_delay") +
                               ": object 'Later', component 'Project.DelayedSceneEvent', field 'm_Delay': a "
                               "negative duration is taken as 0",
                           engine::LogLevel::Warning));
}

TEST_F(BadLevelDataTest, AnAutosaveIntervalOfZeroIsKeptWithAWarning) {
  const std::string root = std::string(PF_FIXTURES_DIR) + "/bad_data";
  std::string error;
  // The database is rooted at bad_data itself, so the asset below is named without a folder and
  // the warning's path is the root plus that name.
  ASSERT_TRUE(engine::AssetDatabase::Get().Init(root, error)) << error;
  // Non-null shows that the zero interval is reported without the asset being refused.
  EXPECT_NE(engine::AssetDatabase::Get().Load("zero_autosave_interval.asset"), nullptr);
  EXPECT_TRUE(log.Contains(root + "/zero_autosave_interval.asset: object 'zero_autosave_interval', field "
                                  "'m_AutosaveInterval': an interval must be more than 0 seconds",
                           engine::LogLevel::Warning));
  // The database is process-wide and TearDown resets only the World, so the test empties it before
  // another one can find this root's assets.
  engine::AssetDatabase::Get().Clear();
}

}  // namespace
