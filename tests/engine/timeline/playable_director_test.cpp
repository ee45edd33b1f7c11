// The timeline director with a fixed time step: blend weights and markers the same at 60 Hz and at
// 7 Hz, pause, resume and seeks (which markers they deliver), the end of a timeline (stop, hold,
// loop, once markers), the destroy hook, a receiver that stops the director mid-delivery, and
// malformed files and bindings reported by name while the rest plays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/timeline/playable_director.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

// Test clips, a mixer and a receiver write down what the director does to them, and the tests
// compare these records with expected lists. Hook calls go to s_Calls and mixer weights to
// s_Samples, both shared by the whole file and cleared in SetUp, while notes stay on the receiver
// that heard them. A test parses a timeline with Use, starts the director and moves it by Tick or
// SetTime, so time advances by exact amounts. Track markers reach the receiver on the bound
// object, and the timeline's own markers reach the one beside the director.
std::vector<std::string> s_Calls;

// A clip that records its hooks under its name.
struct RecordingBehaviour : PlayableBehaviour {
  std::string name;
  void OnBehaviourPlay(Playable&, const FrameData&) override { s_Calls.push_back("play " + name); }
  void OnBehaviourPause(Playable& p, const FrameData& f) override {
    // One hook serves both for a clip that ran out and for one that was interrupted, so the time
    // tells them apart. A 2 s clip paused at 0.25 s is a "pause" as long as the frame's delta is
    // at most 1.75 s.
    s_Calls.push_back(p.time() + f.deltaTime > p.duration() || p.IsDone() ? "end " + name : "pause " + name);
  }
  void OnPlayableDestroy(Playable&) override { s_Calls.push_back("destroy " + name); }
  static void DeclareFields(Fields<RecordingBehaviour>& f) { f.Add("name", &RecordingBehaviour::name); }
};

class RecordingClip : public TemplatePlayableAsset<RecordingBehaviour> {
  PF_OBJECT(RecordingClip, PlayableAsset)
 public:
  // The key "template" in a timeline file fills the behaviour's own fields, so template: {name: A}
  // yields the entries "play A", "end A" and so on.
  static void DeclareFields(Fields<RecordingClip>& f) { f.Add("template", &RecordingClip::templateBehaviour); }
};
PF_REGISTER_TYPE(RecordingClip, "Test.RecordingClip", PlayableAsset)

// The weights the mixer saw at each evaluation, with the time.
struct Sample {
  double time;
  std::vector<float> weights;
};
std::vector<Sample> s_Samples;

struct WeightMixer : PlayableBehaviour {
  void ProcessFrame(Playable& p, const FrameData&, Object*) override {
    Sample s{p.time(), {}};
    // Inputs follow the order of the track's clips: in kTimeline, weights[0] belongs to A and
    // weights[1] to B.
    for (int i = 0; i < p.inputCount(); ++i) s.weights.push_back(p.GetInputWeight(i));
    s_Samples.push_back(s);
  }
  void OnPlayableDestroy(Playable&) override { s_Calls.push_back("destroy mixer"); }
};

class WeightTrack : public TrackAsset {
  PF_OBJECT(WeightTrack, TrackAsset)
 public:
  std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector&, int) override {
    return std::make_unique<WeightMixer>();
  }
};
PF_DEFINE_TYPE(WeightTrack, "Test.WeightTrack", TrackAsset)

class NoteMarker : public MarkerWithOptions {
  PF_OBJECT(NoteMarker, MarkerWithOptions)
 public:
  std::string note;
  static void DeclareFields(Fields<NoteMarker>& f) { f.Add("note", &NoteMarker::note); }
};
PF_REGISTER_TYPE(NoteMarker, "Test.NoteMarker", MarkerWithOptions)

// Hears markers; can stop or seek its director from inside a delivery.
class NoteReceiver : public Component, public INotificationReceiver {
  PF_OBJECT(NoteReceiver, Component)
 public:
  std::vector<std::string> notes;
  std::string stopAt, seekBackAt;
  void OnNotify(Playable*, const INotification& n, Object* context) override {
    // Notifications of other types are ignored. The cast of the context below is unchecked, so
    // this receiver must only be notified with a PlayableDirector as the context.
    const auto* m = dynamic_cast<const NoteMarker*>(&n);
    if (!m) return;
    // Recorded before the stop or seek, so the note that triggers one still appears in the list.
    notes.push_back(m->note);
    auto* director = static_cast<PlayableDirector*>(context);
    if (m->note == stopAt) director->Stop();
    // The seek lands just past the marker, 0.501 for one at 0.5, so that playing on does not pass
    // the same marker again.
    if (m->note == seekBackAt) director->SetTime(m->time + 0.001);
  }
};
PF_DEFINE_TYPE(NoteReceiver, "Test.NoteReceiver", Component)

// Two clips that overlap by a second (their blend), three markers, one of them on the timeline.
const char* kTimeline = R"(
markers:
  - {type: NoteMarker, time: 3, note: c}
tracks:
  - type: WeightTrack
    name: Weights
    binding: Target
    clips:
      - {type: RecordingClip, start: 0, duration: 2, easeIn: 0.5, template: {name: A}}
      - {type: RecordingClip, start: 1, duration: 2, template: {name: B}}
    markers:
      - {type: NoteMarker, time: 0.5, note: a}
      - {type: NoteMarker, time: 1.5, note: b}
)";

class PlayableDirectorTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    s_Calls.clear();
    s_Samples.clear();
    World::Get().CreateScene("Main");
    target = GameObject::Create("Target")->AddComponent<NoteReceiver>();
    GameObject* o = GameObject::Create("Director");
    own = o->AddComponent<NoteReceiver>();
    director = o->AddComponent<PlayableDirector>();
    // With manual updates the clock moves only when a test ticks or seeks.
    director->timeUpdateMode = DirectorUpdateMode::Manual;
  }

  const TimelineAsset* Use(const char* text) {
    std::string error;
    std::vector<std::string> warnings;
    asset = TimelineAsset::Parse(text, "Test.timeline", error, warnings);
    EXPECT_TRUE(asset) << error;
    // Use is for well-formed timelines: a single parse warning fails the test.
    for (const std::string& w : warnings) ADD_FAILURE() << w;
    // The director gets a raw pointer while the fixture keeps ownership, so asset must stay alive
    // as long as the director plays it.
    director->SetPlayableAsset(asset.get());
    return asset.get();
  }

  // Plays to the end at `hz` steps a second.
  void PlayThrough(double hz) {
    director->Play();
    // The limit of 1000 ticks ends the loop even if the director never stops, as when it holds or
    // loops. A 3 s timeline needs about 180 ticks at 60 Hz and 21 at 7 Hz.
    for (int i = 0; i < 1000 && director->state() == DirectorState::Playing; ++i) director->Tick(1.0 / hz);
  }

  std::vector<std::string> Notes() const {
    // The target's notes come first, then the director's own, whatever the order in which they
    // were delivered.
    std::vector<std::string> all = target->notes;
    all.insert(all.end(), own->notes.begin(), own->notes.end());
    return all;
  }

  LogCapture log;
  std::unique_ptr<TimelineAsset> asset;
  NoteReceiver* target = nullptr;
  NoteReceiver* own = nullptr;
  PlayableDirector* director = nullptr;
};

// Times are sums of many steps, and 60 additions of 1/60 need not give exactly 1, hence the
// tolerance. The result points into the given vector and is null when no sample lies at t.
const Sample* At(const std::vector<Sample>& samples, double t) {
  for (const Sample& s : samples)
    if (std::abs(s.time - t) < 1e-9) return &s;
  return nullptr;
}

TEST_F(PlayableDirectorTest, BlendsAndMarkersAreTheSameAtSixtyAndSevenHertz) {
  Use(kTimeline);
  // B starts at 1 and lasts 2, so the timeline ends at 3, where marker c also sits.
  EXPECT_DOUBLE_EQ(director->duration(), 3);
  PlayThrough(60);
  // Copies, because the second run clears and refills the same records.
  const std::vector<Sample> fast = s_Samples;
  const std::vector<std::string> fastNotes = Notes();
  const std::vector<std::string> fastCalls = s_Calls;
  EXPECT_EQ(director->state(), DirectorState::Stopped);

  s_Samples.clear();
  s_Calls.clear();
  target->notes.clear();
  own->notes.clear();
  PlayThrough(7);
  // At 7 Hz no step lands on marker a at 0.5: the steps around it are 3/7 (0.429) and 4/7 (0.571).
  // It must fire because the step passes over it.
  EXPECT_EQ(Notes(), fastNotes);
  EXPECT_EQ(target->notes, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(own->notes, (std::vector<std::string>{"c"}));
  EXPECT_EQ(s_Calls, fastCalls) << "each clip plays, ends and is destroyed once, in the same order";
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"play A", "play B", "end A", "end B", "destroy A", "destroy B",
                                               "destroy mixer"}));

  // Whole seconds are times both rates step on.
  struct Expected {
    double t;
    float a, b;
  };
  // A clip that ends with the timeline still plays at its end.
  for (const Expected& e : {Expected{1, 1, 0}, Expected{2, 0, 1}, Expected{3, 0, 1}}) {
    const Sample* f = At(fast, e.t);
    const Sample* s = At(s_Samples, e.t);
    ASSERT_TRUE(f && s) << "no sample at " << e.t;
    ASSERT_EQ(f->weights.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(f->weights[i], s->weights[i], 1e-6f) << "t " << e.t << " clip " << i;
    EXPECT_NEAR(f->weights[0], e.a, 1e-6f) << e.t;
    EXPECT_NEAR(f->weights[1], e.b, 1e-6f) << e.t;
  }
  // Inside the overlap the two clips cross-fade: their weights add up to one.
  for (const Sample& s : fast) {
    if (s.time <= 1 || s.time >= 2) continue;
    EXPECT_NEAR(s.weights[0] + s.weights[1], 1, 1e-5f) << s.time;
  }
  // Looked up in the 60 Hz run, where 0.25 is the 15th step; 7 Hz has no step there. With an ease
  // in of 0.5 s, 0.25 / 0.5 gives the weight 0.5.
  const Sample* easing = At(fast, 0.25);
  ASSERT_TRUE(easing);
  EXPECT_NEAR(easing->weights[0], 0.5f, 1e-5f) << "half way through the ease in";
}

TEST_F(PlayableDirectorTest, PauseHoldsTheTimeAndResumePlaysOn) {
  Use(kTimeline);
  director->Play();
  director->Tick(0.25);
  EXPECT_EQ(s_Calls, (std::vector<std::string>{"play A"}));
  director->Pause();
  EXPECT_EQ(director->state(), DirectorState::Paused);
  EXPECT_EQ(s_Calls.back(), "pause A") << "a pause inside the clip is not its end";
  // If the clock still ran, this step would pass all three markers and the end of the timeline.
  director->Tick(5);
  EXPECT_DOUBLE_EQ(director->time(), 0.25);
  EXPECT_TRUE(target->notes.empty());
  director->Resume();
  // From 0.25 to 0.75, over marker a at 0.5; the clip also gets its play hook a second time.
  director->Tick(0.5);
  EXPECT_DOUBLE_EQ(director->time(), 0.75);
  EXPECT_EQ(s_Calls.back(), "play A");
  EXPECT_EQ(target->notes, (std::vector<std::string>{"a"}));
}

TEST_F(PlayableDirectorTest, SeeksForwardDeliverWhatTheyPassAndBackwardNothing) {
  Use(kTimeline);
  director->Play();
  director->Tick(0.1);
  // The seek itself delivers a and b, with no tick needed.
  director->SetTime(2);
  EXPECT_EQ(target->notes, (std::vector<std::string>{"a", "b"}));
  director->SetTime(0.2);
  EXPECT_EQ(target->notes.size(), 2u) << "a seek back delivers nothing";
  // From 0.2 to 1.7, over 0.5 and 1.5 once more.
  director->Tick(1.5);
  EXPECT_EQ(target->notes, (std::vector<std::string>{"a", "b", "a", "b"})) << "played over again, they fire again";
  director->SetTime(99);
  EXPECT_DOUBLE_EQ(director->time(), 3) << "a seek is clamped to the timeline";
  // Marker c sits exactly on the end at 3, so a seek that is clamped there still delivers it.
  EXPECT_EQ(own->notes, (std::vector<std::string>{"c"}));
}

TEST_F(PlayableDirectorTest, AReceiverThatHoldsTheTimelineCancelsTheMarkersAhead) {
  Use(kTimeline);
  target->seekBackAt = "a";
  director->Play();
  director->Tick(2);  // a step over both track markers
  EXPECT_EQ(target->notes, (std::vector<std::string>{"a"}));
  // The receiver's seek wins over the step in progress: the time is 0.5 + 0.001, not the 2 that
  // the tick was heading for.
  EXPECT_NEAR(director->time(), 0.501, 1e-9);

  target->stopAt = "b";
  target->seekBackAt.clear();
  // Starts at 0.501 and would reach 3.201. The stop at 1.5 must drop c at 3 although the same step
  // covers it.
  director->Tick(2.7);  // over b (which stops) and c
  EXPECT_EQ(target->notes, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(own->notes.empty());
  EXPECT_EQ(director->state(), DirectorState::Stopped);
}

TEST_F(PlayableDirectorTest, EndsStopHoldOrLoopAndOnceMarkersFireOnce) {
  Use(R"(
duration: 2
tracks:
  - type: MarkerTrack
    binding: Target
    markers:
      - {type: NoteMarker, time: 0.5, note: every}
      - {type: NoteMarker, time: 1, note: once, m_EmitOnce: true}
      - {type: NoteMarker, time: 0.25, note: late, m_Retroactive: true}
)");
  director->extrapolationMode = DirectorWrapMode::Loop;
  // Starting at 0.75 skips both earlier markers, but "late" is retroactive and fires at once,
  // while "every" waits for the next pass.
  director->initialTime = 0.75;
  director->Play();
  for (int i = 0; i < 10; ++i) director->Tick(0.5);  // 0.75 .. 5.75: three passes
  // The second and third passes give "late" and "every" without "once", since looping stays within
  // one graph.
  EXPECT_EQ(target->notes, (std::vector<std::string>{"late", "once", "late", "every", "late", "every"}));

  target->notes.clear();
  // Ends the looping graph, so that the next Play starts with a new one.
  director->Stop();
  director->extrapolationMode = DirectorWrapMode::Hold;
  director->initialTime = 0;
  director->Play();
  for (int i = 0; i < 10; ++i) director->Tick(0.5);
  EXPECT_EQ(director->state(), DirectorState::Playing);
  // Four ticks of 0.5 reach the end, and the other six leave the time there.
  EXPECT_DOUBLE_EQ(director->time(), 2);
  EXPECT_EQ(target->notes, (std::vector<std::string>{"late", "every", "once"}))
      << "a new graph fires once markers again";
}

TEST_F(PlayableDirectorTest, AMissingBindingIsNamedAndTheRestPlays) {
  Use(R"(
tracks:
  - type: WeightTrack
    name: Lost
    binding: Nowhere/Camera
    clips:
      - {type: RecordingClip, start: 0, duration: 1, template: {name: A}}
    markers:
      - {type: NoteMarker, time: 0.5, note: lost}
  - type: MarkerTrack
    name: Found
    binding: Target
    markers:
      - {type: NoteMarker, time: 0.5, note: found}
)");
  PlayThrough(10);
  EXPECT_TRUE(
      log.Contains("Timeline 'Test.timeline': track 'Lost' is bound to 'Nowhere/Camera', which is not in the scene",
                   LogLevel::Error));
  // One error for the whole run, not one for each tick or marker.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(target->notes, (std::vector<std::string>{"found"}));
  EXPECT_FALSE(s_Samples.empty()) << "the unbound track still plays";
  EXPECT_EQ(s_Calls.front(), "play A");

  // Bound in code, the track's markers reach the object.
  director->SetGenericBinding(asset->FindTrack("Lost"), target->gameObject());
  PlayThrough(10);
  // The notes were not cleared, so the first "found" is from the earlier run. Both markers sit at
  // 0.5, and the Lost track, listed first, delivers first.
  EXPECT_EQ(target->notes, (std::vector<std::string>{"found", "lost", "found"}));
}

TEST(TimelineAssetTest, BadRecordsAreNamedAndSkipped) {
  LogCapture log;
  struct Case {
    const char* text;
    const char* warning;
  };
  // Each text is valid as a whole with one bad record, so an asset still comes back with exactly
  // one warning. RecordingClip is a registered type but no marker, so it is refused in a marker
  // list.
  const Case cases[] = {
      {"tracks:\n  - {type: NoSuchTrack}\n", "track 0 names the track type 'NoSuchTrack', which no one registered"},
      {"tracks:\n  - {type: MarkerTrack, clips: [{type: Gone, start: 0, duration: 1}]}\n",
       "clip 0 of track 'MarkerTrack' names the clip type 'Gone', which no one registered"},
      {"markers:\n  - {type: RecordingClip, time: 1}\n", "names the marker type 'RecordingClip'"},
      {"markers:\n  - {type: NoteMarker, time: -1}\n", "has a bad 'time'"},
      {"markers:\n  - {type: NoteMarker, time: 1, colour: red}\n", "colour"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::vector<std::string> warnings;
    auto asset = TimelineAsset::Parse(c.text, "Bad.timeline", error, warnings);
    ASSERT_TRUE(asset) << c.text << error;
    // An assertion, not an expectation, because the lines below read warnings[0].
    ASSERT_EQ(warnings.size(), 1u) << c.text;
    EXPECT_NE(warnings[0].find("Timeline 'Bad.timeline'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  }
  // Here the document itself is wrong: a list at the root, a number for tracks, a top-level clips
  // key, an unclosed bracket. These give no asset and an error instead of a warning.
  for (const char* text : {"[1, 2]", "tracks: 3", "clips: []", "tracks: [\n"}) {
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_FALSE(TimelineAsset::Parse(text, "Bad.timeline", error, warnings)) << text;
    EXPECT_NE(error.find("Timeline 'Bad.timeline' not loaded"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
