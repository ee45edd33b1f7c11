// The order of one frame on the headless backends: clock, starts, frame steps, routines, posted
// work, late steps, pre-render, deferred destroys; a routine that destroys its owner; a clean shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/main_thread_context.h"
#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/base/time.h"
#include "engine/runtime/application.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"

namespace engine {
namespace {

std::vector<std::string> s_Log;

class Stepper : public Component {
  PF_OBJECT(Stepper, Component)
 protected:
  void Start() override { s_Log.push_back("Start"); }
  void Update() override {
    s_Log.push_back("Update");
    MainThreadContext::Get().Post([] { s_Log.push_back("Posted"); });
  }
  void LateUpdate() override { s_Log.push_back("LateUpdate"); }
  void OnPreRender() override { s_Log.push_back("OnPreRender"); }
  void OnDestroy() override { s_Log.push_back("OnDestroy"); }
};
PF_REGISTER_TYPE(Stepper, "Test.Stepper", Component)

Routine Ticker() {
  for (;;) {
    s_Log.push_back("Routine");
    co_await NextFrame{};
  }
}

class Holder : public Component {
  PF_OBJECT(Holder, Component)
 public:
  int steps = 0;
};
PF_REGISTER_TYPE(Holder, "Test.Holder", Component)

Routine DestroyOwnerThenCount(Holder* self) {
  co_await NextFrame{};
  DestroyImmediate(self->gameObject());
  ++self->steps;  // the owner's memory lasts until the frame step that destroyed it returns
}

class FrameDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_Log.clear();
    Time::Reset();
    std::string error;
    ASSERT_TRUE(m_Platform->Open(WindowSettings{}, error)) << error;
  }
  void TearDown() override { Time::Reset(); }
  std::unique_ptr<HeadlessPlatform> m_Platform = CreateHeadlessPlatform();
};

TEST_F(FrameDriverTest, StepRunsTheFramePhasesInOrder) {
  FrameDriver driver(*m_Platform);
  GameObject* o = GameObject::Create("O");
  o->AddComponent<Stepper>();
  driver.routines().Start(Ticker(), o);
  s_Log.clear();  // the routine's first step ran inside Start
  driver.Step(0.02f);
  EXPECT_EQ(s_Log, (std::vector<std::string>{"Start", "Update", "Routine", "Posted", "LateUpdate", "OnPreRender"}));
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
  EXPECT_EQ(Time::frameCount(), 1u);

  s_Log.clear();
  Destroy(o);
  driver.Step(0.02f);
  // The object is marked before the frame begins: it takes no part, then goes at the end; its
  // routine ends with it.
  EXPECT_EQ(s_Log, (std::vector<std::string>{"Routine", "OnDestroy"}));
  s_Log.clear();
  driver.Step(0.02f);
  EXPECT_TRUE(s_Log.empty());
  EXPECT_EQ(driver.routines().Count(), 0u);
}

TEST_F(FrameDriverTest, RunStopsAtFrameCountOrQuitAndShutdownDestroysEverything) {
  FrameDriver driver(*m_Platform);
  GameObject* keeper = GameObject::Create("Keeper");
  keeper->AddComponent<Stepper>();
  DontDestroyOnLoad(keeper);
  RunOptions options;
  options.maxFrames = 5;
  options.fixedDt = 0.1f;
  EXPECT_EQ(driver.Run(options), 0);
  EXPECT_EQ(driver.framesRun(), 5u);
  EXPECT_NEAR(Time::time(), 0.5, 1e-6);

  Application::Quit();
  options.maxFrames = 100;
  EXPECT_EQ(driver.Run(options), 0);
  EXPECT_EQ(driver.framesRun(), 5u);  // quit was already requested: no further frame

  s_Log.clear();
  driver.Shutdown();
  EXPECT_EQ(s_Log, std::vector<std::string>{"OnDestroy"});
  EXPECT_FALSE(Application::isPlaying());
  driver.Shutdown();  // twice is harmless
}

TEST_F(FrameDriverTest, TimeScaleZeroStopsScaledTimeOnly) {
  FrameDriver driver(*m_Platform);
  Time::SetTimeScale(0);
  driver.Step(0.5f);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  EXPECT_EQ(Time::time(), 0.0);
  EXPECT_NEAR(Time::unscaledTime(), 0.5, 1e-9);
}

TEST_F(FrameDriverTest, ARoutineThatDestroysItsOwnerFinishesItsStep) {
  FrameDriver driver(*m_Platform);
  Holder* holder = GameObject::Create("Holder")->AddComponent<Holder>();
  Ref<Holder> ref(holder);
  driver.routines().Start(DestroyOwnerThenCount(holder), holder);
  driver.Step(0.02f);
  EXPECT_FALSE(ref);
  driver.Step(0.02f);
  EXPECT_EQ(driver.routines().Count(), 0u);
}

}  // namespace
}  // namespace engine
