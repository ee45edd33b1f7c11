// The shipped demo level's maps as the game runs them: `--level Demo` with a scripted drag that
// folds a corner of section A and unfolds it logs the walkable cell count before and after each
// commit, and both faces of both sections carry a map that agrees with their pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/map/paper_side_map.h"
#include "tests/support/global_state.h"
#include "tests/support/test_data_folder.h"

TEST(DemoMap, AScriptedFoldChangesWhereOneCanWalk) {
  engine::LogCapture log;
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = 400;
  options.fixedDt = 0.016f;
  options.level = "Demo";
  options.inputScript = FixturePath("app/demo_fold_and_unfold.input");
  EXPECT_EQ(app::RunGame(options), 0);
  EXPECT_TRUE(log.Contains("Paper 'Demo_SectionA' folded at point 1 by (3, -3)", engine::LogLevel::Info));
  // 171: the two fronts' 177 cells the player may walk less the five that the demo's box, crate,
  // boulder and villager take and the four its closed doors take (the key door, the exit's door
  // and the bridge gate's two lanes), and the river cell the floating crate and the two the ladder
  // give the walkers.
  EXPECT_TRUE(log.Contains("Map rebuilt: 171 cells walkable before, 165 after", engine::LogLevel::Info))
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("Map rebuilt: 165 cells walkable before, 171 after", engine::LogLevel::Info));
  EXPECT_FALSE(log.Contains("There is no grid"));
  EXPECT_FALSE(log.Contains("There are no renderer"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

namespace {

// The scenery of a face that reads as solid, by section scene, face and object name.
struct SolidScenery {
  const char* scene;
  const char* side;
  const char* object;
};

}  // namespace

// Solid-looking scenery stands on one cell (its outline centred on the cell, inside it) and the
// face's authored map keeps the player off that cell.
TEST(DemoMap, SolidSceneryStandsOnOneCellThatThePlayerCannotEnter) {
  const SolidScenery cases[] = {
      {"Scenes/Demo/Demo_SectionA", "Front", "Boulder"}, {"Scenes/Demo/Demo_SectionA", "Front", "Tree 1"},
      {"Scenes/Demo/Demo_SectionA", "Front", "Tree 2"},  {"Scenes/Demo/Demo_SectionA", "Back", "Pond"},
      {"Scenes/Demo/Demo_SectionB", "Front", "Tree"},    {"Scenes/Demo/Demo_SectionB", "Back", "Rock"},
  };
  ResetGlobalState();
  // The scenes name assets (the floating crate's ripple template) that the database finds, and
  // files (the switches' animators) read from the data folder.
  const std::string dataPath = engine::Application::dataPath();
  engine::Application::SetDataPath(PF_TEST_DATA_DIR);
  std::string error;
  ASSERT_TRUE(engine::AssetDatabase::Get().Init(PF_TEST_DATA_DIR, error)) << error;
  engine::YamlSceneSource source{PF_TEST_DATA_DIR};
  engine::World::Get().SetSceneSource(&source);
  engine::LogCapture log;
  for (const SolidScenery& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.side + " " + c.object);
    engine::Scene* scene = engine::World::Get().LoadScene(c.scene);
    ASSERT_NE(scene, nullptr);
    engine::GameObject* side = nullptr;
    for (engine::GameObject* root : scene->GetRootGameObjects())
      if (root->Name() == c.side) side = root;
    ASSERT_NE(side, nullptr);
    const PaperSideMap* map = side->GetComponent<PaperSideMap>();
    ASSERT_NE(map, nullptr);
    std::vector<engine::MeshRenderer*> pictures;
    side->GetComponentsInChildren(pictures);
    const engine::MeshRenderer* picture = nullptr;
    for (engine::MeshRenderer* r : pictures)
      if (r->gameObject()->Name() == c.object) picture = r;
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->points.empty());
    float xMin = picture->points[0].x, xMax = xMin, yMin = picture->points[0].y, yMax = yMin;
    for (engine::Vector2 p : picture->points)
      xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x), yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    // The face's pictures are drawn about the sheet's centre; its map counts cells from the
    // sheet's lower-left corner, 5 cells away.
    const int x = int(std::floor(xMin)), y = int(std::floor(yMin));
    EXPECT_EQ(int(std::floor(xMax)), x) << "the outline crosses a grid line";
    EXPECT_EQ(int(std::floor(yMax)), y) << "the outline crosses a grid line";
    EXPECT_NEAR((xMin + xMax) * 0.5f, float(x) + 0.5f, 0.01f);
    EXPECT_NEAR((yMin + yMax) * 0.5f, float(y) + 0.5f, 0.01f);
    const MapNode* node = map->graph().Item({x + 5, y + 5});
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->IsMaskWalkable(NodeWalkFlags::Player));
    engine::World::Get().UnloadScene(scene);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  engine::Application::SetDataPath(dataPath);
  ResetGlobalState();
}
