// The demo level as shipped: one paper sheet under each section's handle, covering exactly the
// cells the handle says, unfolded and ready to fold.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_sheet.h"
#include "tests/support/global_state.h"

namespace {

// Only the world and the shipped scenes: no data folder of its own, no host.
class DemoLevelSheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobalState();
    engine::World::Get().SetSceneSource(&m_Source);
  }
  void TearDown() override { ResetGlobalState(); }
  engine::YamlSceneSource m_Source{PF_TEST_DATA_DIR};
};

TEST_F(DemoLevelSheetsTest, EverySectionHasItsSheetOverItsCells) {
  engine::LogCapture log;
  engine::World& world = engine::World::Get();
  engine::Scene* scene = world.LoadScene("Scenes/Demo/Demo");
  ASSERT_NE(scene, nullptr);
  std::vector<LevelSectionReference*> sections;
  for (engine::GameObject* root : scene->GetRootGameObjects())
    if (auto* section = root->GetComponent<LevelSectionReference>()) sections.push_back(section);
  ASSERT_EQ(sections.size(), 2u);
  for (LevelSectionReference* section : sections) {
    auto* sheet = section->gameObject()->GetComponentInChildren<PaperSheet>();
    ASSERT_NE(sheet, nullptr) << section->gameObject()->Name();
    EXPECT_EQ(sheet->boundsRect_raw(), section->cameraRect()) << section->gameObject()->Name();
    EXPECT_EQ(sheet->pointsCount(), 4);
    for (int i = 0; i < sheet->pointsCount(); ++i) EXPECT_TRUE(sheet->GetPointAt(i)->isConvex());
    // Every one of the 10 x 10 cells lies inside the outline and is still covered.
    PaperSheetCollisions& solver = *sheet->collisions();
    EXPECT_EQ(solver.allCachedPositionsWithin().positions().size(), 100u);
    for (engine::Vector2Int cell : solver.allCachedPositionsWithin())
      EXPECT_TRUE(solver.NodePointInsideGameplayFrontPolygon(cell));
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
