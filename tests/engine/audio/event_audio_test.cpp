// The event layer on the null backend: events resolve to their sounds (random, sequential, by
// switch), unknown names and broken files are said once, notifications come on the end and on a
// stop, an object's sound ends with the object, and the mixer's volumes, snapshots and parameters
// reach the gains; and the settings' linear volumes become decibels without an infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_event_ref.h"
#include "engine/audio/audio_volume.h"
#include "engine/audio/event_audio.h"
#include "engine/base/log.h"
#include "tests/support/silent_wav.h"
#include "tests/support/test_data_folder.h"

namespace {

using engine::AudioNotifyType;
using engine::AudioVolume;

// Silent sounds at 1000 samples a second.
std::string Wav(float seconds) { return SilentWav(seconds, 1000); }

// The order of the buses gives the indices that BusGain takes: 0 SoundEffects, 1 Music, 2
// Voiceover. The fixture writes broken.wav with a false header and never writes nowhere.wav, so
// those two events fail in different ways. Track has variants but no sounds of its own, and Silent
// has neither.
const char* kTable = R"(
buses: [SoundEffects, Music, Voiceover]
events:
  Hit: {sounds: [a.wav, b.wav, c.wav], choice: random}
  Steps: {sounds: [a.wav, b.wav, c.wav], choice: sequential}
  Loop: {sounds: [long.wav], loop: true, volume: -6}
  Music: {bus: Music, loop: true, switch: Level, sounds: [a.wav], variants: {One: [b.wav], Two: [c.wav]}}
  Track: {bus: Music, loop: true, switch: Track, variants: {One: [b.wav], Quiet: []}}
  Broken: {sounds: [broken.wav]}
  Missing: {sounds: [nowhere.wav]}
  Speech: {bus: Voiceover, voice: true}
  Silent: {}
snapshots:
  Paused: {fade: 1, buses: {SoundEffects: -20}}
  Default: {}
)";

class EventAudioTest : public ::testing::Test {
 protected:
  EventAudioTest() {
    // Played and several tests read the null backend's log lines, so the level has to let them
    // through. The destructor sets Info again for the tests that follow.
    engine::Log::SetLevel(engine::LogLevel::Debug);
    // The lengths matter to the timing tests: 0.5 s for these three, 2 s for the loop and 1.5 s
    // for the voice clip.
    for (const char* f : {"a.wav", "b.wav", "c.wav"}) m_Data.Write(f, Wav(0.5f));
    m_Data.Write("long.wav", Wav(2));
    m_Data.Write("Voice/English/Hello.wav", Wav(1.5f));
    m_Data.Write("broken.wav", "RIFF not really");
    engine::AudioEventTable table;
    std::string error;
    // An EXPECT, because a constructor can't use gtest's ASSERT macros, which return from the
    // function. If the table fails to load, the failure is recorded and construction goes on.
    EXPECT_TRUE(table.LoadText(kTable, "Events.yaml", error)) << error;
    auto backend = std::make_unique<engine::NullAudioBackend>();
    m_Audio = std::make_unique<engine::EventAudio>(std::move(backend), std::move(table), m_Data.path().string());
  }
  ~EventAudioTest() override { engine::Log::SetLevel(engine::LogLevel::Info); }

  // The files of the plays the null backend logged, in order.
  std::vector<std::string> Played() const {
    std::vector<std::string> files;
    for (const std::string& m : m_Log.Messages())
      if (m.rfind("Audio: play ", 0) == 0) {
        // Finds the last separator of either kind before ".wav", so the name is cut out whatever
        // the folder. In "Audio: play /tmp/x/a.wav" the slash is at 18 and ".wav" at 20, which
        // gives 20 + 4 - 18 - 1 = 5 characters: "a.wav".
        const size_t slash = m.find_last_of("/\\", m.find(".wav"));
        files.push_back(m.substr(slash + 1, m.find(".wav") + 4 - slash - 1));
      }
    return files;
  }
  void Steps(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) m_Audio->Update(dt);
  }

  // Members are destroyed in reverse order, so the audio layer goes first, while its data folder
  // and the log capture still exist.
  engine::LogCapture m_Log;
  TestDataFolder m_Data;
  std::unique_ptr<engine::EventAudio> m_Audio;
};

TEST(AudioVolume, LinearVolumesBecomeDecibelsWithAFloorAndNeverAnInfinity) {
  struct Case {
    float linear, offset, decibels;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case& c : std::vector<Case>{{1, 0, 0},
                                         {1, 5, 5},
                                         {0.5f, 0, -6.0206f},
                                         {0.5f, 5, -1.0206f},
                                         {0.1f, 0, -20},
                                         {0, 0, -80},
                                         {0, 5, -80},
                                         {1e-6f, 0, -80},
                                         {-1, 0, -80},
                                         {nan, 0, -80},
                                         {2, 0, 0},
                                         {inf, 5, 5}}) {
    SCOPED_TRACE(testing::Message() << c.linear << " + " << c.offset);
    const float db = AudioVolume::LinearToDecibels(c.linear, c.offset);
    EXPECT_TRUE(std::isfinite(db));
    EXPECT_NEAR(db, c.decibels, 1e-3f);
  }
  // The floor means silence, so the gain is exactly 0 and not the 0.0001 that the formula would
  // give.
  EXPECT_EQ(AudioVolume::DecibelsToGain(-80), 0.0f);
  EXPECT_EQ(AudioVolume::DecibelsToGain(nan), 0.0f);
  EXPECT_NEAR(AudioVolume::DecibelsToGain(0), 1.0f, 1e-6f);
  EXPECT_NEAR(AudioVolume::DecibelsToGain(-6.0206f), 0.5f, 1e-4f);
}

TEST_F(EventAudioTest, EventsPlayTheirSoundsRandomlyOrInSequence) {
  // Six posts over three sounds go round the list twice, which shows that the sequence wraps.
  for (int i = 0; i < 6; ++i) m_Audio->PostEvent("Steps");
  EXPECT_EQ(Played(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "a.wav", "b.wav", "c.wav"}));
  m_Log.Clear();
  for (int i = 0; i < 30; ++i) m_Audio->PostEvent("Hit");
  const std::vector<std::string> hits = Played();
  ASSERT_EQ(hits.size(), 30u);
  // The picks are random, so this checks only that each sound turns up. With even, independent
  // picks, 30 posts would miss one of the three about once in 64,000 runs.
  for (const char* f : {"a.wav", "b.wav", "c.wav"})
    EXPECT_NE(std::find(hits.begin(), hits.end(), f), hits.end()) << f << " is never picked";
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning) + m_Log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(EventAudioTest, ASwitchSelectsTheVariantAndChangesThePlayingOne) {
  // No value has been set for the switch Level yet, so the event begins with its own sound, a.wav.
  const int id = m_Audio->PostEventOn("Music", nullptr);
  // Names the event, not the switch: the value goes to the switch that the event's table entry
  // names, here Level. That is why the next line sets nothing new.
  m_Audio->SetEventSwitch("Music", "One");
  m_Audio->SetSwitch("Level", "One");  // the same value again changes nothing
  m_Audio->SetSwitch("Level", "Two");
  m_Audio->SetSwitch("Level", "Unknown");  // no variant: the event's own sounds
  EXPECT_EQ(Played(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "a.wav"}));
  EXPECT_TRUE(m_Audio->IsPlaying(id)) << "the same instance plays on";
  m_Audio->StopEvent("Music");
  // Set while nothing is playing; the value is kept, and the next post starts with the variant for
  // Two.
  m_Audio->SetSwitch("Level", "Two");
  m_Audio->PostEvent("Music");
  EXPECT_EQ(Played().back(), "c.wav");
}

TEST_F(EventAudioTest, ALoopingSwitchEventPostedBeforeItsTrackIsChosenWaitsSilently) {
  const int id = m_Audio->PostEventOn("Track", nullptr);
  // A nonzero id although no sound has started: the instance exists and waits for its switch.
  ASSERT_NE(id, 0);
  EXPECT_TRUE(Played().empty());
  Steps(30);
  EXPECT_TRUE(m_Audio->IsEventActive("Track", nullptr)) << "waiting for its switch, it does not end";
  m_Audio->SetEventSwitch("Track", "One");
  // The waiting instance takes up the variant under the id it already has; no second post is
  // needed.
  EXPECT_EQ(Played(), (std::vector<std::string>{"b.wav"}));
  EXPECT_TRUE(m_Audio->IsPlaying(id));
  m_Audio->SetSwitch("Track", "Quiet");  // a value of no sounds: silent again, still there
  Steps(30);
  EXPECT_TRUE(m_Audio->IsEventActive("Track", nullptr));
  m_Audio->StopEvent("Track");
  EXPECT_FALSE(m_Audio->IsEventActive("Track", nullptr));
  EXPECT_EQ(m_Audio->PostEventOn("Hit", nullptr) != 0, true);
  // Unlike Track, this event has no switch that could give it a sound later, so no instance is
  // made.
  EXPECT_EQ(m_Audio->PostEventOn("Silent", nullptr), 0) << "an event of no sounds and no switch plays nothing";
}

// A null and a map without a name are valid and give an empty name. A list, or a name that is
// itself a list, is refused.
TEST_F(EventAudioTest, AnEventReferenceReadsANameOrAMapAndAsksItsIdUntilTheLayerKnowsIt) {
  struct Case {
    const char* yaml;
    const char* name;
    bool ok;
  } cases[] = {{"Hit", "Hit", true},  {"{name: Steps}", "Steps", true}, {"~", "", true}, {"{other: 1}", "", true},
               {"[1, 2]", "", false}, {"{name: [x]}", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaml);
    // Starts with a name that no case contains, so a refused read that cleared the field can be
    // told from one that left it alone.
    engine::AudioEventRef ref("before");
    engine::ReadContext ctx;
    const bool ok = engine::Codec<engine::AudioEventRef>::Read(YAML::Load(c.yaml), ref, ctx, "footStepSoundEvent");
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(ref.name, ok ? std::string(c.name) : std::string("before")) << "a refused value leaves the name";
  }
  engine::AudioEventRef hit("Hit"), unknown("Nowhere");
  // The references ask whichever layer is installed here. It is a plain pointer to the fixture's
  // object, so it has to be taken out again before the fixture destroys that object.
  engine::AudioMiddleware::SetInstance(m_Audio.get());
  EXPECT_EQ(hit.id(), m_Audio->EventId("Hit"));
  EXPECT_GT(hit.id(), 0);
  EXPECT_NE(m_Audio->EventId("Steps"), hit.id());
  // An id of 0 stands for "not known" and isn't kept, so the reference can ask again when another
  // layer is in place.
  EXPECT_EQ(unknown.id(), 0);
  engine::AudioMiddleware::SetInstance(nullptr);
  EXPECT_EQ(hit.id(), m_Audio->EventId("Hit")) << "kept once known";
  engine::AudioMiddleware::Reset();
  EXPECT_NE(unknown.id(), 0) << "asked again while 0: the recording layer knows every name";
}

TEST_F(EventAudioTest, UnknownEventsAndBrokenFilesAreSaidOnceAndPlayNothing) {
  // Three rounds of the same posts: what is logged in the first must not be logged again in the
  // second and third.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m_Audio->PostEventOn("Nope", nullptr), 0);
    EXPECT_EQ(m_Audio->PostEventOn("Broken", nullptr), 0);
    EXPECT_EQ(m_Audio->PostEventOn("Missing", nullptr), 0);
    EXPECT_EQ(m_Audio->PostEventOn("Silent", nullptr), 0);
    EXPECT_EQ(m_Audio->PostEventOn("Speech", nullptr), 0) << "no clip set";
  }
  EXPECT_TRUE(m_Log.Contains("Sound event 'Nope' is not in 'Events.yaml': it plays nothing"));
  // The one warning is for Nope. Silent and Speech also return 0 but are valid entries with
  // nothing to play, so they add neither a warning nor an error.
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning), 1u) << testing::PrintToString(m_Log.Messages());
  const std::vector<std::string> errors = m_Log.Messages(engine::LogLevel::Error);
  // One error for each unusable file, in the order of the first posts: Broken before Missing.
  ASSERT_EQ(errors.size(), 2u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("broken.wav' is not a RIFF WAVE file"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("nowhere.wav' can't be opened"), std::string::npos) << errors[1];
  EXPECT_TRUE(Played().empty());
  EXPECT_EQ(m_Audio->playingCount(), 0u);
}

TEST_F(EventAudioTest, NotifyIsHeardOnStartOnTheEndAndOnAStop) {
  std::vector<std::string> heard;
  auto notify = [&](AudioNotifyType type, const engine::AudioNotifyInfo& info) {
    // The event's name arrives through a pointer, so the text is copied into the list during the
    // callback.
    heard.push_back((type == AudioNotifyType::Started ? "started " : "finished ") + *info.eventName);
  };
  const int hit = m_Audio->PostEventOn("Hit", nullptr, notify);
  const int loop = m_Audio->PostEventOn("Loop", nullptr, notify);
  EXPECT_EQ(heard, (std::vector<std::string>{"started Hit", "started Loop"}));
  EXPECT_NEAR(m_Audio->PlayingLength(hit), 0.5f, 1e-6f);
  // 4 * 0.1 s = 0.4 s, just short of the 0.5 s that the sound lasts.
  Steps(4);
  EXPECT_TRUE(m_Audio->IsPlaying(hit));
  EXPECT_NEAR(m_Audio->PlaybackTime(hit), 0.4f, 1e-5f);
  Steps(1);  // 0.5 s: its sound is over
  EXPECT_FALSE(m_Audio->IsPlaying(hit));
  EXPECT_EQ(heard.back(), "finished Hit");
  // Another 3 s, longer than the 2 s file, so the loop passes its end at least once.
  Steps(30);  // the loop goes round
  EXPECT_TRUE(m_Audio->IsEventActive("Loop", nullptr));
  m_Audio->StopEvent("Loop");
  EXPECT_EQ(heard.back(), "finished Loop");
  EXPECT_FALSE(m_Audio->IsPlaying(loop));
  // Two starts and two finishes: going round sends no notification of its own.
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(EventAudioTest, ASoundPostedOnAnObjectEndsWhenTheObjectIsDestroyed) {
  auto crate = std::make_unique<engine::Object>();
  auto other = std::make_unique<engine::Object>();
  std::vector<const engine::Object*> finished;
  const int id = m_Audio->PostEventOn("Loop", crate.get(), [&](AudioNotifyType type, const engine::AudioNotifyInfo& i) {
    if (type == AudioNotifyType::Finished) finished.push_back(i.object);
  });
  m_Audio->PostEventOn("Loop", other.get());
  EXPECT_TRUE(m_Audio->IsEventActive("Loop", crate.get()));
  crate.reset();
  // The layer learns of the object's death in Update, so one step is needed before the sound
  // counts as ended.
  Steps(1);
  EXPECT_FALSE(m_Audio->IsPlaying(id));
  // The finish is still reported, but with a null object, so the callback is never handed a
  // pointer to the destroyed crate.
  EXPECT_EQ(finished, (std::vector<const engine::Object*>{nullptr}));
  EXPECT_TRUE(m_Audio->IsEventActive("Loop", other.get())) << "the other object's sound plays on";
  EXPECT_TRUE(m_Log.Contains("Audio: stop"));
  m_Audio->StopEventOn("Loop", other.get());
  EXPECT_EQ(m_Audio->playingCount(), 0u);
}

TEST_F(EventAudioTest, VolumesSnapshotsAndParametersSetTheGains) {
  EXPECT_NEAR(m_Audio->BusGain(0), 1, 1e-6f);
  m_Audio->SetMixerParameter("MasterVolume", 5);
  m_Audio->SetMixerParameter("SoundEffectsVolume", -5);
  // Master and bus add up in decibels: 5 - 5 = 0, which is a gain of 1.
  EXPECT_NEAR(m_Audio->BusGain(0), 1, 1e-5f);
  EXPECT_NEAR(m_Audio->mixerParameter("MasterVolume"), 5, 1e-6f);
  m_Audio->SetMixerParameter("MusicVolume", -std::numeric_limits<float>::infinity());
  // Minus infinity is stored as the floor, and a bus at the floor is fully silent even with the
  // master at 5.
  EXPECT_EQ(m_Audio->BusGain(1), 0.0f);
  EXPECT_EQ(m_Audio->mixerParameter("MusicVolume"), AudioVolume::kFloorDecibels);
  m_Audio->SetMixerParameter("NoSuchVolume", 0);
  m_Audio->SetMixerParameter("NoSuchVolume", 0);
  // Two calls with the same unknown name give a single warning.
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Warning), 1u);

  // The snapshot moves the bus over its fade, and back.
  m_Audio->TransitionToSnapshot("Paused", 1);
  Steps(5);
  // Halfway through the fade of 1 s the bus has moved by half of -20. The fade is even in
  // decibels, not in gain.
  EXPECT_NEAR(m_Audio->BusGain(0), AudioVolume::DecibelsToGain(-10), 1e-4f);
  // Brings the total to 1.1 s, a step past the end, so rounding in the summed time can't leave the
  // fade unfinished; the value then holds at -20.
  Steps(6);
  EXPECT_NEAR(m_Audio->BusGain(0), AudioVolume::DecibelsToGain(-20), 1e-4f);
  // Voiceover isn't named in the snapshot, so only the master's 5 dB acts on it.
  EXPECT_NEAR(m_Audio->BusGain(2), AudioVolume::DecibelsToGain(5), 1e-5f) << "a bus the snapshot leaves alone";
  m_Audio->TransitionToSnapshot("Default", 0);
  // A fade of 0 takes effect within the call, with no Update in between.
  EXPECT_NEAR(m_Audio->BusGain(0), 1, 1e-5f);
}

TEST_F(EventAudioTest, AVoiceEventPlaysTheClipSetOnItFromTheLanguagesFolder) {
  // The length can be asked for before the clip is set on an event or played.
  EXPECT_NEAR(m_Audio->ClipLength("Hello"), 1.5f, 1e-6f);
  m_Audio->SetEventClip("Speech", "Hello");
  const int id = m_Audio->PostEventOn("Speech", nullptr);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(m_Log.Contains("Voice/English/Hello.wav"));
  m_Audio->PauseEvent("Speech", true);
  // These 2 s are longer than the 1.5 s clip, so the event is still active afterwards only because
  // the pause holds its playback time.
  Steps(20);
  EXPECT_FALSE(m_Audio->IsPlaying(id)) << "a paused voice counts as not playing";
  EXPECT_TRUE(m_Audio->IsEventActive("Speech", nullptr));
  m_Audio->PauseEvent("Speech", false);
  // The time goes on from 0: 14 steps give 1.4 s, and the one after them reaches the clip's end at
  // 1.5 s.
  Steps(14);
  EXPECT_NEAR(m_Audio->PlaybackTime(id), 1.4f, 1e-4f);
  Steps(1);
  EXPECT_FALSE(m_Audio->IsEventActive("Speech", nullptr));
}

TEST(AudioEventTable, BadTablesAreRefusedNamingTheFileAndBadValuesAreDropped) {
  engine::LogCapture log;
  engine::AudioEventTable table;
  std::string error;
  EXPECT_FALSE(table.LoadText("events: [1, 2]", "Bad.yaml", error));
  EXPECT_EQ(error, "Bad.yaml: 'events' is not a map of event names");
  EXPECT_FALSE(table.LoadText("events: {a: [", "Bad.yaml", error));
  // The text isn't valid YAML and the wording comes from the parser, so only the file's name is
  // looked for.
  EXPECT_NE(error.find("Bad.yaml"), std::string::npos) << error;
  EXPECT_EQ(table.eventCount(), 0u) << "a refused text leaves the table as it was";
  ASSERT_TRUE(table.LoadText("buses: [SFX]\nevents:\n  A: {bus: Nope, pitch: [2, 1], choice: shuffle}\n  B: 3\n",
                             "Odd.yaml", error));
  EXPECT_EQ(table.eventCount(), 1u);
  ASSERT_NE(table.Find("A"), nullptr);
  EXPECT_EQ(table.Find("B"), nullptr);
  // A range whose first value is above its second is dropped whole, which leaves the pitch at its
  // default of 1.
  EXPECT_EQ(table.Find("A")->pitchMin, 1.0f);
  // One warning for each dropped value: the unknown bus, the reversed pitch range, the unknown
  // choice, and event B, which is a number instead of a map. A itself is kept without them.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4u) << testing::PrintToString(log.Messages());
  for (const std::string& m : log.Messages(engine::LogLevel::Warning)) EXPECT_EQ(m.rfind("Odd.yaml: ", 0), 0u) << m;
}

}  // namespace
