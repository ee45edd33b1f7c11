// The paper events on a square sheet: a target's progress (plain, weighted, a handle that starts on
// its goal, the other handles' folds with blocked ones left out), completion only once no handle is
// held, marks firing as the progress passes them, a join's closeness and place, and descriptions
// that name what the sheet does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/serialize/reflect.h"
#include "paper_event_test_support.h"

using engine::Vector2;
using PaperEventTimeline::PaperEvent;

namespace {

// Counts its firings; holds its event back while `m_Blocks` is set.
class CountingMark : public PaperEventMark {
  PF_OBJECT(CountingMark, PaperEventMark)

 public:
  static inline int s_Fired = 0;
  bool m_Blocks = false;
  void OnEmmit() override { ++s_Fired; }
  bool Completed() override { return !m_Blocks; }
  static void DeclareFields(engine::Fields<CountingMark>& f) { f.Add("m_Blocks", &CountingMark::m_Blocks); }
};
PF_REGISTER_TYPE(CountingMark, "Test.CountingMark", PaperEventMark)

constexpr float kTolerance = 1e-4f;

class PaperEventProgressTest : public PaperEventTest {
 protected:
  // Tells the event its sheet, starts and activates it as its director would.
  PaperEvent* Activate(const std::string& name, PaperSheetUI* ui) {
    PaperEvent* event = Asset(name);
    if (!event) return nullptr;
    event->AwakeManaged(ui->paperSheet());
    event->EnableManaged();
    event->StartManaged();
    event->SetActive(true);
    event->Activated();
    return event;
  }
  // A corner moved straight into the paper by `cells` on each axis (point 1 is the top-left).
  static Vector2 Inward(int corner, float cells) {
    static const Vector2 kIn[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    return kIn[corner] * cells;
  }
};

TEST_F(PaperEventProgressTest, ATargetMeasuresItsHandlesAgainstTheirGoals) {
  struct Case {
    const char* name;
    const char* fields;  // after the two descriptions (corners 1 and 3)
    Vector2 corner1, corner3;  // where the two described corners are drawn
    float progress;
  };
  // Corner 1's goal is 1 cell from its start, corner 3's 3 cells.
  const char* kGoals = "m_TargetOffsets: [[1, -1], [-3, 3]]\nm_StartOffsets: [[0, 0], [0, 0]]\n";
  const Case cases[] = {
      {"one of two on its goal", "m_IgnoreOtherHandles: true\n", Inward(1, 1), {}, 0.5f},
      {"weighted: the near one there, the far one at its start",
       "m_IgnoreOtherHandles: true\nm_WeightedProgress: true\n",
       Inward(1, 1),
       {},
       0.25f},
      {"weighted: the far one there, the near one at its start",
       "m_IgnoreOtherHandles: true\nm_WeightedProgress: true\n",
       {},
       Inward(3, 3),
       0.75f},
      {"both there", "m_IgnoreOtherHandles: true\n", Inward(1, 1), Inward(3, 3), 1},
      // A handle taken past its goal further than it had to go is not clamped.
      {"one far past its goal", "m_IgnoreOtherHandles: true\n", Inward(1, 4), Inward(3, 3), -0.5f},
  };
  for (const Case& c : cases)
    WriteAsset(c.name,
               std::string("type: Project.PaperEventTimeline.PaperEventTarget\nm_OverrideStartOffsets: false\n"
                           "m_PaperHandleDesc: [{handleType: 0, pointIndex: 1}, {handleType: 0, pointIndex: 3}]\n") +
                   kGoals + c.fields);
  Begin();
  PaperSheetUI* ui = Square();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaperEvent* event = Activate(c.name, ui);
    ASSERT_TRUE(event);
    ASSERT_TRUE(event->playable());
    Draw(ui->GetHandleCorner(1), c.corner1);
    Draw(ui->GetHandleCorner(3), c.corner3);
    EXPECT_NEAR(event->completionProgress(), c.progress, kTolerance);
    EXPECT_EQ(event->Completed(), std::abs(c.progress - 1) <= 0.001f);
    event->SetActive(false);
    event->Deactivated();
    Draw(ui->GetHandleCorner(1), {});
    Draw(ui->GetHandleCorner(3), {});
  }
}

TEST_F(PaperEventProgressTest, OtherFoldedHandlesLowerATargetUnlessIgnoredOrBlocked) {
  // Corner 1 is on its goal; corner 3 is folded half its fold distance. Both corner folds touch
  // every edge of the square, so the edges are blocked and only corners 0, 2 and 3 count.
  for (bool ignore : {false, true})
    WriteAsset(ignore ? "Ignoring" : "Counting",
               engine::Format("type: Project.PaperEventTimeline.PaperEventTarget\nm_OverrideStartOffsets: false\n"
                              "m_PaperHandleDesc: [{{handleType: 0, pointIndex: 1}}]\nm_TargetOffsets: [[2, -2]]\n"
                              "m_IgnoreOtherHandles: {0}\n",
                              ignore));
  Begin();
  PaperSheetUI* ui = Square();
  PaperHandle* other = ui->GetHandleCorner(3);
  const float half = other->GetDefaultHandleDistance() / 2 / std::sqrt(2.0f);
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignoring" : "counting");
    PaperEvent* event = Activate(ignore ? "Ignoring" : "Counting", ui);
    ASSERT_TRUE(event);
    Draw(other, Inward(3, half));
    Draw(ui->GetHandleCorner(1), Inward(1, 2));
    for (int i = 0; i < ui->edgeCount(); ++i) EXPECT_TRUE(ui->GetHandleEdgeByIndex(i)->isPointVisualBlocked()) << i;
    EXPECT_NEAR(event->completionProgress(), ignore ? 1 : 1 - 0.5f / 3, kTolerance);
    event->SetActive(false);
    event->Deactivated();
    Draw(other, {});
    Draw(ui->GetHandleCorner(1), {});
  }
}

TEST_F(PaperEventProgressTest, AHandleThatStartsOnItsGoalMeasuresItsWayBackOverItsFoldDistance) {
  // Its start is its goal: the distance to measure by is the handle's fold distance, never 0.
  WriteAsset("Back",
             "type: Project.PaperEventTimeline.PaperEventTarget\nm_IgnoreOtherHandles: true\n"
             "m_PaperHandleDesc: [{handleType: 0, pointIndex: 1}]\nm_TargetOffsets: [[0, 0]]\n");
  Begin();
  PaperSheetUI* ui = Square();
  PaperHandle* corner = ui->GetHandleCorner(1);
  PaperEvent* event = Activate("Back", ui);
  ASSERT_TRUE(event);
  EXPECT_NEAR(event->completionProgress(), 1, kTolerance);
  Draw(corner, Inward(1, corner->GetDefaultHandleDistance() / 2 / std::sqrt(2.0f)));
  EXPECT_NEAR(event->completionProgress(), 0.5f, kTolerance);
  EXPECT_FALSE(std::isnan(event->completionProgress()));
}

TEST_F(PaperEventProgressTest, AGoalReachedWhileAHandleIsHeldCompletesOnlyOnceItIsLetGo) {
  WriteAsset("Fold",
             "type: Project.PaperEventTimeline.PaperEventTarget\nm_IgnoreOtherHandles: true\n"
             "m_PaperHandleDesc: [{handleType: 0, pointIndex: 1}]\nm_TargetOffsets: [[3, -3]]\n");
  Begin();
  PaperSheetUI* ui = Square();
  PaperHandle* corner = ui->GetHandleCorner(1);
  PaperEvent* event = Activate("Fold", ui);
  ASSERT_TRUE(event);
  Fold(corner, {3, -3}, false);
  EXPECT_NEAR(event->completionProgress(), 1, 0.01f);
  EXPECT_FALSE(event->Completed()) << "the player still holds the corner";
  corner->Release();
  Frame(90);
  EXPECT_NEAR(event->completionProgress(), 1, 0.001f);
  EXPECT_TRUE(event->Completed());
}

TEST_F(PaperEventProgressTest, MarksFireAsTheProgressRisesPastThem) {
  struct Case {
    const char* name;
    bool once;
    int fired;  // over the progress 0.3, 0.6, 0.4, 0.7, 0.2, 0.5
  };
  const Case cases[] = {{"fires once", true, 1}, {"fires each time it is passed from below", false, 3}};
  for (const Case& c : cases) {
    WriteAsset(std::string("Mark ") + c.name,
               engine::Format("type: Test.CountingMark\nm_TimeStamp: 50\nm_EmmitOnce: {0}\n", c.once));
    WriteAsset(c.name,
               engine::Format("type: Project.PaperEventTimeline.PaperEventTarget\nm_IgnoreOtherHandles: true\n"
                              "m_OverrideStartOffsets: false\n"
                              "m_PaperHandleDesc: [{{handleType: 0, pointIndex: 1}}]\nm_TargetOffsets: [[4, -4]]\n"
                              "m_EventMarks: ['Mark {0}']\n",
                              c.name));
  }
  Begin();
  PaperSheetUI* ui = Square();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingMark::s_Fired = 0;
    PaperEvent* event = Activate(c.name, ui);
    ASSERT_TRUE(event);
    for (float p : {0.3f, 0.6f, 0.4f, 0.7f, 0.2f, 0.5f}) Draw(ui->GetHandleCorner(1), Inward(1, 4 * p));
    EXPECT_EQ(CountingMark::s_Fired, c.fired);
    // Disabling the director forgets that a mark fired.
    event->DisableManaged();
    EXPECT_FALSE(event->marks()[0]->emmited());
    event->SetActive(false);
    event->Deactivated();
    Draw(ui->GetHandleCorner(1), {});
  }
}

TEST_F(PaperEventProgressTest, AMarkThatIsNotDoneHoldsTheGoalBackAndAVoiceoverMarkNever) {
  WriteAsset("Waiting", "type: Test.CountingMark\nm_TimeStamp: 100\nm_Blocks: true\n");
  WriteAsset("Voice", "type: Project.PaperEventVoiceoverMark\nm_TimeStamp: 20\nm_VoicePath: Demo/Fold.wav\n");
  for (const char* mark : {"Waiting", "Voice"})
    WriteAsset(std::string("With ") + mark,
               engine::Format("type: Project.PaperEventTimeline.PaperEventTarget\nm_IgnoreOtherHandles: true\n"
                              "m_PaperHandleDesc: [{{handleType: 0, pointIndex: 1}}]\nm_TargetOffsets: [[2, -2]]\n"
                              "m_EventMarks: [{0}]\n",
                              mark));
  Begin();
  PaperSheetUI* ui = Square();
  PaperEvent* waiting = Activate("With Waiting", ui);
  ASSERT_TRUE(waiting);
  Draw(ui->GetHandleCorner(1), Inward(1, 2));
  EXPECT_FALSE(waiting->Completed());
  waiting->SetActive(false);
  waiting->Deactivated();
  Draw(ui->GetHandleCorner(1), {});
  PaperEvent* voiced = Activate("With Voice", ui);
  ASSERT_TRUE(voiced);
  Draw(ui->GetHandleCorner(1), Inward(1, 2));
  EXPECT_TRUE(voiced->Completed());  // what the mark starts on the audio manager: tests/game/story/voiceover_test
}

TEST_F(PaperEventProgressTest, AJoinMeasuresHowCloseItsHandlesAreAndWhereTheyMeet) {
  struct Case {
    const char* name;
    float minDistance;
    float corner1, corner3;  // how far each is moved into the paper, on each axis
    float progress;
  };
  // Opposite corners, (-5, 5) and (5, -5), are to meet at the sheet's centre. The pair leaves out
  // the sheet's last handle (its last edge): the ring is closed over the two alone.
  const Case cases[] = {
      {"at their starts", 0, 0, 0, 0},
      {"half way, centred", 0, 2.5f, 2.5f, 0.5f},
      {"met at the place", 0, 5, 5, 1},
      {"met a cell and a half off it on each axis", 0, 6.5f, 3.5f, 0},
      {"met a cell and a half off it on each axis, two and a half allowed", 2.5f, 6.5f, 3.5f, 1},
  };
  for (const Case& c : cases)
    WriteAsset(c.name, engine::Format(
                           "type: Project.PaperEventTimeline.PaperEventJoin\nm_IgnoreOtherHandles: true\n"
                           "m_PaperHandleDesc: [{{handleType: 0, pointIndex: 1}}, {{handleType: 0, pointIndex: 3}}]\n"
                           "m_MinDistance: {0}\n",
                           c.minDistance));
  Begin();
  PaperSheetUI* ui = Square();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaperEvent* event = Activate(c.name, ui);
    ASSERT_TRUE(event);
    Draw(ui->GetHandleCorner(1), Inward(1, c.corner1));
    Draw(ui->GetHandleCorner(3), Inward(3, c.corner3));
    EXPECT_NEAR(event->completionProgress(), c.progress, kTolerance);
    event->SetActive(false);
    event->Deactivated();
    Draw(ui->GetHandleCorner(1), {});
    Draw(ui->GetHandleCorner(3), {});
  }
}

TEST_F(PaperEventProgressTest, AnEventNamingWhatTheSheetDoesNotHaveIsToldOnceAndCannotPlay) {
  struct Case {
    const char* name;
    const char* fields;
    const char* message;
  };
  const Case cases[] = {
      {"Corner7", "m_PaperHandleDesc: [{handleType: 0, pointIndex: 7}]\n",
       "Paper event 'Corner7': sheet 'Sheet' has no corner handle at point 7; the event is skipped"},
      {"EdgeMinus1", "m_PaperHandleDesc: [{handleType: 1, pointIndex: -1}]\n",
       "Paper event 'EdgeMinus1': sheet 'Sheet' has no edge handle at point -1; the event is skipped"},
      {"NoHandles", "m_PaperHandleDesc: []\nm_TargetOffsets: []\nm_StartOffsets: []\n",
       "Paper event 'NoHandles' names no handle; the event is skipped"},
      {"ShortTargets", "m_PaperHandleDesc: [{handleType: 0, pointIndex: 1}, {handleType: 0, pointIndex: 2}]\n",
       "Paper event 'ShortTargets' has 2 handles, 1 target offsets and 1 start offsets: one of each per handle; the "
       "event is skipped"},
  };
  for (const Case& c : cases)
    WriteAsset(c.name, std::string("type: Project.PaperEventTimeline.PaperEventTarget\n") + c.fields);
  Begin();
  PaperSheetUI* ui = Square();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    PaperEvent* event = Activate(c.name, ui);
    ASSERT_TRUE(event);
    EXPECT_FALSE(event->playable());
    EXPECT_EQ(log.Messages(engine::LogLevel::Error), std::vector<std::string>{c.message});
    Draw(ui->GetHandleCorner(1), Inward(1, 1));
    EXPECT_EQ(event->completionProgress(), 0) << "an event that cannot play measures nothing";
    Draw(ui->GetHandleCorner(1), {});
  }
}

}  // namespace
