// The screen transition played by the shipped transition template on the headless backends: the
// triggers of each style, the open flag and the canvas through one covering and uncovering, the
// sounds and mixer snapshots, and a style change between the two halves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/screen_fade.h"
#include "engine/animation/transition_animator.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/levels/transition_controller.h"
#include "tests/support/global_state.h"

namespace {

using engine::TransitionAnimator;

// Runs one instantiated transition screen against a recording audio backend, with time moving only
// when a test asks for it. SetUp builds the pieces in dependency order and hooks the controller's
// four callbacks to m_Events, so a test calls CloseScreen or OpenScreen, advances with Step or
// Settle, then compares the recorded events, posted sounds, canvas state and triggers. Those two
// calls only set animator triggers on this screen; the callbacks arrive while frames are stepped.
// Both recordings accumulate through a test unless it clears them.
class TransitionControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobalState();
    std::string error;
    ASSERT_TRUE(m_Platform->Open(engine::WindowSettings{}, error)) << error;
    ASSERT_TRUE(engine::AssetDatabase::Get().Init(PF_TEST_DATA_DIR, error)) << error;
    m_Driver = std::make_unique<engine::FrameDriver>(*m_Platform);
    engine::World::Get().CreateScene("Main");
    // Installed before the template is instantiated, so whatever the controller posts from its
    // first moment lands in m_Audio.
    engine::AudioMiddleware::SetInstance(&m_Audio);
    auto* t = engine::AssetDatabase::Get().Find<engine::ObjectTemplate>("TransitionScreen");
    ASSERT_NE(t, nullptr);
    engine::GameObject* o = t->Instantiate();
    ASSERT_NE(o, nullptr);
    m_Controller = o->GetComponent<TransitionController>();
    ASSERT_NE(m_Controller, nullptr);
    ASSERT_NE(m_Controller->animator(), nullptr);
    ASSERT_NE(m_Controller->canvas(), nullptr);
    // Each callback appends its own name, so one vector comparison checks both which callbacks ran
    // and their order, and a duplicate call fails it too.
    m_Controller->onTransitionInStart.Add([this] { m_Events.push_back("InStart"); });
    m_Controller->onTransitionInEnd.Add([this] { m_Events.push_back("InEnd"); });
    m_Controller->onTransitionOutStart.Add([this] { m_Events.push_back("OutStart"); });
    m_Controller->onTransitionOutEnd.Add([this] { m_Events.push_back("OutEnd"); });
  }
  void TearDown() override {
    // The driver was built on a reference to the platform, so it goes first; the platform is a
    // member and outlives this function.
    m_Driver.reset();
    ResetGlobalState();
  }
  void Step() { m_Driver->Step(0.05f); }
  // Steps until the animator has finished what it plays (at most 2 s).
  void Settle() {
    // The i == 0 clause forces one step even when nothing is playing: a trigger set just before is
    // only taken up by a step, and without it the loop could end before the animation began.
    for (int i = 0; i < 40 && (m_Controller->animator()->isPlaying() || i == 0); ++i) Step();
  }
  bool CanvasShown() const { return m_Controller->canvas()->enabled(); }
  // Names come back in the fixed order of the list, whatever order they were set in. Comparing
  // with a one-element vector therefore also proves that the other five are clear.
  std::vector<std::string> SetTriggers() const {
    std::vector<std::string> out;
    for (const char* name : {"DiamondIn", "DiamondOut", "FadeIn", "FadeOut", "FoldIn", "FoldOut"})
      if (m_Controller->animator()->GetTrigger(name)) out.push_back(name);
    return out;
  }

  std::unique_ptr<engine::HeadlessPlatform> m_Platform = engine::CreateHeadlessPlatform();
  std::unique_ptr<engine::FrameDriver> m_Driver;
  engine::RecordingAudioMiddleware m_Audio;
  TransitionController* m_Controller = nullptr;
  std::vector<std::string> m_Events;
};

// No frame is stepped here, so the triggers stay visible instead of being consumed by the
// animator. The None row expects the diamond's triggers.
TEST_F(TransitionControllerTest, EachStyleSetsItsTriggersAndClearsTheOpposite) {
  struct Row {
    ScreenTransitionType type;
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {ScreenTransitionType::Diamond, "DiamondIn", "DiamondOut"},
      {ScreenTransitionType::Fade, "FadeIn", "FadeOut"},
      {ScreenTransitionType::Fold, "FoldIn", "FoldOut"},
      {ScreenTransitionType::None, "DiamondIn", "DiamondOut"},
  };
  TransitionAnimator* a = m_Controller->animator();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    m_Controller->screenTransitionType = r.type;
    // All three opposite triggers are set, not just this style's, to show that each call clears
    // every one. In the Fade row, DiamondOut, FadeOut and FoldOut are set and CloseScreen must
    // leave FadeIn alone; then the three In triggers are set and OpenScreen must leave FadeOut
    // alone.
    for (const char* name : {"DiamondOut", "FadeOut", "FoldOut"}) a->SetTrigger(name);
    m_Controller->CloseScreen();
    EXPECT_EQ(SetTriggers(), std::vector<std::string>{r.in});
    for (const char* name : {"DiamondIn", "FadeIn", "FoldIn"}) a->SetTrigger(name);
    m_Controller->OpenScreen();
    EXPECT_EQ(SetTriggers(), std::vector<std::string>{r.out});
    // Leaves no trigger set, as the first row found it.
    a->ResetTrigger(r.out);
  }
}

TEST_F(TransitionControllerTest, DiamondCoveringAndUncoveringRunTheFourCallbacks) {
  EXPECT_FALSE(m_Controller->isScreenOpen());  // before any animation: a first wait passes at once
  EXPECT_FALSE(CanvasShown());
  m_Controller->CloseScreen();
  Step();
  EXPECT_EQ(m_Events, std::vector<std::string>{"InStart"});
  EXPECT_TRUE(m_Controller->isScreenOpen());  // covering, not covered yet
  EXPECT_TRUE(CanvasShown());
  EXPECT_EQ(m_Audio.postedEvents, (std::vector<std::string>{"UI/Woosh1", "AudioMixer"}));
  EXPECT_EQ(m_Controller->snapshotRequest().snapshot, "TransitionOut");
  EXPECT_FLOAT_EQ(m_Controller->snapshotRequest().time, 1);
  Settle();
  EXPECT_EQ(m_Events, (std::vector<std::string>{"InStart", "InEnd"}));
  // The flag went false, true, false: it drops again only when the covering has ended, which is
  // what a waiting scene change relies on.
  EXPECT_FALSE(m_Controller->isScreenOpen());
  EXPECT_FLOAT_EQ(m_Controller->canvas()->alpha, 1);

  m_Controller->OpenScreen();
  Step();
  EXPECT_EQ(m_Events.back(), "OutStart");
  EXPECT_TRUE(m_Controller->isScreenOpen());
  EXPECT_EQ(m_Controller->snapshotRequest().snapshot, "Default");
  Settle();
  EXPECT_EQ(m_Events, (std::vector<std::string>{"InStart", "InEnd", "OutStart", "OutEnd"}));
  EXPECT_TRUE(m_Controller->isScreenOpen());
  EXPECT_FALSE(CanvasShown());
  EXPECT_FLOAT_EQ(m_Controller->canvas()->alpha, 0);
  // The list was never cleared, so it holds both halves: each posts its swoosh first and the mixer
  // event second.
  EXPECT_EQ(m_Audio.postedEvents, (std::vector<std::string>{"UI/Woosh1", "AudioMixer", "UI/Woosh2", "AudioMixer"}));
}

TEST_F(TransitionControllerTest, FadeAndFoldPlayNoSwooshButMoveTheSnapshot) {
  for (ScreenTransitionType type : {ScreenTransitionType::Fade, ScreenTransitionType::Fold}) {
    // Only the sounds are cleared per style; m_Events keeps growing, hence the two full rounds
    // expected after the loop.
    m_Audio.postedEvents.clear();
    m_Controller->screenTransitionType = type;
    m_Controller->CloseScreen();
    Settle();
    m_Controller->OpenScreen();
    Settle();
    EXPECT_EQ(m_Audio.postedEvents, (std::vector<std::string>{"AudioMixer", "AudioMixer"}));
    EXPECT_EQ(m_Controller->snapshotRequest().snapshot, "Default");
  }
  EXPECT_EQ(m_Events, (std::vector<std::string>{"InStart", "InEnd", "OutStart", "OutEnd", "InStart", "InEnd",
                                                "OutStart", "OutEnd"}));
}

TEST_F(TransitionControllerTest, NoneKeepsTheCanvasHiddenUntilTheScreenIsCovered) {
  m_Controller->screenTransitionType = ScreenTransitionType::None;
  m_Controller->CloseScreen();
  Step();
  // The diamond animation still runs for None, so the callbacks keep their timing; it is just not
  // seen.
  EXPECT_EQ(m_Controller->animator()->currentStateName(), "DiamondIn");
  EXPECT_FALSE(CanvasShown());
  Settle();
  EXPECT_TRUE(CanvasShown());  // shown when the covering ends
  m_Controller->OpenScreen();
  Step();
  EXPECT_TRUE(CanvasShown());  // the uncovering does not show it again, nor hide it yet
  Settle();
  EXPECT_FALSE(CanvasShown());
  EXPECT_TRUE(m_Audio.postedEvents == (std::vector<std::string>{"AudioMixer", "AudioMixer"}));
}

TEST_F(TransitionControllerTest, AStyleChangedWhileCoveredAppliesToTheUncovering) {
  m_Controller->CloseScreen();  // diamond
  Settle();
  // The style is read again when the uncovering is requested, not remembered from the covering.
  m_Controller->screenTransitionType = ScreenTransitionType::Fade;
  // Drops the covering's swoosh and mixer event, so the last check sees the uncovering's sounds
  // alone.
  m_Audio.postedEvents.clear();
  m_Controller->OpenScreen();
  Step();
  EXPECT_EQ(m_Controller->animator()->currentStateName(), "FadeOut");
  Settle();
  EXPECT_EQ(m_Audio.postedEvents, std::vector<std::string>{"AudioMixer"});  // no "UI/Woosh2"
  EXPECT_EQ(m_Events, (std::vector<std::string>{"InStart", "InEnd", "OutStart", "OutEnd"}));
}

// A transition screen without the animation of the chosen style (here: none at all) would never
// call back, and a scene change waiting for the screen to be covered would wait for good. The
// screen is switched at once instead, with the same four callbacks in the same order.
TEST_F(TransitionControllerTest, AStyleWithoutAnAnimationSwitchesTheScreenAtOnce) {
  engine::LogCapture log;
  engine::GameObject* o = engine::GameObject::Create("Bare Transition");
  o->AddComponent<engine::ScreenFade>();
  o->AddComponent<TransitionAnimator>();
  auto* bare = o->AddComponent<TransitionController>();
  ASSERT_NE(bare->animator(), nullptr);
  // Kept apart from m_Events, so the final check can tell the shipped screen's callbacks from the
  // bare one's.
  std::vector<std::string> events;
  bare->onTransitionInStart.Add([&] { events.push_back("InStart"); });
  bare->onTransitionInEnd.Add([&] { events.push_back("InEnd"); });
  bare->onTransitionOutStart.Add([&] { events.push_back("OutStart"); });
  bare->onTransitionOutEnd.Add([&] { events.push_back("OutEnd"); });
  bare->screenTransitionType = ScreenTransitionType::Fold;

  // No step follows either call: the flag, the warning and both callbacks must be in place when
  // the call returns.
  bare->OpenScreen();
  EXPECT_TRUE(bare->isScreenOpen());
  EXPECT_TRUE(log.Contains("The transition screen has no animation for FoldOut: the screen is uncovered at once",
                           engine::LogLevel::Warning));
  bare->CloseScreen();
  EXPECT_FALSE(bare->isScreenOpen()) << "covered: the waiting change goes on";
  EXPECT_TRUE(log.Contains("The transition screen has no animation for FoldIn: the screen is covered at once",
                           engine::LogLevel::Warning));
  EXPECT_EQ(events, (std::vector<std::string>{"OutStart", "OutEnd", "InStart", "InEnd"}));
  EXPECT_FALSE(bare->animator()->GetTrigger("FoldIn")) << "no trigger is left for an animation added later";

  // The shipped screen has every style: nothing is switched at once there.
  for (ScreenTransitionType type : {ScreenTransitionType::Diamond, ScreenTransitionType::Fade,
                                    ScreenTransitionType::Fold, ScreenTransitionType::None}) {
    m_Controller->screenTransitionType = type;
    m_Controller->CloseScreen();
    // Again no step: a switch made at once would have run its callbacks inside these calls, so an
    // empty m_Events shows that every style left the work to the animator.
    m_Controller->OpenScreen();
  }
  EXPECT_TRUE(m_Events.empty());
}

}  // namespace
