// The paper event director on a scene of a sheet and a timeline: the timeline held at each marker
// until its event is folded (a fold of another handle leaves it held), the listeners told each step
// in order, analytics through the analytics manager's own binding, an event met before its marker,
// events and markers naming what is not there, listeners and bound objects that go mid-event, the
// progress icons' values and a timeline scrubbed by an event's progress.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "game/host/game_manager.h"
#include "game/render/paper_material.h"
#include "game/services/analytics_manager.h"
#include "game/story/paper_event_director.h"
#include "game/story/paper_event_listener.h"
#include "game/story/paper_event_ui.h"
#include "paper_event_test_support.h"
#include "tests/game/services/analytics_test_support.h"

using PaperEventTimeline::PaperEvent;
using PaperEventTimeline::PaperEventDirector;

namespace {

std::vector<std::string> s_Trace;

std::string EventName(const PaperEvent* e) { return e ? e->Name() : "none"; }

// Writes every notification but the per-frame update into the trace.
class TraceListener : public PaperEventListener {
  PF_OBJECT(TraceListener, PaperEventListener)

 public:
  int updates = 0;
  void GetBindings(const PaperEvent*, std::vector<PaperEventBindings*>&) override {}
  void NotifyStartPlay(PaperEventTimelineAsset*) override { s_Trace.push_back("start play"); }
  void NotifyEndPlay(PaperEventTimelineAsset*) override { s_Trace.push_back("end play"); }
  void NotifyBeginFold(PaperEvent* e, PaperSheet*, int point, PaperHandle*) override {
    s_Trace.push_back(engine::Format("begin fold {0} at {1}", EventName(e), point));
  }
  void NotifyEndFold(PaperEvent* e, PaperSheet*, int point, PaperHandle*) override {
    s_Trace.push_back(engine::Format("end fold {0} at {1}", EventName(e), point));
  }
  void NotifyActivated(PaperEvent* e) override { s_Trace.push_back("activated " + EventName(e)); }
  void NotifyDeactivated(PaperEvent* e) override { s_Trace.push_back("deactivated " + EventName(e)); }
  void NotifyCompleted(PaperEvent* e) override { s_Trace.push_back("completed " + EventName(e)); }
  void NotifyUpdate(PaperEvent*) override { ++updates; }
};
PF_DEFINE_TYPE(TraceListener, "Test.TraceListener", PaperEventListener)

// A bound object: writes what it hears, with its object's name.
class TraceTarget : public engine::Component, public IPaperEventNotification {
  PF_OBJECT(TraceTarget, engine::Component)

 public:
  void OnActivatedEvent(PaperEventBindings& b) override { Note("activated", b); }
  void OnDeactivatedEvent(PaperEventBindings& b) override { Note("deactivated", b); }
  void OnCompletedEvent(PaperEventBindings& b) override { Note("completed", b); }
  void OnUpdateEvent(PaperEventBindings&) override {}
  void OnBeginFoldEvent(PaperEventBindings& b, PaperSheet*, int, PaperHandle*) override { Note("begin fold", b); }
  void OnEndFoldEvent(PaperEventBindings& b, PaperSheet*, int, PaperHandle*) override { Note("end fold", b); }

 private:
  void Note(const char* what, PaperEventBindings& b) {
    s_Trace.push_back(engine::Format("{0} hears {1} {2}", gameObject()->Name(), what, EventName(b.paperEvent.Get())));
  }
};
PF_DEFINE_TYPE(TraceTarget, "Test.TraceTarget", engine::Component)

// A corner of the square folded into the paper: (3, -3) for corner 1, (-3, 3) for corner 3.
const char* kFoldCorner =
    "type: Project.PaperEventTimeline.PaperEventTarget\nm_IgnoreOtherHandles: true\n"
    "m_PaperHandleDesc: [{{handleType: 0, pointIndex: {0}}}]\nm_TargetOffsets: [[{1}, {2}]]\n";

class PaperEventDirectorTest : public PaperEventTest {
 protected:
  void SetUp() override {
    PaperEventTest::SetUp();
    s_Trace.clear();
    WriteAsset("FoldTopLeft", engine::Format(kFoldCorner, 1, 3, -3));
    WriteAsset("FoldBottomRight", engine::Format(kFoldCorner, 3, -3, 3));
  }
  // The level: its sheet ("Level/Paper", the square), the director and its timeline (markers at 1 s
  // and 2 s by default) and whatever else `more` adds under "Level".
  void Build(const std::string& events, const std::string& bindings = "", const std::string& markers = "",
             const std::string& more = "", const std::string& onPaper = "") {
    WriteAsset("Sequence", "type: Project.PaperEventTimeline.PaperEventTimeline\nm_PaperEvents: [" + events + "]\n");
    // A timeline file is read once per run: each level has its own.
    const std::string timelinePath = engine::Format("Story/Sequence{0}.timeline", ++s_Builds);
    WriteFile(timelinePath,
              "duration: 4\nmarkers:\n" +
                  (markers.empty() ? std::string("  - {type: PaperEventMarker, time: 1, paperEvent: FoldTopLeft}\n"
                                                 "  - {type: PaperEventMarker, time: 2, paperEvent: FoldBottomRight}\n")
                                   : markers));
    Begin();
    const std::string yaml =
        "name: Level\nchildren:\n"
        "  - name: Paper\n    components:\n"
        "      - type: Project.PaperSheet\n        id: 2\n"
        "        m_PaperPoints: [{m_StartPosition: [5, 5]}, {m_StartPosition: [-5, 5]}, {m_StartPosition: [-5, -5]},"
        " {m_StartPosition: [5, -5]}]\n"
        "        m_BoundsRect: {x: -5, y: -5, width: 10, height: 10}\n"
        "      - type: Project.PaperSheetUI\n"
        "        id: 3\n" +
        onPaper + "  - name: Listeners\n    components:\n      - type: Test.TraceListener\n        id: 4\n" + more +
        "  - name: Story\n    components:\n"
        "      - type: Engine.PlayableDirector\n        id: 1\n        m_PlayableAsset: " +
        timelinePath +
        "\n"
        "        playOnAwake: false\n"
        "      - type: Project.PaperEventTimeline.PaperEventDirector\n        id: 5\n"
        "        m_EventsAsset: Sequence\n        m_PlayableDirector: 1\n" +
        (bindings.empty() ? std::string("        m_Bindings: [{paperEvent: FoldTopLeft, paperSheet: 2}, "
                                        "{paperEvent: FoldBottomRight, paperSheet: 2}]\n")
                          : bindings);
    YAML::Node node;
    std::string error;
    ASSERT_TRUE(engine::ParseYaml(yaml, "story.scene", node, error)) << error;
    level = engine::InstantiateNode(node, "story.scene", nullptr, nullptr, error);
    ASSERT_TRUE(level) << error;
    Frame();
    director = Find<PaperEventDirector>("Story");
    ui = Find<PaperSheetUI>("Paper");
    timeline = Find<engine::PlayableDirector>("Story");
    listener = Find<TraceListener>("Listeners");
  }
  template <class T>
  T* Find(const std::string& name) const {
    if (!level) return nullptr;
    for (engine::Transform* child : level->transform().children())
      if (child->gameObject()->Name() == name) return child->gameObject()->GetComponent<T>();
    return nullptr;
  }
  // Steps until the timeline reaches `time` or is held (at most five seconds).
  void PlayTo(double time) {
    for (int i = 0; i < 300 && timeline->state() == engine::DirectorState::Playing && timeline->time() < time; ++i)
      Frame();
  }
  std::vector<std::string> TakeTrace() { return std::exchange(s_Trace, {}); }
  std::vector<PushedEvent> PaperTimelineEvents() const {
    std::vector<PushedEvent> out;
    for (const auto& e : PushedEvents(*GlobalManagers::analyticsManager()))
      if (e.name == "paperTimelineEvent") out.push_back(e);
    return out;
  }

  static inline int s_Builds = 0;
  engine::GameObject* level = nullptr;
  PaperEventDirector* director = nullptr;
  PaperSheetUI* ui = nullptr;
  engine::PlayableDirector* timeline = nullptr;
  TraceListener* listener = nullptr;
};

TEST_F(PaperEventDirectorTest, TheTimelineWaitsAtEachMarkerUntilTheFoldItNamesIsMade) {
  Build("FoldTopLeft, FoldBottomRight");
  ASSERT_TRUE(director && ui && timeline && listener);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"start play", "activated FoldTopLeft"}));
  PlayTo(1.5);
  EXPECT_EQ(timeline->state(), engine::DirectorState::Paused);
  EXPECT_NEAR(timeline->time(), 1.001, 1e-6);
  // A fold of another corner is counted but does not meet the goal: the timeline stays held.
  Fold(ui->GetHandleCorner(3), {-3, 3});
  Frame(30);
  EXPECT_EQ(timeline->state(), engine::DirectorState::Paused);
  EXPECT_EQ(EventName(director->activeEvent()), "FoldTopLeft");
  EXPECT_EQ(director->foldCount(), 1);
  Fold(ui->GetHandleCorner(3), {0, 0});  // unfolded again
  Fold(ui->GetHandleCorner(1), {3, -3});
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                             "begin fold FoldTopLeft at 3", "end fold FoldTopLeft at 3", "begin fold FoldTopLeft at 3",
                             "end fold FoldTopLeft at 3", "begin fold FoldTopLeft at 1", "end fold FoldTopLeft at 1",
                             "completed FoldTopLeft", "deactivated FoldTopLeft", "activated FoldBottomRight"}));
  EXPECT_GT(listener->updates, 0);
  // Reported through the analytics manager as the game binds it: the sheet's section (here the
  // object above the sheet), the event, the whole seconds it was active and the three releases.
  const auto reported = PaperTimelineEvents();
  ASSERT_EQ(reported.size(), 1u);
  ASSERT_EQ(reported[0].parameters.size(), 3u);
  EXPECT_EQ(reported[0].parameters[0], (std::pair<std::string, std::string>{"paperEventName", "Level*FoldTopLeft"}));
  EXPECT_EQ(reported[0].parameters[2], (std::pair<std::string, std::string>{"foldCount", "3"}));
  // The timeline went on to the next marker and holds there for the other corner.
  PlayTo(2.5);
  EXPECT_EQ(timeline->state(), engine::DirectorState::Paused);
  EXPECT_NEAR(timeline->time(), 2.001, 1e-6);
  Fold(ui->GetHandleCorner(3), {-3, 3});
  EXPECT_EQ(TakeTrace(),
            (std::vector<std::string>{"begin fold FoldBottomRight at 3", "end fold FoldBottomRight at 3",
                                      "completed FoldBottomRight", "deactivated FoldBottomRight", "end play"}));
  EXPECT_FALSE(director->playing());
  EXPECT_EQ(director->activeEvent(), nullptr);
  EXPECT_EQ(timeline->state(), engine::DirectorState::Playing);
  EXPECT_EQ(PaperTimelineEvents().size(), 1u) << "the last event is not reported";
}

TEST_F(PaperEventDirectorTest, AnEventMetBeforeItsMarkerDoesNotHoldTheTimeline) {
  Build("FoldTopLeft, FoldBottomRight");
  ASSERT_TRUE(director);
  Draw(ui->GetHandleCorner(1), {3, -3});
  Frame();
  EXPECT_EQ(EventName(director->activeEvent()), "FoldBottomRight");
  PlayTo(1.5);
  EXPECT_EQ(timeline->state(), engine::DirectorState::Playing);
  EXPECT_GE(timeline->time(), 1.5);
  PlayTo(2.5);
  EXPECT_EQ(timeline->state(), engine::DirectorState::Paused) << "the second event is not met yet";
}

TEST_F(PaperEventDirectorTest, AnEventOrMarkerNamingWhatIsNotThereIsToldAndSkipped) {
  struct Case {
    const char* name;
    std::string events, bindings, markers;
    const char* message;  // the one error, in part
  };
  WriteAsset("FoldCorner9", engine::Format(kFoldCorner, 9, 3, -3));
  const Case cases[] = {
      {"a section that is not there", "FoldTopLeft, FoldBottomRight",
       "        m_Bindings: [{paperEvent: FoldTopLeft, section: Nowhere}, {paperEvent: FoldBottomRight, paperSheet: "
       "2}]\n",
       "",
       "Paper event 'FoldTopLeft' of director 'Story' has no paper sheet (no section 'Nowhere'); the event is skipped"},
      {"a handle the sheet does not have", "FoldCorner9, FoldBottomRight",
       "        m_Bindings: [{paperEvent: FoldCorner9, paperSheet: 2}, {paperEvent: FoldBottomRight, paperSheet: 2}]\n",
       "  - {type: PaperEventMarker, time: 1, paperEvent: FoldCorner9}\n"
       "  - {type: PaperEventMarker, time: 2, paperEvent: FoldBottomRight}\n",
       "Paper event 'FoldCorner9': sheet 'Level' has no corner handle at point 9; the event is skipped"},
      {"a marker naming an event that is not there", "FoldBottomRight",
       "        m_Bindings: [{paperEvent: FoldBottomRight, paperSheet: 2}]\n",
       "  - {type: PaperEventMarker, time: 1, paperEvent: Missing}\n"
       "  - {type: PaperEventMarker, time: 2, paperEvent: FoldBottomRight}\n",
       "no asset 'Missing'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    log.Clear();
    WriteAsset("FoldCorner9", engine::Format(kFoldCorner, 9, 3, -3));
    Build(c.events, c.bindings, c.markers);
    ASSERT_TRUE(director);
    // The managers of the bed have their own warnings: what the level's story says is told once.
    std::vector<std::string> errors;
    for (const std::string& line : log.Messages(engine::LogLevel::Warning))
      if (line.find("Paper event") != std::string::npos || line.find(".timeline") != std::string::npos)
        errors.push_back(line);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    // The sequence goes on with the event that can be played, held at its own marker.
    EXPECT_EQ(EventName(director->activeEvent()), "FoldBottomRight");
    PlayTo(3);
    EXPECT_NEAR(timeline->time(), 2.001, 1e-6);
    Fold(ui->GetHandleCorner(3), {-3, 3});
    EXPECT_FALSE(director->playing());
  }
}

TEST_F(PaperEventDirectorTest, AListenerOrABoundObjectGoneMidEventIsSkipped) {
  Build("FoldTopLeft, FoldBottomRight", "", "",
        "  - name: Binder\n    components:\n      - type: Project.PaperEventListenerBinder\n"
        "        m_Bindings: [{eventNotification: 6, paperEvent: FoldTopLeft}, {eventNotification: 7, paperEvent: "
        "FoldTopLeft}]\n"
        "  - name: Flag\n    components:\n      - type: Test.TraceTarget\n        id: 6\n"
        "  - name: Lamp\n    components:\n      - type: Test.TraceTarget\n        id: 7\n");
  ASSERT_TRUE(director);
  const auto heard = [] {
    std::vector<std::string> out;
    for (const std::string& line : s_Trace)
      if (line.find(" hears ") != std::string::npos) out.push_back(line);
    s_Trace.clear();
    return out;
  };
  EXPECT_EQ(heard(),
            (std::vector<std::string>{"Flag hears activated FoldTopLeft", "Lamp hears activated FoldTopLeft"}));
  engine::Destroy(Find<TraceTarget>("Flag")->gameObject());
  engine::Destroy(listener->gameObject());
  Frame();
  EXPECT_EQ(PaperEventDirector::GetListeners().size(), 1u) << "the trace listener left with its object";
  Fold(ui->GetHandleCorner(1), {3, -3});
  EXPECT_EQ(heard(),
            (std::vector<std::string>{"Lamp hears begin fold FoldTopLeft", "Lamp hears end fold FoldTopLeft",
                                      "Lamp hears completed FoldTopLeft", "Lamp hears deactivated FoldTopLeft"}));
  EXPECT_EQ(EventName(director->activeEvent()), "FoldBottomRight");
}

TEST_F(PaperEventDirectorTest, ASheetBinderBindsTheEventsOfItsSheetForOnePlay) {
  // The sheet's own hearer (standing in for its paper material) beside a sheet binder; the second
  // event watches another sheet, which the binder leaves alone.
  WriteAsset("Elsewhere", engine::Format(kFoldCorner, 3, -3, 3));
  Build("FoldTopLeft, Elsewhere",
        "        m_Bindings: [{paperEvent: FoldTopLeft, paperSheet: 2}, {paperEvent: Elsewhere, paperSheet: 9}]\n", "",
        "  - name: Other Paper\n    components:\n      - type: Project.PaperSheet\n        id: 9\n"
        "        m_PaperPoints: [{m_StartPosition: [25, 5]}, {m_StartPosition: [15, 5]}, {m_StartPosition: [15, -5]},"
        " {m_StartPosition: [25, -5]}]\n        m_BoundsRect: {x: 15, y: -5, width: 10, height: 10}\n"
        "      - type: Project.PaperSheetUI\n",
        "      - type: Project.PaperEventSheetBinder\n        id: 10\n      - type: Test.TraceTarget\n");
  ASSERT_TRUE(director);
  auto* binder = Find<PaperEventSheetBinder>("Paper");
  ASSERT_TRUE(binder);
  ASSERT_EQ(binder->bindings().size(), 1u);
  EXPECT_EQ(EventName(binder->bindings()[0].paperEvent.Get()), "FoldTopLeft");
  Fold(ui->GetHandleCorner(1), {3, -3});
  std::vector<std::string> heard;
  for (const std::string& line : TakeTrace())
    if (line.find(" hears ") != std::string::npos) heard.push_back(line);
  EXPECT_EQ(heard, (std::vector<std::string>{"Paper hears activated FoldTopLeft", "Paper hears begin fold FoldTopLeft",
                                             "Paper hears end fold FoldTopLeft", "Paper hears completed FoldTopLeft",
                                             "Paper hears deactivated FoldTopLeft"}));
  // The other sheet's corner completes the sequence; its end lets go of the bindings.
  auto* other = Find<PaperSheetUI>("Other Paper");
  ASSERT_TRUE(other);
  Fold(other->GetHandleCorner(3), {-3, 3});
  EXPECT_FALSE(director->playing());
  EXPECT_TRUE(binder->bindings().empty());
}

TEST_F(PaperEventDirectorTest, TheSheetBinderReachesTheSheetsOwnPaperMaterial) {
  Build("FoldTopLeft", "        m_Bindings: [{paperEvent: FoldTopLeft, paperSheet: 2}]\n", "", "",
        "      - type: Project.PaperEventSheetBinder\n        id: 10\n      - type: Project.PaperMaterialModifier\n"
        "        m_LUTInterpolation: 0.5\n        m_LUTContribution: 0\n");
  ASSERT_TRUE(director);
  auto* material = Find<PaperMaterialModifier>("Paper");
  auto* binder = Find<PaperEventSheetBinder>("Paper");
  ASSERT_TRUE(material && binder);
  ASSERT_EQ(binder->bindings().size(), 1u);
  EXPECT_EQ(binder->bindings()[0].eventNotification.Get(), material);
  // The event's activation reached the material: its grade is reset to show the sheet's own.
  EXPECT_EQ(material->lutContribution(), 1);
  EXPECT_EQ(material->lutInterpolation(), 0);
}

TEST_F(PaperEventDirectorTest, DisablingTheDirectorDeactivatesItsEventAndStopsListeningToFolds) {
  Build("FoldTopLeft, FoldBottomRight");
  ASSERT_TRUE(director);
  TakeTrace();
  director->SetEnabled(false);
  EXPECT_EQ(director->activeEvent(), nullptr);
  EXPECT_FALSE(Asset("FoldTopLeft")->active());
  Fold(ui->GetHandleCorner(1), {3, -3});
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"deactivated FoldTopLeft"})
      << "no fold is relayed, nothing completes";
  EXPECT_EQ(director->foldCount(), 0);
}

TEST_F(PaperEventDirectorTest, TheProgressIconsFollowTheirEvents) {
  WriteFile("Templates/Icon.template", "object:\n  name: Icon\n  components:\n    - type: Project.PaperEventUI\n");
  Build("FoldTopLeft, FoldBottomRight", "", "",
        "  - name: Icons\n    components:\n      - type: Project.PaperEventUIController\n"
        "        m_PaperEventTemplate: Icon\n");
  ASSERT_TRUE(director);
  auto* icons = Find<PaperEventUIController>("Icons");
  ASSERT_TRUE(icons);
  PaperEventUI* first = icons->IconOf(director->events()->events()[0].Get());
  PaperEventUI* second = icons->IconOf(director->events()->events()[1].Get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(icons->bindings().size(), 2u);
  struct Step {
    engine::Vector2 offset;
    float fill;
  };
  // The corner drawn along its way to (3, -3), the icon filling a frame later.
  for (const Step& s : {Step{{1.5f, -1.5f}, 0.5f}, Step{{0.75f, -0.75f}, 0.25f}, Step{{3, -3}, 1}}) {
    Draw(ui->GetHandleCorner(1), s.offset);
    Frame();
    EXPECT_NEAR(first->fillAmount(), s.fill, 1e-4f);
  }
  EXPECT_TRUE(first->completed());
  EXPECT_FALSE(second->completed());
  EXPECT_NEAR(second->fillAmount(), 0, 1e-4f);
  EXPECT_EQ(EventName(director->activeEvent()), "FoldBottomRight");
  // A pause takes the icons off the screen with their objects, and the end of it brings them back.
  GameManager* game = GlobalManagers::gameManager();
  game->PauseGame();
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_FALSE(second->gameObject()->activeSelf());
  game->ResumeGame();
  EXPECT_TRUE(first->gameObject()->activeSelf());
  // Registered by its enable, and again as a level loads: it still hears each step once.
  const size_t listeners = PaperEventDirector::GetListeners().size();
  PaperEventDirector::RegisterListener(icons);
  EXPECT_EQ(PaperEventDirector::GetListeners().size(), listeners);
}

TEST_F(PaperEventDirectorTest, AManipulatorScrubsTheTimelineItsBindingNamesByTheEventsProgress) {
  struct Case {
    const char* timeline;  // the binding's text: a timeline's data path, or none
    double atHalf;  // the scrubbed timeline's time once the corner is half way; -1: it has no timeline
  };
  for (const Case& c : {Case{"Story/Scrub.timeline", 4}, Case{"", -1}}) {
    SCOPED_TRACE(c.timeline);
    TearDown();
    SetUp();
    WriteFile("Story/Scrub.timeline", "duration: 8\n");
    Build("FoldTopLeft, FoldBottomRight", "", "",
          engine::Format(
              "  - name: Binder\n    components:\n      - type: Project.PaperEventListenerBinder\n"
              "        m_Bindings: [{{eventNotification: 8, paperEvent: FoldTopLeft, eventString: '{0}'}}]\n"
              "  - name: Scrubbed\n    components:\n      - type: Engine.PlayableDirector\n        playOnAwake: false\n"
              "        m_PlayableAsset: Story/Scrub.timeline\n"
              "      - type: Project.PlayableDirectorManipulator\n        id: 8\n",
              c.timeline));
    auto* scrubbed = Find<PlayableDirectorManipulator>("Scrubbed");
    ASSERT_TRUE(scrubbed && scrubbed->playableDirector());
    engine::PlayableDirector* player = scrubbed->playableDirector();
    EXPECT_EQ(player->playableAsset() != nullptr, c.atHalf >= 0);
    Draw(ui->GetHandleCorner(1), {1.5f, -1.5f});
    Frame();
    if (c.atHalf >= 0) {
      EXPECT_NEAR(player->time(), c.atHalf, 1e-4);
    }
    // Handles moved away beyond their start give a progress below 0: the timeline stays at its start.
    Draw(ui->GetHandleCorner(1), {-1, 1});
    Frame();
    if (c.atHalf >= 0) {
      EXPECT_NEAR(player->time(), 0, 1e-4);
    }
    Fold(ui->GetHandleCorner(1), {3, -3});
    EXPECT_EQ(player->playableAsset(), nullptr) << "the event's end takes the timeline away";
  }
}

}  // namespace
