// The sprite animator with a fixed time step: transitions (conditions, exit times, triggers used
// once, from any state), clip events in both directions (steps that pass several, loop wraps, the
// end of a clip that stops), playing at a normalised time, the frame on the renderer, the frame
// step through the driver, and malformed controller files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/application.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

// Shared by all receivers, so a test can read the calls without finding the component; SetUp
// empties it for each test.
std::vector<std::string> s_Received;

// Receives clip events by method name, as an actor's animation-event component does.
class ClipEventReceiver : public Component {
  PF_OBJECT(ClipEventReceiver, Component)
 public:
  // The three methods differ in what they take: nothing, the event's `string` or its `int`. In
  // kEvents, Land carries Thud and is recorded as "Land Thud", Count carries 7 and is recorded as
  // "Count 7".
  void Step() { s_Received.push_back("Step"); }
  void Land(std::string sound) { s_Received.push_back("Land " + sound); }
  void Count(int n) { s_Received.push_back("Count " + std::to_string(n)); }
  static void DeclareFields(Fields<ClipEventReceiver>& f) {
    // These names must equal the event names in kEvents. E0 to E3 and Lit have no method here,
    // which the test of an event no one takes relies on.
    f.Method("Step", &ClipEventReceiver::Step)
        .Method("Land", &ClipEventReceiver::Land)
        .Method("Count", &ClipEventReceiver::Count);
  }
};
PF_REGISTER_TYPE(ClipEventReceiver, "Test.ClipEventReceiver", Component)

constexpr const char* kSheet = "AnimatorTest/Cells.sheet";

// Four states of four frames a second of four cells each (a clip takes one second at speed 1),
// so the times the tests step by (eighths) are exact.
const char* kTransitions = R"(
spriteSheet: AnimatorTest/Cells.sheet
parameters:
  - {name: Speed, type: Float}
  - {name: Count, type: Int}
  - {name: Walking, type: Bool}
  - {name: Rest, type: Bool}
  - {name: Wave, type: Trigger}
  - {name: Hurt, type: Trigger}
  - {name: Go, type: Bool}
states:
  - {name: Idle, frames: [c0, c1, c2, c3], frameRate: 4}
  - {name: Fast, frames: [c0], frameRate: 4}
  - {name: Back, frames: [c0], frameRate: 4}
  - {name: Three, frames: [c0], frameRate: 4}
  - {name: NotZero, frames: [c0], frameRate: 4}
  - {name: Both, frames: [c0], frameRate: 4}
  - {name: Walk, frames: [c4, c5, c6, c7], frameRate: 4}
  - {name: Wave, frames: [c0, c1, c2, c3], frameRate: 4, loop: false}
  - {name: Hurt, frames: [c7], frameRate: 4, loop: false}
  - {name: Intro, frames: [c0, c1, c2, c3], frameRate: 4, loop: false}
  - {name: Loop, frames: [c0, c1, c2, c3], frameRate: 4}
  - {name: Done, frames: [c7], frameRate: 4}
transitions:
  - {from: Any, to: Hurt, conditions: [{parameter: Hurt, mode: Trigger}]}
  - {from: Any, to: Idle, conditions: [{parameter: Rest, mode: True}]}
  - {from: Idle, to: Both, conditions: [{parameter: Speed, mode: Greater, threshold: 5}, {parameter: Walking, mode: True}]}
  - {from: Idle, to: Fast, conditions: [{parameter: Speed, mode: Greater, threshold: 0.5}]}
  - {from: Idle, to: Back, conditions: [{parameter: Speed, mode: Less, threshold: -0.5}]}
  - {from: Idle, to: Three, conditions: [{parameter: Count, mode: Equals, threshold: 3}]}
  - {from: Idle, to: NotZero, conditions: [{parameter: Count, mode: NotEqual, threshold: 0}]}
  - {from: Idle, to: Walk, conditions: [{parameter: Walking, mode: True}]}
  - {from: Walk, to: Idle, conditions: [{parameter: Walking, mode: False}]}
  - {from: Idle, to: Wave, conditions: [{parameter: Wave, mode: Trigger}]}
  - {from: Wave, to: Idle, exitTime: 1}
  - {from: Intro, to: Loop, exitTime: 0.75}
  - {from: Loop, to: Done, exitTime: 0.5, conditions: [{parameter: Go, mode: True}]}
)";

// One looping clip with an event at the start of each frame, and one that stops, with events at
// its end and arguments for the receiver.
const char* kEvents = R"(
spriteSheet: AnimatorTest/Cells.sheet
parameters:
  - {name: Direction, type: Float, default: 1}
  - {name: OnAmount, type: Float}
states:
  - name: Run
    frames: [c0, c1, c2, c3]
    frameRate: 4
    speedParameter: Direction
    events:
      - {name: E0, frame: 0}
      - {name: E1, frame: 1}
      - {name: E2, frame: 2}
      - {name: E3, frame: 3}
  - name: Jump
    frames: [c4, c5, c6, c7]
    frameRate: 4
    loop: false
    events:
      - {name: Step, time: 0.5}
      - {name: Land, time: 1, string: Thud}
      - {name: Count, frame: 4, int: 7}
  - name: Fade
    frames: [c0, c1, c2, c3]
    timeParameter: OnAmount
    events:
      - {name: Lit, time: 1}
)";

class SpriteAnimatorTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    s_Received.clear();
    m_OldDataPath = Application::dataPath();
    Application::SetDataPath(Data().string());
    World::Get().CreateScene("Main");
    // Eight cells of 8 x 8 pixels side by side.
    auto sheet = SpriteSheet::FromPixels("Cells", std::vector<uint8_t>(64 * 8 * 4, 255), 64, 8, 8);
    std::string error;
    for (int i = 0; i < 8; ++i)
      ASSERT_TRUE(sheet->AddSprite("c" + std::to_string(i), RectInt(i * 8, 0, 8, 8), {0.5f, 0}, error)) << error;
    // Registering the sheet under the name the controller texts give in `spriteSheet` lets them
    // load with no sheet file in the data folder. The assets take ownership; the fixture keeps a
    // plain pointer for Cell().
    m_Sheet = RenderAssets::Get().AddSpriteSheet(kSheet, std::move(sheet));
  }
  void TearDown() override {
    Application::SetDataPath(m_OldDataPath);
    DataFolderTest::TearDown();
  }

  // The fixture keeps the parsed controller, since the animator is handed a plain pointer that
  // must stay valid while the test runs. A failed parse is recorded with EXPECT, as ASSERT can't
  // be used in a function that returns a value, and null is returned.
  const SpriteAnimatorController* Controller(const char* text) {
    std::string error;
    m_Controllers.push_back(SpriteAnimatorController::Parse(text, "test.animator", error));
    EXPECT_NE(m_Controllers.back(), nullptr) << error;
    return m_Controllers.back().get();
  }
  // An object with a sprite, the animator and an event receiver, the animator recording every
  // clip event in `m_Events` as "<step>:<name>".
  SpriteAnimator* MakeAnimator(const char* text, const char* start = nullptr) {
    const SpriteAnimatorController* c = Controller(text);
    // Each call adds another object and points m_Renderer at the newest one. Objects from earlier
    // calls stay in the scene, but Steps() advances just the animator it is given.
    GameObject* o = GameObject::Create("Hero");
    m_Renderer = o->AddComponent<SpriteRenderer>();
    o->AddComponent<ClipEventReceiver>();
    SpriteAnimator* a = o->AddComponent<SpriteAnimator>();
    a->SetController(c);
    // The step number is read when the event fires, not when the handler is added, so a test can
    // set m_Step back to 0 and number its events afresh.
    a->clipEvent.Add(
        [this](const AnimationClipEvent& e) { m_Events.push_back(std::to_string(m_Step) + ":" + e.name); });
    m_Step = 0;
    if (start) a->Play(start);
    return a;
  }
  // An eighth of a second is an eighth of a four-frame clip at speed 1, or half a frame. The
  // counter goes up before the animator advances, so events of the first step are numbered 1.
  void Steps(SpriteAnimator* a, int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) {
      ++m_Step;
      a->Advance(dt);
    }
  }
  const Sprite* Cell(int i) const { return m_Sheet->Find("c" + std::to_string(i)); }

  std::string m_OldDataPath;
  const SpriteSheet* m_Sheet = nullptr;
  SpriteRenderer* m_Renderer = nullptr;
  // Owns the controllers for the whole test; an animator may still point at one made by an earlier
  // call.
  std::vector<std::unique_ptr<SpriteAnimatorController>> m_Controllers;
  std::vector<std::string> m_Events;
  int m_Step = 0;
};

TEST_F(SpriteAnimatorTest, ConditionsChooseTheFirstTransitionThatHolds) {
  struct Case {
    const char* what;
    std::function<void(SpriteAnimator&)> set;
    const char* state;
  };
  // Several rows satisfy more than one transition, and the order in the file decides. Count 3 also
  // differs from 0, but Three is listed before NotZero; Speed 6 with Walking set fits Both, Fast
  // and Walk, and Both is listed first.
  const Case cases[] = {
      {"nothing set", [](SpriteAnimator&) {}, "Idle"},
      {"greater is strict", [](SpriteAnimator& a) { a.SetFloat("Speed", 0.5f); }, "Idle"},
      {"greater", [](SpriteAnimator& a) { a.SetFloat("Speed", 0.75f); }, "Fast"},
      {"less", [](SpriteAnimator& a) { a.SetFloat("Speed", -0.75f); }, "Back"},
      {"equals comes before not-equal", [](SpriteAnimator& a) { a.SetInteger("Count", 3); }, "Three"},
      {"not equal", [](SpriteAnimator& a) { a.SetInteger("Count", 2); }, "NotZero"},
      {"true", [](SpriteAnimator& a) { a.SetBool("Walking", true); }, "Walk"},
      {"all conditions of one transition",
       [](SpriteAnimator& a) {
         a.SetFloat("Speed", 6);
         a.SetBool("Walking", true);
       },
       "Both"},
      {"one of two conditions is not enough", [](SpriteAnimator& a) { a.SetFloat("Speed", 6); }, "Fast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteAnimator* a = MakeAnimator(kTransitions);
    Steps(a, 1);  // starts in the first state
    ASSERT_EQ(a->currentStateName(), "Idle");
    c.set(*a);
    Steps(a, 1);
    EXPECT_EQ(a->currentStateName(), c.state);
    // Idle has played two eighths by now if it was not left. A taken transition puts its target at
    // 0 and does not advance it in the same step. Wrapping one side in std::string compares the
    // text rather than the pointers.
    EXPECT_DOUBLE_EQ(a->normalizedTime(), c.state == std::string("Idle") ? 0.25 : 0.0);
  }
  SpriteAnimator* a = MakeAnimator(kTransitions, "Walk");
  // Set before the first step, as the parameter starts out false and the transition back to Idle
  // would be taken at once.
  a->SetBool("Walking", true);
  Steps(a, 3);
  EXPECT_EQ(a->currentStateName(), "Walk");
  a->SetBool("Walking", false);  // false
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(SpriteAnimatorTest, ExitTimesWaitForTheStateToPlayThatFar) {
  SpriteAnimator* a = MakeAnimator(kTransitions, "Intro");
  Steps(a, 5);  // 0.625 of a clip that stops
  EXPECT_EQ(a->currentStateName(), "Intro");
  // Reaching the exit time exactly is enough: six eighths are 0.75, and the transition is taken in
  // that very step. Intro has no condition to meet besides.
  Steps(a, 1);  // 0.75
  EXPECT_EQ(a->currentStateName(), "Loop");

  // A loop meets an exit time below 1 on every round: with the condition holding from 1.25 on,
  // the transition waits for 1.5.
  a->Play("Loop");
  Steps(a, 10);
  // The normalised time of a loop keeps counting rounds instead of wrapping, so 1.25 is a quarter
  // into the second round.
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 1.25);
  a->SetBool("Go", true);
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "Loop");
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "Done");

  // A step that jumps over the exit time still takes it.
  a->Play("Loop", 0.375f);
  Steps(a, 1, 0.75f);  // 0.375 -> 1.125, over 0.5
  EXPECT_EQ(a->currentStateName(), "Done");
  // Go is still set from above, so in both of these jumps the exit time alone decides. Starting at
  // 0.875, the first round's 0.5 is already behind.
  a->Play("Loop", 0.875f);
  Steps(a, 1, 0.25f);  // 0.875 -> 1.125: past 1 but not past 1.5
  EXPECT_EQ(a->currentStateName(), "Loop");
}

TEST_F(SpriteAnimatorTest, TriggersAreUsedOnceAndWaitUntilATransitionTakesThem) {
  SpriteAnimator* a = MakeAnimator(kTransitions, "Idle");
  a->SetTrigger("Wave");
  EXPECT_TRUE(a->GetTrigger("Wave"));
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "Wave");
  EXPECT_FALSE(a->GetTrigger("Wave"));
  // Wave was entered at 0, so the eighth step brings it to its exit time of 1 and back to Idle.
  // Had the trigger not been used up, the steps after that would start the wave again.
  Steps(a, 8);  // the wave ends and goes back to idle, which doesn't wave again
  EXPECT_EQ(a->currentStateName(), "Idle");
  Steps(a, 2);
  EXPECT_EQ(a->currentStateName(), "Idle");

  // Set while nothing takes it, it stays set until a transition does.
  a->Play("Walk");
  a->SetBool("Walking", true);
  a->SetTrigger("Wave");
  Steps(a, 3);
  EXPECT_EQ(a->currentStateName(), "Walk");
  EXPECT_TRUE(a->GetTrigger("Wave"));
  a->SetBool("Walking", false);
  // A step takes one transition at most: this one goes from Walk to Idle, and the waiting trigger
  // is taken from Idle in the next.
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "Idle");
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "Wave");
  a->SetTrigger("Wave");
  a->ResetTrigger("Wave");
  EXPECT_FALSE(a->GetTrigger("Wave"));
}

TEST_F(SpriteAnimatorTest, TransitionsFromAnyStateComeFirstAndDoNotRestartTheirOwnState) {
  SpriteAnimator* a = MakeAnimator(kTransitions, "Walk");
  a->SetBool("Walking", true);
  // Walking holds the state for this step; it is then cleared together with setting Hurt, so that
  // two transitions compete in one step.
  Steps(a, 1);
  a->SetTrigger("Hurt");
  a->SetBool("Walking", false);  // the walk's own transition holds too
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "Hurt");
  EXPECT_FALSE(a->GetTrigger("Hurt"));

  a->SetBool("Rest", true);
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "Idle");
  Steps(a, 3);  // still holding, but idle is not started over
  EXPECT_EQ(a->currentStateName(), "Idle");
  // Three eighths since Idle was entered. If the transition from Any restarted its own target, the
  // time would still be 0.
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.375);
}

TEST_F(SpriteAnimatorTest, ATransitionFromAListLeavesEachListedStateButNotItsTarget) {
  SpriteAnimator* a = MakeAnimator(R"(
spriteSheet: AnimatorTest/Cells.sheet
parameters: [{name: Stop, type: Bool}, {name: Again, type: Trigger}]
states:
  - {name: A, frames: [c0, c1], frameRate: 2}
  - {name: B, frames: [c2, c3], frameRate: 2}
  - {name: C, frames: [c4], frameRate: 2}
transitions:
  - {from: [A, B, C], to: B, conditions: [{parameter: Stop, mode: True}]}
  - {from: Any, to: B, toSelf: true, conditions: [{parameter: Again, mode: Trigger}]}
)",
                                   "C");
  a->SetBool("Stop", true);
  Steps(a, 1);
  EXPECT_EQ(a->currentStateName(), "B");
  Steps(a, 2);  // not left for itself
  EXPECT_EQ(a->currentStateName(), "B");
  // B lasts one second, two frames at two a second, so two steps make 0.25. The list names B as
  // both source and target, and without `toSelf` that pair is left out.
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.25);
  a->SetTrigger("Again");  // may restart the state it is in
  Steps(a, 1);
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.0);
  // C, the third state, holds the one transition the list gave it; the one from Any is not counted
  // among a state's own.
  EXPECT_EQ(a->controller()->states()[2].transitions.size(), 1u);
}

TEST_F(SpriteAnimatorTest, ClipEventsFireOnceEachWayRoundALoop) {
  SpriteAnimator* a = MakeAnimator(kEvents, "Run");
  Steps(a, 10);
  // An event at the starting time fires in the first step, and later ones fire in the step that
  // lands on them: E1 sits at 0.25, reached by step 2. The time reaches 1 at step 8, which is E0
  // again.
  EXPECT_EQ(m_Events, (std::vector<std::string>{"1:E0", "2:E1", "4:E2", "6:E3", "8:E0", "10:E1"}));
  EXPECT_EQ(a->currentFrame(), 1);
  EXPECT_EQ(m_Renderer->CurrentSprite(), Cell(1));

  // Backward from the end: each event fires as the time comes down onto it, the start's as the
  // loop wraps below 0.
  m_Events.clear();
  // Run takes its speed from this parameter, so -1 plays it backward without touching the
  // animator's own `speed`.
  a->SetFloat("Direction", -1);
  a->Play("Run", 1);
  m_Step = 0;
  EXPECT_EQ(a->currentFrame(), 3);  // the frame that ends there
  Steps(a, 10);
  EXPECT_EQ(m_Events, (std::vector<std::string>{"2:E3", "4:E2", "6:E1", "8:E0", "10:E3"}));
  // -0.25 is the same place as 0.75 of a round. Moving backward, a time on the border of two
  // frames shows the one that ends there, so this is frame 2, where playing forward would show
  // frame 3.
  EXPECT_DOUBLE_EQ(a->normalizedTime(), -0.25);
  EXPECT_EQ(a->currentFrame(), 2);
}

TEST_F(SpriteAnimatorTest, AStepOverSeveralEventsFiresThemAllInTheOrderPassed) {
  SpriteAnimator* a = MakeAnimator(kEvents, "Run");
  Steps(a, 2, 0.625f);  // 0 -> 0.625 -> 1.25, over the wrap
  // The first step covers E0 at 0, E1 at 0.25 and E2 at 0.5. The second goes on to 1.25 and takes
  // E3 at 0.75, then E0 and E1 of the next round.
  EXPECT_EQ(m_Events, (std::vector<std::string>{"1:E0", "1:E1", "1:E2", "2:E3", "2:E0", "2:E1"}));

  m_Events.clear();
  a->SetFloat("Direction", -1);
  a->Play("Run", 1);
  m_Step = 0;
  Steps(a, 2, 0.625f);  // 1 -> 0.375 -> -0.25
  // From 1 down to 0.375 lie 0.75 and 0.5; from there to -0.25 lie 0.25, 0 and then 0.75 of the
  // round below, which is reached exactly.
  EXPECT_EQ(m_Events, (std::vector<std::string>{"1:E3", "1:E2", "2:E1", "2:E0", "2:E3"}));

  // A stalled frame of many loops fires the last few rounds only, in order.
  m_Events.clear();
  a->SetFloat("Direction", 1);
  a->Play("Run");
  m_Step = 0;
  Steps(a, 1, 1000.0f);
  ASSERT_FALSE(m_Events.empty());
  // Ten rounds of four events and one more is the most a single step may fire, although this step
  // passes a thousand rounds. It ends on a whole round, so E0 has to be the last.
  EXPECT_LE(m_Events.size(), 1u + 4u * 10u);
  EXPECT_EQ(m_Events.back(), "1:E0");
}

TEST_F(SpriteAnimatorTest, StepsOfNoNumberOrOfAgesKeepTheClipOnAFrame) {
  SpriteAnimator* a = MakeAnimator(kEvents, "Run");
  Steps(a, 2);
  // A speed that is not a number must leave the time where it was: once added, it would make every
  // later time not a number too.
  a->SetFloat("Direction", std::nanf(""));
  Steps(a, 1);
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.25);
  a->SetFloat("Direction", -1);
  Steps(a, 1, 3e30f);  // backward over ages: a few rounds of events, then on
  // Two events were recorded by the first steps; the rest of the bound is what one long step may
  // add, 1 + 4 * 10.
  EXPECT_LE(m_Events.size(), 3u + 4u * 10u);
  EXPECT_GE(a->currentFrame(), 0);
  // The time has to be brought back to a small value. Near 3e30 a double can't hold a difference
  // of 0.125, and the clip would stand still from then on.
  EXPECT_LE(std::abs(a->normalizedTime()), 1e6);
  a->SetFloat("Direction", 1);
  Steps(a, 1, std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isfinite(a->normalizedTime()));
  // Compared with a time read after the infinite step, since the test asks that the clip moves on
  // by an eighth, not where that step left it.
  const double before = a->normalizedTime();
  Steps(a, 1);
  EXPECT_DOUBLE_EQ(a->normalizedTime(), before + 0.125);  // and it still plays
}

TEST_F(SpriteAnimatorTest, AClipThatStopsFiresItsEndOnceAndCallsReceiversWithArguments) {
  SpriteAnimator* a = MakeAnimator(kEvents, "Jump");
  LogCapture log;
  Steps(a, 8);
  // Land is placed by time 1 and Count by frame 4, which in a clip of four frames is the same
  // moment: its end. They fire in the order the file lists them, and reach both the handler and
  // the receiver.
  EXPECT_EQ(m_Events, (std::vector<std::string>{"4:Step", "8:Land", "8:Count"}));
  EXPECT_EQ(s_Received, (std::vector<std::string>{"Step", "Land Thud", "Count 7"}));
  // The clip already stands at 1, so more steps must not pass its end again.
  Steps(a, 4);
  EXPECT_EQ(m_Events.size(), 3u);
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 1.0);
  EXPECT_EQ(a->currentFrame(), 3);  // held on its last frame

  // Backward it starts at its end, which fires the events there.
  m_Events.clear();
  s_Received.clear();
  // Jump has no `speedParameter`, so the animator's own speed turns it round. Starting at 1, the
  // two events there fire in the first step, and Step at 0.5 in the fourth.
  a->speed = -1;
  a->Play("Jump", 1);
  m_Step = 0;
  Steps(a, 6);
  EXPECT_EQ(m_Events, (std::vector<std::string>{"1:Land", "1:Count", "4:Step"}));
  EXPECT_FALSE(log.Contains("no component takes"));
}

TEST_F(SpriteAnimatorTest, AHandlerThatPlaysAnotherStateEndsTheEventsOfTheOldOne) {
  SpriteAnimator* a = MakeAnimator(kEvents, "Run");
  // The step runs from 0 to 0.625 and E2 at 0.5 lies inside it. Once the handler has changed the
  // state, E2 must not fire, and the rest of the step is not spent on Jump, which stays at 0.
  a->clipEvent.Add([a](const AnimationClipEvent& e) {
    if (e.name == "E1") a->Play("Jump");
  });
  Steps(a, 1, 0.625f);  // would pass E1 and E2
  EXPECT_EQ(m_Events, (std::vector<std::string>{"1:E0", "1:E1"}));
  EXPECT_EQ(a->currentStateName(), "Jump");
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.0);
  EXPECT_EQ(m_Renderer->CurrentSprite(), Cell(4));
  Steps(a, 4);
  // Jump begins at 0 after step 1, so four more eighths bring it to its event at 0.5 in step 5.
  EXPECT_EQ(m_Events, (std::vector<std::string>{"1:E0", "1:E1", "5:Step"}));
}

TEST_F(SpriteAnimatorTest, AnEventNoOneTakesIsReportedOnce) {
  SpriteAnimator* a = MakeAnimator(kEvents, "Run");
  // Takes away the recording handler of MakeAnimator, leaving the receiver, which has no method
  // called E1.
  a->clipEvent.Clear();
  LogCapture log;
  // Two and a half rounds, passing E1 at 0.25, 1.25 and 2.25. The warning is counted by its full
  // text, so three chances must give one message.
  Steps(a, 20);
  const std::string message = "'Hero': animator 'test.animator', state 'Run': no component takes the clip event 'E1'";
  EXPECT_TRUE(log.Contains(message, LogLevel::Warning));
  size_t times = 0;
  for (const std::string& m : log.Messages())
    if (m == message) ++times;
  EXPECT_EQ(times, 1u);
}

TEST_F(SpriteAnimatorTest, PlayShowsTheFrameAtThatTimeAndFiresItsEventsAtTheNextStep) {
  SpriteAnimator* a = MakeAnimator(kEvents);
  EXPECT_EQ(a->currentStateName(), "Run");  // the first state, at its start
  EXPECT_EQ(m_Renderer->CurrentSprite(), Cell(0));
  a->Play("Run", 0.5f);
  EXPECT_EQ(a->currentStateName(), "Run");
  EXPECT_TRUE(a->IsInState("Run"));
  EXPECT_EQ(a->currentFrame(), 2);
  EXPECT_EQ(a->currentSprite(), Cell(2));
  EXPECT_EQ(m_Renderer->CurrentSprite(), Cell(2));
  // Play puts the frame on the renderer at once but fires nothing. E2, which sits exactly at the
  // time played from, fires in the first step after it.
  EXPECT_TRUE(m_Events.empty());
  Steps(a, 2);
  EXPECT_EQ(m_Events, (std::vector<std::string>{"1:E2", "2:E3"}));

  a->Play(SpriteAnimator::StringToHash("Jump"), 2.5f);  // clamped: it doesn't loop
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 1.0);
  EXPECT_EQ(m_Renderer->CurrentSprite(), Cell(7));
  a->Play("Run", 1.5f);  // a loop's second round
  // 1.5 keeps its whole round, as Run loops: half of four frames is frame 2. The same kind of
  // value on Jump was held to 1.
  EXPECT_EQ(a->currentFrame(), 2);

  LogCapture log;
  a->Play("Swim");
  EXPECT_TRUE(log.Contains("'Hero': animator 'test.animator' has no state 'Swim'", LogLevel::Warning));
  // A name that is not a state warns and leaves the current state playing.
  EXPECT_EQ(a->currentStateName(), "Run");
}

TEST_F(SpriteAnimatorTest, ATimeParameterSetsTheFrame) {
  SpriteAnimator* a = MakeAnimator(kEvents, "Fade");
  // The parameter gives the place in the clip, whatever the step's length: 0.6 of four frames is
  // 2.4, so frame 2. The value 3 is held to 1, which shows the last frame and reaches Lit.
  a->SetFloat("OnAmount", 0.6f);
  Steps(a, 1);
  EXPECT_EQ(a->currentFrame(), 2);
  a->SetFloat("OnAmount", 3);  // held to the clip
  Steps(a, 1);
  EXPECT_EQ(m_Events, (std::vector<std::string>{"2:Lit"}));
  EXPECT_EQ(a->currentFrame(), 3);
}

TEST_F(SpriteAnimatorTest, UnknownParametersAndWrongTypesAreReportedOnceAndIgnored) {
  SpriteAnimator* a = MakeAnimator(kTransitions);
  LogCapture log;
  a->SetFloat("Jump", 1);
  a->SetFloat("Jump", 2);
  a->SetBool("Speed", true);
  EXPECT_EQ(a->GetFloat("Jump"), 0.0f);
  // The SetBool above met a Float, so it changed nothing and the value is still its default of 0.
  EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
  // The whole list is compared, so a second report for Jump, from the repeated SetFloat or from
  // GetFloat, would fail here.
  EXPECT_EQ(
      log.Messages(LogLevel::Warning),
      (std::vector<std::string>{"'Hero': animator 'test.animator' has no parameter 'Jump'",
                                "'Hero': animator 'test.animator': parameter 'Speed' is of type Float, not Bool"}));
  EXPECT_TRUE(a->HasParameter(SpriteAnimator::StringToHash("Wave")));
}

TEST_F(SpriteAnimatorTest, TheFrameStepUsesTheGameClockAndStopsWhenDisabled) {
  std::unique_ptr<HeadlessPlatform> platform = CreateHeadlessPlatform();
  std::string error;
  ASSERT_TRUE(platform->Open(WindowSettings{}, error)) << error;
  FrameDriver driver(*platform);
  SpriteAnimator* a = MakeAnimator(kEvents, "Run");
  a->speed = 2;
  // The driver advances the animator here in place of Steps(): 0.125 s at speed 2 is 0.25 of the
  // one-second clip.
  driver.Step(0.125f);
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.25);
  a->SetEnabled(false);
  driver.Step(0.125f);
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.25);
  a->SetEnabled(true);
  // With the game clock stopped the clip stands still while the animator is enabled; once it uses
  // unscaled time, the same step moves it another 0.25.
  Time::SetTimeScale(0);
  driver.Step(0.125f);
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.25);
  a->useUnscaledTime = true;
  driver.Step(0.125f);
  EXPECT_DOUBLE_EQ(a->normalizedTime(), 0.5);
  driver.Shutdown();
}

TEST_F(SpriteAnimatorTest, MalformedControllersAreRefusedNamingTheFile) {
  const std::string head = "spriteSheet: AnimatorTest/Cells.sheet\n";
  const std::string idle = "states:\n  - {name: Idle, frames: [c0]}\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // Each row spoils one thing and leaves the rest valid, so its message can't come from another
  // fault. For the event outside the clip, frame 1 would still be allowed in a clip of one frame,
  // as it stands for the end; frame 2 is not.
  const Case cases[] = {
      {"bad yaml", "states: [", "Animator 'Bad/bad yaml.animator' not loaded: {file}: bad YAML at line"},
      {"not a map", "- 1\n", "not loaded: the file must be a map"},
      {"unknown key", head + idle + "layers: 2\n", "not loaded: the file has an unknown key 'layers' (line 4)"},
      {"no sheet", idle, "not loaded: 'spriteSheet' must be a name"},
      {"sheet missing", "spriteSheet: AnimatorTest/None.sheet\n" + idle,
       "not loaded: sprite sheet 'AnimatorTest/None.sheet' could not be loaded"},
      {"no states", head, "not loaded: 'states' must be a list of at least one state"},
      {"frame missing", head + "states:\n  - {name: Idle, frames: [c0, c9]}\n",
       "not loaded: state 'Idle': frame 'c9' is not in sprite sheet 'AnimatorTest/Cells.sheet' (line 3)"},
      {"no frames", head + "states:\n  - {name: Idle, frames: []}\n",
       "not loaded: state 'Idle' needs 'frames': a list of at least one sprite"},
      {"frame rate", head + "states:\n  - {name: Idle, frames: [c0], frameRate: 0}\n",
       "not loaded: state 'Idle': 'frameRate' must be above 0"},
      {"speed not a number", head + "states:\n  - {name: Idle, frames: [c0], speed: fast}\n",
       "not loaded: state 'Idle''s 'speed' must be a number"},
      {"state twice", head + "states:\n  - {name: Idle, frames: [c0]}\n  - {name: Idle, frames: [c1]}\n",
       "not loaded: state 'Idle' is declared twice"},
      {"state named Any", head + "states:\n  - {name: Any, frames: [c0]}\n",
       "not loaded: 'Any' is the name of every state in a transition's 'from'"},
      {"parameter twice", head + "parameters: [{name: A, type: Bool}, {name: A, type: Int}]\n" + idle,
       "not loaded: parameter 'A' is declared twice"},
      {"parameter type", head + "parameters: [{name: A, type: Boolean}]\n" + idle,
       "not loaded: parameter 'A''s 'type' is 'Boolean', not one of Float, Int, Bool, Trigger"},
      {"event outside", head + "states:\n  - {name: Idle, frames: [c0], events: [{name: E, frame: 2}]}\n",
       "not loaded: state 'Idle', event 'E': frame 2 is outside the clip's 0..1"},
      {"event time and frame",
       head + "states:\n  - {name: Idle, frames: [c0], events: [{name: E, frame: 0, time: 0}]}\n",
       "not loaded: state 'Idle', event 'E' needs either a 'frame' or a 'time'"},
      {"unknown state", head + idle + "transitions: [{from: Idle, to: Walk, exitTime: 1}]\n",
       "not loaded: a transition's 'to' names 'Walk', which is not a state"},
      {"unknown parameter",
       head + idle + "transitions: [{from: Any, to: Idle, conditions: [{parameter: X, mode: True}]}]\n",
       "not loaded: the transition from 'Any' to 'Idle': a condition's 'parameter' names 'X', which is not a "
       "parameter"},
      {"mode of another type",
       head + "parameters: [{name: A, type: Bool}]\n" + idle +
           "transitions: [{from: Any, to: Idle, conditions: [{parameter: A, mode: Greater, threshold: 1}]}]\n",
       "not loaded: the transition from 'Any' to 'Idle': the condition on 'A': mode 'Greater' does not apply to a "
       "Bool"},
      {"no threshold",
       head + "parameters: [{name: A, type: Int}]\n" + idle +
           "transitions: [{from: Any, to: Idle, conditions: [{parameter: A, mode: Equals}]}]\n",
       "not loaded: the transition from 'Any' to 'Idle': the condition on 'A' needs a 'threshold'"},
      {"taken at once", head + idle + "transitions: [{from: Idle, to: Idle}]\n",
       "not loaded: the transition from 'Idle' to 'Idle' has neither conditions nor an exit time"},
      {"unknown default", head + idle + "defaultState: Walk\n",
       "not loaded: 'defaultState' names 'Walk', which is not a state"},
      {"key twice", head + idle + "states: []\n", "the key 'states' is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's name becomes the file's name, so it has to be unique: a failed load is remembered,
    // and a second row with the same path would get the first row's result and no message of its
    // own.
    const std::string rel = std::string("Bad/") + c.what + ".animator";
    Write(rel, c.text);
    LogCapture log;
    EXPECT_EQ(SpriteAnimatorController::Find(rel), nullptr);
    EXPECT_EQ(SpriteAnimatorController::Find(rel), nullptr);  // said once
    const std::vector<std::string> errors = log.Messages(LogLevel::Error);
    const std::string expected = Expected(c.error, rel);
    size_t matching = 0;
    // The expected text is mostly the tail of the message, so the file's name is looked for
    // separately. Exactly one match shows that the second Find stayed silent.
    for (const std::string& e : errors)
      if (e.find(expected) != std::string::npos && e.find("Animator '" + rel + "'") != std::string::npos) ++matching;
    EXPECT_EQ(matching, 1u) << (errors.empty() ? "(no error)" : errors.back());
  }
}

TEST_F(SpriteAnimatorTest, AnAnimatorWhoseControllerIsMissingStaysStill) {
  // Its frame is c3 rather than the first cell, so the sprite check at the end can't pass on a
  // frame that is merely the sheet's first.
  Write("Anim/Good.animator", "spriteSheet: AnimatorTest/Cells.sheet\nstates:\n  - {name: Idle, frames: [c3]}\n");
  GameObject* o = GameObject::Create("Door");
  auto* renderer = o->AddComponent<SpriteRenderer>();
  auto* a = o->AddComponent<SpriteAnimator>();
  LogCapture log;
  a->SetControllerPath("Anim/Missing.animator");
  // With no controller, stepping, setting a parameter and playing a state must all do nothing; the
  // state index stays at -1.
  a->Advance(0.1f);
  a->SetBool("Open", true);
  a->Play("Idle");
  EXPECT_FALSE(a->hasController());
  EXPECT_EQ(a->currentStateIndex(), -1);
  EXPECT_TRUE(log.Contains(
      "Animator 'Anim/Missing.animator' not loaded: " + File("Anim/Missing.animator") + ": can't open the file",
      LogLevel::Error));
  EXPECT_TRUE(log.Contains("'Door': its animator stays still: controller 'Anim/Missing.animator' could not be loaded",
                           LogLevel::Warning));

  // The same component starts playing once it gets a path that loads, so the earlier failure does
  // not stick to the animator.
  a->SetControllerPath("Anim/Good.animator");
  a->Advance(0.1f);
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_EQ(renderer->CurrentSprite(), Cell(3));
  // Find hands out the controller the animator already uses, not a second one read from the same
  // file.
  EXPECT_EQ(SpriteAnimatorController::Find("Anim/Good.animator"), a->controller());
}

}  // namespace
}  // namespace engine
