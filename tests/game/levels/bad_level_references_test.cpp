// Levels whose scene lists or section references are wrong, from the bad-data fixtures: a section
// scene listed 3,000 times is loaded once with a warning (each copy used to be loaded, and every
// map modifier re-sorted them all); a section reference naming no scene, or a path with a space at
// its end, is reported with where it was authored (the level used to play with no map, silently).

#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "tests/support/level_test_bed.h"

namespace {

class BadLevelReferencesTest : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    WriteFile("Managers/LevelManager.asset",
              "type: Project.LevelManager\nm_LevelReferences: [Alpha, Repeated, BadRefs]\n"
              "m_TransitionControllerTemplate: TransitionScreen\nm_StartScene: Scenes/Start\n"
              "m_StartMenuScene: Scenes/Menu\n");
    WriteFile("Levels/Repeated.asset", FixtureText("bad_data/large/repeated_section_level.asset"));
    WriteFile("Levels/BadRefs.asset", "type: Project.LevelReference\nm_Level: 1\nm_SceneReference: Scenes/BadRefs\n");
    WriteFile("Scenes/BadRefs.scene", FixtureText("bad_data/bad_section_references.scene"));
  }
  static int Loaded(const char* path) {
    int n = 0;
    for (size_t i = 0; i < engine::World::Get().sceneCount(); ++i)
      n += engine::World::Get().GetSceneAt(i)->path() == path;
    return n;
  }
};

TEST_F(BadLevelReferencesTest, ASceneListedThousandsOfTimesIsLoadedOnceWithOneWarning) {
  Start();
  ASSERT_TRUE(levels().ChangeLevel(Level("Repeated")));
  ASSERT_TRUE(Settle(400));
  EXPECT_EQ(Loaded("Scenes/Alpha_S1"), 1);
  EXPECT_EQ(Loaded("Scenes/Alpha_S2"), 1);
  std::vector<std::string> repeats;
  for (const std::string& m : log.Messages(engine::LogLevel::Warning))
    if (m.find("listed more than once") != std::string::npos) repeats.push_back(m);
  EXPECT_EQ(repeats, (std::vector<std::string>{"Levels/Repeated.asset: the scene 'Scenes/Alpha_S1' is listed more "
                                               "than once; it is loaded once"}));
  ASSERT_NE(Section("Alpha_S1"), nullptr);
  EXPECT_NE(Section("Alpha_S1")->linkedSection(), nullptr);
  EXPECT_EQ(levels().GetActiveSection(), Section("Alpha_S1"));
}

TEST_F(BadLevelReferencesTest, ASectionReferenceNamingNoSceneOrAPathWithATrailingSpaceIsReported) {
  Start();
  ASSERT_TRUE(levels().ChangeLevel(Level("BadRefs")));
  ASSERT_TRUE(Settle());
  const std::string file = File("Scenes/BadRefs.scene");
  const std::string where = ", component 'Project.LevelSectionReference', field 'm_SceneReference'";
  EXPECT_TRUE(log.Contains(
      file + ": object 'BadRefs_S1'" + where + ": the level section reference names no scene; its section has no map",
      engine::LogLevel::Error))
      << ::testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Contains(file + ": object 'BadRefs_S2'" + where +
                               ": the level section reference names 'Scenes/Alpha_S2 ', with a space at an end: no "
                               "section scene has that path, so its section has no map",
                           engine::LogLevel::Error))
      << ::testing::PrintToString(log.Messages());
}

}  // namespace
