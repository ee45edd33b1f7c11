// Scene loading as levels use it: synchronous and asynchronous additive loads, unloads, the active
// scene and persistent objects surviving loads.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

// The tests run against small scene files, each holding one root object with one Marker, written
// and indexed before the test body. Marker counts its OnDestroy calls in a static, so the number
// of destroyed objects can still be read once the objects are gone. Asynchronous loads and unloads
// advance in LoadFrame, which the tests step by hand before reading the returned operation, the
// scene count and the active scene.
class Marker : public Component {
  PF_OBJECT(Marker, Component)
 public:
  static inline int s_Destroyed = 0;
  int value = 0;
  static void DeclareFields(Fields<Marker>& f) { f.Add("m_Value", &Marker::value); }

 protected:
  void OnDestroy() override { ++s_Destroyed; }
};
PF_REGISTER_TYPE(Marker, "Test.Marker", Component)

class SceneLoadingTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    for (const char* name : {"Menu", "Level", "Extra"})
      Write(std::string("Scenes/") + name + ".scene",
            std::string("objects:\n  - name: ") + name +
                "Root\n    components:\n      - type: Test.Marker\n        m_Value: 1\n");
    Index();
    // The count is static and carries over from one test to the next, so it restarts here.
    Marker::s_Destroyed = 0;
  }
};

TEST_F(SceneLoadingTest, AsyncAdditiveLoadCompletesOverFramesAndRaisesEvents) {
  World& w = World::Get();
  ASSERT_TRUE(w.LoadScene("Scenes/Menu"));
  std::vector<std::string> loaded;
  // Added after Menu has loaded, so the list is expected to hold Level alone.
  w.sceneLoaded.Add([&](Scene* s, LoadSceneMode) { loaded.push_back(s->Name()); });
  auto op = w.LoadSceneAsync("Scenes/Level", LoadSceneMode::Additive);
  int completions = 0;
  op->completed.Add([&](AsyncOperation&) { ++completions; });
  EXPECT_FALSE(op->isDone);
  EXPECT_TRUE(w.IsLoadingAny());
  LoadFrame();
  EXPECT_FALSE(op->isDone);
  LoadFrame();
  ASSERT_TRUE(op->isDone);
  EXPECT_FALSE(op->failed);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(loaded, std::vector<std::string>{"Level"});
  EXPECT_EQ(w.sceneCount(), 2u);
  EXPECT_EQ(w.activeScene()->Name(), "Menu");  // additive loads do not take the active scene
  ASSERT_TRUE(w.SetActiveScene(op->scene));
  EXPECT_EQ(w.activeScene()->Name(), "Level");
}

TEST_F(SceneLoadingTest, UnloadDestroysTheScenesObjectsAndMovesTheActiveScene) {
  World& w = World::Get();
  Scene* menu = w.LoadScene("Scenes/Menu");
  Scene* level = w.LoadScene("Scenes/Level", LoadSceneMode::Additive);
  ASSERT_TRUE(menu && level);
  Ref<Scene> menuRef(menu);
  auto op = w.UnloadSceneAsync(menu);
  LoadFrame();
  LoadFrame();
  EXPECT_TRUE(op->isDone);
  // Menu and Level hold one Marker each, so 1 means that Level's object was left alone.
  EXPECT_EQ(Marker::s_Destroyed, 1);
  EXPECT_FALSE(menuRef);
  EXPECT_EQ(w.sceneCount(), 1u);
  EXPECT_EQ(w.activeScene(), level);
  // A scene that is already gone cannot be unloaded again.
  Ref<Scene> levelRef(level);
  auto again = w.UnloadSceneAsync(level);
  LoadFrame();
  LoadFrame();
  EXPECT_TRUE(again->isDone);
  EXPECT_FALSE(levelRef);
  // levelRef is empty by now; the operation must come back already done and failed, with no
  // LoadFrame in between.
  auto gone = w.UnloadSceneAsync(levelRef.Get());
  EXPECT_TRUE(gone->isDone);
  EXPECT_TRUE(gone->failed);
}

TEST_F(SceneLoadingTest, SingleLoadKeepsPersistentObjects) {
  World& w = World::Get();
  Scene* menu = w.LoadScene("Scenes/Menu");
  GameObject* keeper = GameObject::Create("Keeper", menu);
  // Two Markers are now alive, this one and MenuRoot's, so a count of 1 after the load shows that
  // the keeper's survived.
  keeper->AddComponent<Marker>();
  DontDestroyOnLoad(keeper);
  Ref<GameObject> keeperRef(keeper);
  ASSERT_TRUE(w.LoadScene("Scenes/Level", LoadSceneMode::Single));
  EXPECT_EQ(w.sceneCount(), 1u);
  EXPECT_EQ(w.activeScene()->Name(), "Level");
  EXPECT_TRUE(keeperRef);
  EXPECT_EQ(Marker::s_Destroyed, 1);  // MenuRoot's marker only
  EXPECT_EQ(w.Find("Keeper"), keeper);
}

TEST_F(SceneLoadingTest, FailedAsyncLoadCompletesAsFailed) {
  LogCapture log;
  auto op = World::Get().LoadSceneAsync("Scenes/Nowhere");
  // The failure is read from the operation after the frames have run, as a success would be.
  LoadFrame();
  LoadFrame();
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(log.Contains("Scene 'Scenes/Nowhere' couldn't be loaded because it was not found", LogLevel::Error));
}

}  // namespace
}  // namespace engine
