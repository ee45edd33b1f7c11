// The world when callbacks change it under its feet: objects destroyed, re-parented, switched on
// or off, scenes loaded and unloaded from inside lifecycle steps; objects made while the lifecycle
// is suspended or a scene is going; each step runs once and no pointer is left dangling.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/drawable.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/engine/scene/frame_steps.h"

namespace engine {
namespace {

std::vector<std::string> s_Calls;

// A component whose every step is logged and may run a hook.
class Hooked : public Component {
  PF_OBJECT(Hooked, Component)
 public:
  static inline std::string s_NextLabel = "?";
  std::string label = s_NextLabel;
  std::function<void(Hooked&)> onAwake, onEnable, onUpdate, onDisable, onDestroy;
  int counter = 0;  // touched after a hook, to catch a hook that freed its own component

 protected:
  void Awake() override { Step("Awake", onAwake); }
  void OnEnable() override { Step("OnEnable", onEnable); }
  void Start() override { s_Calls.push_back(label + ".Start"); }
  void Update() override { Step("Update", onUpdate); }
  void OnDisable() override { Step("OnDisable", onDisable); }
  void OnDestroy() override { Step("OnDestroy", onDestroy); }

 private:
  void Step(const char* name, const std::function<void(Hooked&)>& hook) {
    s_Calls.push_back(label + "." + name);
    if (hook) {
      auto copy = hook;  // the hook may clear itself
      copy(*this);
      ++counter;
    }
  }
};
PF_DEFINE_TYPE(Hooked, "Test.Hooked", Component)

Hooked* Make(const std::string& label, GameObject* on = nullptr) {
  Hooked::s_NextLabel = label;
  return (on ? on : GameObject::Create(label))->AddComponent<Hooked>();
}
Hooked* MakeChild(const std::string& label, GameObject* parent) {
  return Make(label, GameObject::Create(label, &parent->transform()));
}

size_t CountOf(const std::string& call) { return size_t(std::count(s_Calls.begin(), s_Calls.end(), call)); }

class WorldReentrancyTest : public ::testing::Test {
 protected:
  void SetUp() override { s_Calls.clear(); }
  void TearDown() override { World::Get().Shutdown(); }
  void Frame() { StepWorldFrame(); }
};

// Destroying at once from inside a destroy: every OnDisable and OnDestroy of the tree runs once.
TEST_F(WorldReentrancyTest, ImmediateDestroysInsideATreeBeingDestroyedRunEachStepOnce) {
  struct Case {
    const char* name;
    std::function<void(Hooked& root, Hooked& child, Hooked& sibling)> arm;
  };
  const Case cases[] = {
      {"root's OnDestroy destroys its child",
       [](Hooked& r, Hooked& c, Hooked&) {
         GameObject* child = c.gameObject();
         r.onDestroy = [child](Hooked&) { DestroyImmediate(child); };
       }},
      {"child's OnDestroy destroys the root",
       [](Hooked& r, Hooked& c, Hooked&) {
         GameObject* root = r.gameObject();
         c.onDestroy = [root](Hooked&) { DestroyImmediate(root); };
       }},
      {"child's OnDestroy destroys the root's component",
       [](Hooked& r, Hooked& c, Hooked&) { c.onDestroy = [&r](Hooked&) { DestroyImmediate(&r); }; }},
      {"a component destroys itself in its OnDestroy",
       [](Hooked& r, Hooked&, Hooked&) { r.onDestroy = [](Hooked& self) { DestroyImmediate(&self); }; }},
      {"a component destroys itself in its OnDisable",
       [](Hooked&, Hooked& c, Hooked&) { c.onDisable = [](Hooked& self) { DestroyImmediate(&self); }; }},
      {"root's OnDisable destroys a sibling component",
       [](Hooked& r, Hooked&, Hooked& s) { r.onDisable = [&s](Hooked&) { DestroyImmediate(&s); }; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hooked* root = Make("R");
    Hooked* sibling = Make("S", root->gameObject());
    Hooked* child = MakeChild("C", root->gameObject());
    Ref<GameObject> rootRef(root->gameObject());
    c.arm(*root, *child, *sibling);
    s_Calls.clear();
    DestroyImmediate(root->gameObject());
    EXPECT_FALSE(rootRef);
    for (const char* label : {"R", "S", "C"}) {
      EXPECT_EQ(CountOf(std::string(label) + ".OnDisable"), 1u) << label;
      EXPECT_EQ(CountOf(std::string(label) + ".OnDestroy"), 1u) << label;
    }
    EXPECT_EQ(World::Get().liveComponentCount(), 0u);
    World::Get().Shutdown();
  }
}

// A component that destroys its own object, or unloads its own scene, in a step may still touch
// itself until the step returns, and may throw after it.
TEST_F(WorldReentrancyTest, AComponentSurvivesDestroyingItselfUntilItsStepReturns) {
  struct Case {
    const char* name;
    std::function<void(Hooked&)> destroy;
  };
  const Case cases[] = {
      {"DestroyImmediate of its object", [](Hooked& self) { DestroyImmediate(self.gameObject()); }},
      {"DestroyImmediate of itself", [](Hooked& self) { DestroyImmediate(&self); }},
      {"unloading its scene", [](Hooked& self) { World::Get().UnloadScene(self.gameObject()->scene()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Hooked* a = Make("A");
    Frame();
    auto destroy = c.destroy;
    a->onUpdate = [destroy](Hooked& self) {
      destroy(self);
      self.label = "gone";  // still its own memory
      throw std::runtime_error("after");
    };
    Ref<Hooked> ref(a);
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.Contains("Unhandled error in Test.Hooked.Update on 'A': after", LogLevel::Error));
    World::Get().Shutdown();
  }
}

// Unloading from inside an unload, or destroying another root of the scene that is going.
TEST_F(WorldReentrancyTest, ScenesUnloadedFromInsideTheirOwnUnloadGoOnce) {
  struct Case {
    const char* name;
    std::function<void(Hooked& first, Hooked& second, Scene* scene)> arm;
  };
  const Case cases[] = {
      {"OnDestroy destroys the next root",
       [](Hooked& a, Hooked& b, Scene*) {
         GameObject* other = b.gameObject();
         a.onDestroy = [other](Hooked&) { DestroyImmediate(other); };
       }},
      {"OnDestroy unloads the same scene",
       [](Hooked& a, Hooked&, Scene* s) { a.onDestroy = [s](Hooked&) { EXPECT_FALSE(World::Get().UnloadScene(s)); }; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = World::Get().CreateScene("Level");
    World::Get().SetActiveScene(scene);
    Hooked* a = Make("A");
    Hooked* b = Make("B");
    ASSERT_EQ(a->gameObject()->scene(), scene);
    c.arm(*a, *b, scene);
    s_Calls.clear();
    Ref<Scene> sceneRef(scene);
    World::Get().UnloadScene(scene);
    EXPECT_FALSE(sceneRef);
    EXPECT_EQ(CountOf("A.OnDestroy"), 1u);
    EXPECT_EQ(CountOf("B.OnDestroy"), 1u);
    EXPECT_EQ(World::Get().liveComponentCount(), 0u);
    World::Get().Shutdown();
  }
}

// An OnDestroy that spawns an object (an effect, a replacement) while its scene unloads, or while
// the world shuts down: the spawned object goes too, and the world keeps no pointer to it.
TEST_F(WorldReentrancyTest, ObjectsSpawnedWhileTheirSceneGoesGoWithIt) {
  auto spawner = [](Hooked& self) {
    self.onDestroy = [](Hooked&) { Make("Spawned")->onDestroy = [](Hooked&) { Make("Again"); }; };
  };
  Scene* scene = World::Get().CreateScene("Level");
  World::Get().SetActiveScene(scene);
  spawner(*Make("A"));
  World::Get().CreateScene("Other");
  World::Get().UnloadScene(scene);
  EXPECT_EQ(World::Get().liveComponentCount(), 0u);
  Frame();  // would step a component whose memory went with the scene

  Hooked* keeper = Make("Keeper");
  DontDestroyOnLoad(keeper->gameObject());
  spawner(*keeper);
  World::Get().Shutdown();
  EXPECT_EQ(World::Get().liveComponentCount(), 0u);
  EXPECT_EQ(World::Get().sceneCount(), 0u);
}

// Children added to a tree while its destroy runs its hooks go with it.
TEST_F(WorldReentrancyTest, AnObjectParentedIntoATreeBeingDestroyedGoesWithIt) {
  Hooked* root = Make("R");
  GameObject* outsider = GameObject::Create("Outsider");
  Ref<GameObject> outsiderRef(outsider);
  root->onDestroy = [outsider](Hooked& self) { outsider->transform().SetParent(&self.transform()); };
  DestroyImmediate(root->gameObject());
  EXPECT_FALSE(outsiderRef);
  EXPECT_EQ(World::Get().activeScene()->objectCount(), 0u);
}

// Switching objects on and off, or moving them, from inside the steps that switching runs.
TEST_F(WorldReentrancyTest, ActivationStepsFollowChangesMadeByTheirOwnCallbacks) {
  struct Case {
    const char* name;
    bool startActive;
    std::function<void(Hooked& p, Hooked& p2, Hooked& c1, Hooked& c2, GameObject& elsewhere)> arm;
    bool activate;  // the change the case makes to P
    std::vector<std::string> awake;  // labels that must have awoken, exactly
    std::vector<std::string> enabled;  // labels enabled at the end (isActiveAndEnabled)
  };
  const Case cases[] = {
      {"Awake switches its own object off: no Awake on the rest",
       false,
       [](Hooked& p, Hooked&, Hooked&, Hooked&, GameObject&) {
         p.onAwake = [](Hooked& self) { self.gameObject()->SetActive(false); };
       },
       true,
       {"P"},
       {}},
      {"OnEnable moves the first child away: the second still wakes",
       false,
       [](Hooked&, Hooked&, Hooked& c1, Hooked&, GameObject& elsewhere) {
         c1.onEnable = [&elsewhere](Hooked& self) { self.transform().SetParent(&elsewhere.transform()); };
       },
       true,
       {"P", "P2", "C1", "C2"},
       {"P", "P2", "C1", "C2"}},
      {"OnDisable moves the first child to an active place: it stays on, the second goes off",
       true,
       [](Hooked&, Hooked&, Hooked& c1, Hooked&, GameObject& elsewhere) {
         c1.onDisable = [&elsewhere](Hooked& self) {
           self.onDisable = nullptr;
           self.transform().SetParent(&elsewhere.transform());
         };
       },
       false,
       {"P", "P2", "C1", "C2"},
       {"C1"}},
      {"OnDisable switches its object back on: it ends on, every component enabled",
       true,
       [](Hooked& p, Hooked&, Hooked&, Hooked&, GameObject&) {
         p.onDisable = [](Hooked& self) {
           self.onDisable = nullptr;
           self.gameObject()->SetActive(true);
         };
       },
       false,
       {"P", "P2", "C1", "C2"},
       {"P", "P2", "C1", "C2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = GameObject::Create("P");
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    if (!c.startActive) parent->SetActive(false);
    Hooked* p = Make("P", parent);
    Hooked* p2 = Make("P2", parent);
    Hooked* c1 = MakeChild("C1", parent);
    Hooked* c2 = MakeChild("C2", parent);
    c.arm(*p, *p2, *c1, *c2, *elsewhere);
    parent->SetActive(c.activate);
    std::vector<std::string> awake, enabled;
    for (Hooked* h : {p, p2, c1, c2}) {
      if (CountOf(h->label + ".Awake")) awake.push_back(h->label);
      if (h->isActiveAndEnabled()) {
        enabled.push_back(h->label);
        // Enabled means on an object that is active in the hierarchy.
        EXPECT_TRUE(h->gameObject()->activeInHierarchy()) << h->label;
      }
    }
    EXPECT_EQ(awake, c.awake);
    EXPECT_EQ(enabled, c.enabled);
    World::Get().Shutdown();
    s_Calls.clear();
  }
}

// A component added to an object already marked for destroy takes no part in the frame.
TEST_F(WorldReentrancyTest, AComponentAddedToAnObjectMarkedForDestroyNeverWakes) {
  GameObject* doomed = GameObject::Create("D");
  Destroy(doomed);
  Make("Late", doomed);
  Frame();
  EXPECT_EQ(s_Calls, std::vector<std::string>{});
}

// While the lifecycle is suspended (a scene being read), whatever is added, enabled or switched on
// is woken when it resumes, not forgotten; and the resume comes even when the read throws.
TEST_F(WorldReentrancyTest, WorkDeferredBySuspensionRunsWhenTheLifecycleResumes) {
  World& w = World::Get();
  GameObject* sleeper = GameObject::Create("Sleeper");
  sleeper->SetActive(false);
  Make("Sleeper", sleeper);
  Hooked* toggled = Make("Toggled");
  toggled->SetEnabled(false);
  s_Calls.clear();

  w.SuspendLifecycle();
  Hooked* added = Make("Added");
  sleeper->SetActive(true);
  toggled->SetEnabled(true);
  EXPECT_TRUE(s_Calls.empty());
  w.ResumeLifecycle();
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"Added.Awake", "Added.OnEnable", "Sleeper.Awake", "Sleeper.OnEnable",
                                               "Toggled.OnEnable"}));
  EXPECT_TRUE(added->isActiveAndEnabled());
  Frame();
  EXPECT_TRUE(toggled->IsStarted());
}

// Loading, in Single mode, from the Awake of an object of the scene being loaded.
class OneObjectSource : public SceneSource {
 public:
  std::function<void()> onAwake;
  bool Exists(const std::string&) const override { return true; }
  bool Read(const std::string& path, Scene& into, std::string&) override {
    Hooked::s_NextLabel = path;
    Hooked* h = GameObject::Create(path, &into)->AddComponent<Hooked>();
    if (path == "First") h->onAwake = [this](Hooked&) { onAwake(); };
    return true;
  }
};

TEST_F(WorldReentrancyTest, ASceneUnloadedByItsOwnAwakeIsNotReportedLoaded) {
  OneObjectSource source;
  World& w = World::Get();
  w.SetSceneSource(&source);
  source.onAwake = [&] { w.LoadScene("Second"); };
  std::vector<std::string> loaded;
  w.sceneLoaded.Add([&](Scene* s, LoadSceneMode) { loaded.push_back(s->Name()); });
  LogCapture log;
  EXPECT_EQ(w.LoadScene("First"), nullptr);
  EXPECT_EQ(loaded, std::vector<std::string>{"Second"});
  ASSERT_NE(w.activeScene(), nullptr);
  EXPECT_EQ(w.activeScene()->Name(), "Second");
  EXPECT_TRUE(log.Contains("Scene 'First' was unloaded while it loaded", LogLevel::Error));
  w.SetSceneSource(nullptr);
}

// An abstract component type named by data is refused, not made.
TEST_F(WorldReentrancyTest, AddingAnAbstractComponentTypeIsRefused) {
  LogCapture log;
  GameObject* o = GameObject::Create("O");
  EXPECT_EQ(o->AddComponent(TypeOf<Drawable>()), nullptr);
  EXPECT_TRUE(o->components().empty());
  EXPECT_TRUE(log.Contains("Can't add 'Engine.Drawable' to 'O': the type is abstract", LogLevel::Error));
}

// An asynchronous unload names its scene, not whatever later lives at the same address.
TEST_F(WorldReentrancyTest, AnAsyncUnloadOfASceneGoneMeanwhileLeavesOtherScenesAlone) {
  World& w = World::Get();
  Scene* first = w.CreateScene("First");
  auto op = w.UnloadSceneAsync(first);
  w.UnloadScene(first);
  Scene* second = w.CreateScene("Second");
  w.RunSceneLoads();
  w.RunSceneLoads();
  EXPECT_TRUE(op->isDone);
  ASSERT_EQ(w.sceneCount(), 1u);
  EXPECT_EQ(w.GetSceneAt(0), second);
}

}  // namespace
}  // namespace engine
