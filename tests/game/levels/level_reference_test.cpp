// Level and scene references read from asset files: the scene list a level loads, the
// dependencies it skips, lookups by path and the dependency list kept free of repeats.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "game/levels/level_reference.h"
#include "tests/support/data_folder_test.h"

namespace {

// The levels of tests/fixtures/levels/references/: Village (a main scene and three dependencies,
// one not loaded with the level), Lonely (no dependencies), the Intro cutscene; and a broken one.
class LevelReferenceTest : public engine::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    folder().AddFixture("levels/references");
    Write("Levels/Broken.asset", "type: Project.LevelReference\nm_Level: loud\n");
    Index();
  }
  static LevelReference* Level(const std::string& name) {
    return engine::AssetDatabase::Get().Find<LevelReference>(name);
  }
  static std::string PathAt(const LevelReference& level, int index) {
    const SceneReference* s = level.GetSceneReferenceAt(index);
    return s ? s->scenePath() : "<null>";
  }
};

TEST_F(LevelReferenceTest, SceneListSkipsDependenciesNotMarkedForRelease) {
  LevelReference* village = Level("Village");
  ASSERT_NE(village, nullptr);
  EXPECT_FALSE(village->isCutscene());
  EXPECT_EQ(village->level(), LevelEnum::Village);
  EXPECT_EQ(village->Name(), "Village");
  ASSERT_EQ(village->sceneCount(), 4);  // main scene + 3 dependencies
  EXPECT_EQ(PathAt(*village, 0), "Scenes/Village/Village");
  EXPECT_EQ(PathAt(*village, 1), "Scenes/Village/SectionA");  // options default to Release
  EXPECT_EQ(PathAt(*village, 2), "<null>");  // options 0: not loaded with the level
  EXPECT_EQ(PathAt(*village, 3), "Scenes/Village/SectionB");
  EXPECT_EQ(PathAt(*village, 4), "<null>");  // one past the last dependency
  EXPECT_EQ(PathAt(*village, -1), "<null>");

  LevelReference* lonely = Level("Lonely");
  ASSERT_NE(lonely, nullptr);
  EXPECT_EQ(lonely->sceneCount(), 1);
  EXPECT_EQ(PathAt(*lonely, 0), "Scenes/Lonely");
  EXPECT_EQ(PathAt(*lonely, 1), "<null>");
}

TEST_F(LevelReferenceTest, LookupsByPathSearchTheRightLists) {
  LevelReference* village = Level("Village");
  ASSERT_NE(village, nullptr);
  struct Row {
    const char* path;
    bool contained;
    bool dependency;
  };
  const Row rows[] = {
      {"Scenes/Village/Village", true, false},  // the main scene is no dependency
      {"Scenes/Village/SectionA", true, true},
      {"Scenes/Village/Debug", true, true},  // found even though it is not loaded
      {"Scenes/Village/Section", false, false},
      {"", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(village->ContainsSceneWithScenePath(r.path), r.contained);
    const LevelSceneReference* d = village->GetSceneReference(r.path);
    EXPECT_EQ(d != nullptr, r.dependency);
    if (d) {
      EXPECT_EQ(d->scenePath(), r.path);
    }
  }
}

TEST_F(LevelReferenceTest, AddSceneDependencyKeepsTheListFreeOfRepeats) {
  LevelReference* lonely = Level("Lonely");
  ASSERT_NE(lonely, nullptr);
  lonely->AddSceneDependency("Scenes/Lonely");  // the main scene
  EXPECT_EQ(lonely->sceneCount(), 1);
  lonely->AddSceneDependency("Scenes/Extra");
  lonely->AddSceneDependency("Scenes/Extra");
  ASSERT_EQ(lonely->sceneCount(), 2);
  EXPECT_EQ(PathAt(*lonely, 1), "Scenes/Extra");
  EXPECT_TRUE(lonely->sceneDependencies()[0].CanLoadScene());
}

TEST_F(LevelReferenceTest, CutsceneLevelsAndBadFiles) {
  LevelReference* intro = Level("Intro");
  ASSERT_NE(intro, nullptr);
  EXPECT_TRUE(intro->isCutscene());
  auto* cutscene = dynamic_cast<CutsceneLevelReference*>(intro);
  ASSERT_NE(cutscene, nullptr);
  EXPECT_EQ(cutscene->type(), CutsceneLevelReference::CutsceneType::End);

  engine::LogCapture log;
  EXPECT_EQ(Level("Broken"), nullptr);
  EXPECT_TRUE(log.Contains("field 'm_Level': expected a whole number", engine::LogLevel::Error));
}

}  // namespace
