// Lifecycle order across objects, objects made and destroyed during a frame, deferred destroy,
// Refs reading null, and a throwing component ending only its own step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/engine/scene/frame_steps.h"

namespace engine {
namespace {

// Probes append "label.Step" to this list from each lifecycle step, and the tests compare the
// whole list, so a missing, extra or misplaced step fails alike. Components are made through
// MakeProbe, and frames are run by StepWorldFrame: pending starts, updates, late updates, then
// deferred destroys. The list is shared by all tests here; SetUp empties it, and tests clear it
// again after their preparation so that only the steps in question remain.
std::vector<std::string> s_Calls;

// Logs each step before doing anything else in it, so a step that throws or runs a hook still
// shows in the list at its proper place.
class Probe : public Component {
  PF_OBJECT(Probe, Component)
 public:
  static inline std::string s_NextLabel = "?";  // Awake runs inside AddComponent, so the label comes first
  std::string label = s_NextLabel;
  std::function<void(Probe&)> onUpdate;
  bool throwInUpdate = false;
  bool throwNumberInLateUpdate = false;

 protected:
  void Awake() override { s_Calls.push_back(label + ".Awake"); }
  void OnEnable() override { s_Calls.push_back(label + ".OnEnable"); }
  void Start() override { s_Calls.push_back(label + ".Start"); }
  void Update() override {
    s_Calls.push_back(label + ".Update");
    if (onUpdate) onUpdate(*this);
    if (throwInUpdate) throw std::runtime_error("boom");
  }
  void LateUpdate() override {
    s_Calls.push_back(label + ".LateUpdate");
    if (throwNumberInLateUpdate) throw 7;  // not a standard exception
  }
  void OnDisable() override { s_Calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { s_Calls.push_back(label + ".OnDestroy"); }
};
PF_DEFINE_TYPE(Probe, "Test.Probe", Component)

Probe* MakeProbe(const std::string& label, GameObject* on = nullptr) {
  Probe::s_NextLabel = label;
  return (on ? on : GameObject::Create(label))->AddComponent<Probe>();
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { s_Calls.clear(); }
  // Shutdown logs the OnDisable and OnDestroy of whatever is left, which the next SetUp clears.
  void TearDown() override { World::Get().Shutdown(); }
  void Frame() { StepWorldFrame(); }
};

TEST_F(LifecycleTest, OrderAcrossObjectsOverFrames) {
  MakeProbe("A");
  MakeProbe("B");
  // Awake and OnEnable run inside AddComponent, so A's pair is complete before B exists.
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  s_Calls.clear();
  Frame();
  EXPECT_EQ(s_Calls,
            (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  s_Calls.clear();
  Frame();
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsNextFrame) {
  Probe* a = MakeProbe("A");
  Frame();
  s_Calls.clear();
  a->onUpdate = [](Probe& self) {
    MakeProbe("C");
    self.onUpdate = nullptr;
  };
  Frame();
  // C wakes at once, but this frame's starts have already run, so it gets neither Start nor Update
  // nor LateUpdate until the next frame.
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.Update", "C.Awake", "C.OnEnable", "A.LateUpdate"}));
  s_Calls.clear();
  Frame();
  // Pending starts come before all updates, so C.Start precedes even the older A's Update.
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"C.Start", "A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRefsReadNull) {
  Probe* a = MakeProbe("A");
  Probe* b = MakeProbe("B");
  Ref<Probe> refB(b);
  Ref<GameObject> objB(b->gameObject());
  Frame();
  s_Calls.clear();
  // A updates before B, so B is marked while its own Update is still to come in this frame.
  a->onUpdate = [&](Probe&) { Destroy(b->gameObject()); };
  Frame();
  // B is skipped from the moment it is marked, and goes at the end of the frame.
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.Update", "A.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
  // The plain pointer b dangles by now; only the Refs can still be asked.
  EXPECT_FALSE(refB);
  EXPECT_FALSE(objB);
}

TEST_F(LifecycleTest, DestroyingParentDisablesWholeTreeBeforeAnyDestroy) {
  Probe* parent = MakeProbe("P");
  GameObject* childObject = GameObject::Create("C", &parent->gameObject()->transform());
  MakeProbe("C", childObject);
  Frame();
  s_Calls.clear();
  Destroy(parent->gameObject());
  // Only the destroy step is run, so no update calls mix into the list.
  World::Get().RunDeferredDestroys();
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
}

// A standard exception and a thrown value that is none alike end only the step that threw.
TEST_F(LifecycleTest, ThrowingComponentEndsOnlyItsOwnStep) {
  struct Case {
    // A pointer to member lets each case choose which of the probe's throw flags to set.
    bool Probe::*thrower;
    const char* message;
  };
  const Case cases[] = {
      {&Probe::throwInUpdate, "Unhandled error in Test.Probe.Update on 'A': boom"},
      {&Probe::throwNumberInLateUpdate, "Unhandled error in Test.Probe.LateUpdate on 'A': unknown error"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Probe* a = MakeProbe("A");
    MakeProbe("B");
    a->*c.thrower = true;
    // This first frame uses up the Start calls; the probe already throws in it, so the next one
    // also shows that a throw doesn't stop later frames.
    Frame();
    s_Calls.clear();
    Frame();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"})) << c.message;
    EXPECT_TRUE(log.Contains(c.message, LogLevel::Error));
    // Ends this case's A and B, so that they don't step along with the next case's; the clear then
    // drops the calls Shutdown logged.
    World::Get().Shutdown();
    s_Calls.clear();
  }
}

TEST_F(LifecycleTest, DeactivationAndDisableRunTheirSteps) {
  Probe* a = MakeProbe("A");
  Frame();
  s_Calls.clear();
  a->SetEnabled(false);
  Frame();
  a->SetEnabled(true);
  a->gameObject()->SetActive(false);
  Frame();
  // The steps run inside SetEnabled and SetActive themselves. Neither frame adds a call, as the
  // probe is disabled in the first and its object inactive in the second.
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.OnDisable", "A.OnEnable", "A.OnDisable"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenActivatedAndStartsOnce) {
  GameObject* go = GameObject::Create("X");
  go->SetActive(false);
  MakeProbe("X", go);
  // On an inactive object even Awake waits, though the component has been added.
  EXPECT_TRUE(s_Calls.empty());
  go->SetActive(true);
  Frame();
  go->SetActive(false);
  go->SetActive(true);
  Frame();
  // The second activation repeats OnEnable but neither Awake nor Start, which run once in a
  // component's life.
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"X.Awake", "X.OnEnable", "X.Start", "X.Update", "X.LateUpdate",
                                               "X.OnDisable", "X.OnEnable", "X.Update", "X.LateUpdate"}));
}

TEST_F(LifecycleTest, ShutdownDestroysPersistentObjectsToo) {
  Probe* a = MakeProbe("A");
  DontDestroyOnLoad(a->gameObject());
  // DontDestroyOnLoad has moved the object into the persistent scene, which Shutdown must empty as
  // well.
  EXPECT_TRUE(a->gameObject()->scene()->IsPersistent());
  s_Calls.clear();
  World::Get().Shutdown();
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
}

}  // namespace
}  // namespace engine
