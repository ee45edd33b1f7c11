// The voice-over queue and its captions as the host plays them, on the audio layer's null backend
// with clips of known lengths: one voice-over at a time in queue order, the next one frame after
// the last ends, forcing, a clip without captions, the level load and the pause; and the captions
// reaching the subtitle line timed to the playback under a fixed time step; and the caption assets
// as read (their language fallback, a bad span dropped).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/audio/event_audio.h"
#include "engine/base/time.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/host/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/story/audio_manager.h"
#include "game/story/audio_sub.h"
#include "game/story/paper_event.h"
#include "game/story/paper_event_voiceovers.h"
#include "game/story/subtitles_display.h"
#include "tests/support/data_folder_test.h"
#include "tests/support/manager_host_fixture.h"
#include "tests/support/silent_wav.h"
#include "tests/support/test_access.h"

namespace {

std::string Sub(const std::string& clip, const std::string& captions) {
  return "type: Project.AudioSub\naudioClipReference: " + clip + "\nsubs:\n" + captions;
}

class VoiceoverTest : public ManagerHostTest {
 protected:
  // Clips A and B of 1 s, C of 2 s, Long of 10 s; NoCaptions has a clip but no captions.
  AudioManager& Begin() {
    WriteFile("Audio/Events.yaml",
              "buses: [SoundEffects, Music, Ambience, Voiceover, UI]\n"
              "events:\n  Speech/Dialog: {bus: Voiceover, voice: true}\n  AudioMixer: {}\n"
              "snapshots:\n  Default: {fade: 1}\n  Paused: {fade: 1}\n");
    for (auto [clip, seconds] : {std::pair{"A", 1.0f}, {"B", 1.0f}, {"C", 2.0f}, {"NoCaptions", 1.0f}, {"Long", 10.0f}})
      WriteFile(std::string("Audio/Voice/English/") + clip + ".wav", SilentWav(seconds));
    const std::string one = "  - {languageCode: English, captions: [{name: l0, startTime: 0, endTime: 0.9}]}\n";
    WriteFile("Audio/Subs/A.asset", Sub("A", one));
    WriteFile("Audio/Subs/B.asset", Sub("B", one));
    WriteFile("Audio/Subs/C.asset", Sub("C", one));
    WriteFile("Audio/Subs/Unspoken.asset", Sub("Unspoken", one));  // captions, but no clip
    // French first: an English speaker falls on the English entry, another language on French.
    WriteFile("Audio/Subs/Long.asset",
              Sub("Long",
                  "  - {languageCode: French, captions: [{name: fr, startTime: 0, endTime: 9}]}\n"
                  "  - languageCode: English\n    captions:\n"
                  "      - {name: first, startTime: 0, endTime: 6}\n"
                  "      - {name: second, startTime: 6.3, endTime: 9.3}\n"));
    WriteFile("Localization/Languages.yaml",
              "default: en\nlanguages:\n  - {name: English, code: en, table: English.yaml}\n"
              "  - {name: French, code: fr, table: French.yaml}\n");
    WriteFile("Localization/English.yaml", "\"Voice/Long:first\": \"Fold the paper, then walk\"\n");
    WriteFile("Localization/French.yaml", "\"Voice/Long:first\": \"Plie le papier\"\n");
    // Without the menus: no HUD holds the line, so the line of the scene (MakeDisplay) is spoken to.
    WriteManagers({{"AudioManager", "type: Project.AudioManager\nm_AudioLineSubs: [A, B, C, Long, Unspoken]\n"},
                   {"MenuManager", ""}});
    StartDriver();
    engine::Application::SetDataPath(Data().string());  // where the captions' terms are read
    m_Audio = engine::EventAudio::Create(Data().string(), true);
    engine::AudioMiddleware::SetInstance(m_Audio.get());
    dt = 0.1f;
    GlobalManagers::CreateInstance();
    return *GlobalManagers::audioManager();
  }
  void TearDown() override {
    ManagerHostTest::TearDown();
    engine::AudioMiddleware::Reset();
  }
  // The clips started, in order, as the null backend logged them.
  std::string Played() const {
    std::string played;
    for (const std::string& m : log.Messages()) {
      const size_t at = m.find("Voice/English/");
      if (m.rfind("Audio: play 'Speech/Dialog'", 0) == 0 && at != std::string::npos)
        played += (played.empty() ? "" : " ") + m.substr(at + 14, m.find(".wav") - at - 14);
    }
    return played;
  }
  SubtitlesDisplay* MakeDisplay() {
    engine::GameObject* o = engine::GameObject::Create("Subtitles");
    auto* text = o->AddComponent<engine::InlineSpriteText>();
    text->fontSize = 0.5f;
    engine::GameObject* back = engine::GameObject::Create("Backdrop", &o->transform());
    auto* image = back->AddComponent<engine::Image>();
    auto* display = o->AddComponent<SubtitlesDisplay>();
    display->SetText(text);
    display->SetBackground(image);
    m_Text = text;
    m_Back = back;
    return display;
  }
  const std::string& Shown() const { return m_Text->text; }

  std::unique_ptr<engine::EventAudio> m_Audio;
  engine::InlineSpriteText* m_Text = nullptr;
  engine::GameObject* m_Back = nullptr;
};

TEST_F(VoiceoverTest, VoiceOversPlayOneAtATimeInQueueOrderTheNextOneFrameAfterTheLastEnds) {
  AudioManager& audio = Begin();
  AudioManager::PlayVoiceover("A", VoiceoverPlayMode::Enqueue);
  AudioManager::PlayVoiceover("B", VoiceoverPlayMode::Enqueue);
  EXPECT_EQ(Played(), "A");
  EXPECT_TRUE(audio.IsPlayingVoiceover("A"));
  EXPECT_FALSE(audio.IsVoiceoverFree("B"));
  EXPECT_EQ(audio.queuedVoiceoverCount(), 1u);
  EXPECT_NEAR(audio.GetVoiceoverRemainingTime(), 2.0, 1e-6) << "all of A and B";
  Frame(5);
  EXPECT_NEAR(audio.GetVoiceoverRemainingTime(), 1.5, 1e-3);

  // A's second runs out in the frame that ends it; B starts at the start of the next one.
  int frames = 0;
  while (audio.IsPlayingVoiceover("A") && frames < 20) Frame(1), ++frames;
  EXPECT_EQ(frames, 5);
  EXPECT_TRUE(audio.IsVoiceoverFree("A"));
  EXPECT_FALSE(audio.IsPlayingAnyVoiceover());
  EXPECT_EQ(Played(), "A");
  Frame(1);
  EXPECT_EQ(Played(), "A B");
  EXPECT_TRUE(audio.IsPlayingVoiceover("B"));
  Frame(12);
  EXPECT_FALSE(audio.IsPlayingAnyVoiceover());
  EXPECT_EQ(Played(), "A B");
  EXPECT_EQ(m_Audio->playingCount(), 0u);
}

// A paper event's voice-over mark goes to the game's own queue: queued behind the one playing, or
// cutting in when forced; the director's pacing reads the queue's remaining time.
TEST_F(VoiceoverTest, APaperEventsVoiceoverMarkPlaysThroughTheQueue) {
  WriteFile("Story/Queued.asset", "type: Project.PaperEventVoiceoverMark\nm_VoicePath: B\n");
  WriteFile("Story/Forced.asset", "type: Project.PaperEventVoiceoverMark\nm_VoicePath: C\nm_PlayMode: 1\n");
  AudioManager& audio = Begin();
  auto* queued = engine::AssetDatabase::Get().Find<PaperEventVoiceoverMark>("Queued");
  auto* forced = engine::AssetDatabase::Get().Find<PaperEventVoiceoverMark>("Forced");
  ASSERT_TRUE(queued && forced);
  AudioManager::PlayVoiceover("A", VoiceoverPlayMode::Enqueue);
  queued->OnEmmit();
  EXPECT_EQ(Played(), "A");
  EXPECT_EQ(audio.queuedVoiceoverCount(), 1u);
  EXPECT_NEAR(PaperEventVoiceovers::RemainingSeconds(), 2.0, 1e-6) << "all of A and B";
  EXPECT_NEAR(PaperEventVoiceovers::ClipLength("C"), 2.0, 1e-3);
  forced->OnEmmit();
  EXPECT_EQ(Played(), "A C");
  EXPECT_EQ(audio.queuedVoiceoverCount(), 0u);
  EXPECT_TRUE(audio.IsPlayingVoiceover("C"));
}

TEST_F(VoiceoverTest, EnqueueingTheOnePlayingPlaysItAgainAndForcingDropsTheQueue) {
  AudioManager& audio = Begin();
  audio.EnqueueVoiceover("A");
  Frame(3);
  audio.EnqueueVoiceover("A");
  EXPECT_EQ(Played(), "A A") << "its one state was enqueued, so it no longer counted as playing";
  EXPECT_EQ(m_Audio->playingCount(), 1u) << "one voice at a time";
  EXPECT_NEAR(audio.GetVoiceoverRemainingTime(), 1.0, 1e-6);

  audio.EnqueueVoiceover("B");
  audio.ForceVoiceover("C");
  EXPECT_EQ(Played(), "A A C");
  EXPECT_TRUE(audio.IsPlayingVoiceover("C"));
  EXPECT_TRUE(audio.IsVoiceoverFree("A"));
  EXPECT_TRUE(audio.IsVoiceoverFree("B"));
  EXPECT_EQ(audio.queuedVoiceoverCount(), 0u);
  Frame(2);
  EXPECT_EQ(Played(), "A A C") << "the next-item step that A's end queued found nothing to start";
  EXPECT_TRUE(audio.IsPlayingVoiceover("C"));
}

TEST_F(VoiceoverTest, AClipWithoutCaptionsOrSoundIsSkippedAndALevelLoadOrEndOfPlayEndsTheVoiceOvers) {
  AudioManager& audio = Begin();
  audio.EnqueueVoiceover("NoCaptions");
  EXPECT_EQ(Played(), "");
  EXPECT_FALSE(audio.IsPlayingAnyVoiceover());
  // Behind another one: it is skipped in its turn, and the one after it starts a frame later.
  audio.EnqueueVoiceover("A");
  audio.EnqueueVoiceover("NoCaptions");
  audio.EnqueueVoiceover("Unspoken");
  audio.EnqueueVoiceover("B");
  while (audio.IsPlayingVoiceover("A")) Frame(1);
  EXPECT_EQ(Played(), "A");
  Frame(1);
  EXPECT_EQ(Played(), "A B") << "a clip missing in the speech language ends at once too";
  EXPECT_TRUE(log.Contains("Unspoken.wav", engine::LogLevel::Error));

  audio.EnqueueVoiceover("C");
  GlobalManagers::levelManager()->onBeforeLoadLevel.Raise();
  EXPECT_FALSE(audio.IsPlayingAnyVoiceover());
  EXPECT_TRUE(audio.IsVoiceoverFree("C"));
  EXPECT_EQ(m_Audio->playingCount(), 0u);
  Frame(3);
  EXPECT_EQ(Played(), "A B");

  audio.EnqueueVoiceover("A");
  ASSERT_NE(audio.audioController(), nullptr);
  driver->Shutdown();
  EXPECT_EQ(m_Audio->playingCount(), 0u) << "end of play stops the voice-over";
}

TEST_F(VoiceoverTest, PausingPausesTheVoiceOverAndEndsItsCaptions) {
  AudioManager& audio = Begin();
  SubtitlesDisplay* display = MakeDisplay();
  GameManager& game = *GlobalManagers::gameManager();
  TestAccess::isInMenuScene(*GlobalManagers::levelManager()) = false;
  audio.EnqueueVoiceover("Long");
  Frame(2);
  EXPECT_TRUE(display->isShowing());
  game.PauseGame();
  EXPECT_FALSE(m_Text->enabled()) << "the line hides while paused";
  Frame(80);  // past the second caption's start
  game.ResumeGame();
  EXPECT_TRUE(m_Text->enabled());
  EXPECT_TRUE(audio.IsPlayingVoiceover("Long"));
  for (int i = 0; i < 100; ++i) {
    Frame(1);
    ASSERT_EQ(Shown().find("second"), std::string::npos) << "captions after the pause are not shown";
  }
}

TEST_F(VoiceoverTest, CaptionsShowForTheirSpanRevealedAsTheVoiceOverPlays) {
  AudioManager& audio = Begin();
  SubtitlesDisplay* display = MakeDisplay();
  audio.EnqueueVoiceover("Long");
  const std::string full = "Fold the paper, then walk";  // 25 characters over a 6 s span: 4 s of reveal
  EXPECT_TRUE(display->isShowing());
  EXPECT_TRUE(m_Back->activeSelf());
  EXPECT_EQ(Shown(), "");
  Frame(7);  // 0.7 s: ceil(0.7 / 4 · 25) = 5
  EXPECT_EQ(Shown(), "Fold ");
  Frame(33);  // 4 s: all of it
  EXPECT_EQ(Shown(), full);

  // The language changes: the caption is translated again on the next frame.
  engine::LocalizationService::SetCurrentLanguageCode("fr");
  Frame(1);
  EXPECT_EQ(Shown(), "Plie le papier");
  engine::LocalizationService::SetCurrentLanguageCode("en");
  Frame(1);

  // The first caption ends 6 s after it began; the second is first seen at 6.3 s, at its start,
  // and has no translation: its term shows.
  while (engine::Time::time() < 6.05) Frame(1);
  EXPECT_FALSE(display->isShowing());
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(m_Back->activeSelf());
  Frame(3);
  EXPECT_TRUE(display->isShowing());
  EXPECT_LT(display->visibleCharacters(), 17);
  Frame(11);
  EXPECT_EQ(Shown(), "Voice/Long:second") << "a 3 s caption is revealed over 1 s";

  // The voice-over's end clears the line at once.
  audio.EndCurrentVoiceover();
  EXPECT_FALSE(display->isShowing());
  EXPECT_EQ(Shown(), "");
}

TEST_F(VoiceoverTest, ACaptionJoinedLateStartsItsClockLaterAndNoneShowWithSubtitlesOff) {
  Begin();
  SubtitlesDisplay* display = MakeDisplay();
  // 0.3 s into a 3 s span: nothing shows for 0.3 s, and the caption lasts 3.3 s from the call.
  const double called = engine::Time::time();
  display->DisplaySubtitle("Voice/Long:first", 0.1f, 3);
  EXPECT_EQ(display->visibleCharacters(), 0);
  Frame(3);
  EXPECT_EQ(display->visibleCharacters(), 0);
  Frame(1);
  EXPECT_GT(display->visibleCharacters(), 0);
  while (display->isShowing() && engine::Time::time() - called < 10) Frame(1);
  EXPECT_NEAR(engine::Time::time() - called, 3.3, 0.05);

  // Subtitles off: the voice-over plays and its captions are not shown.
  GlobalManagers::gameManager()->ChangeSubtitlesEnabled(false);
  GlobalManagers::audioManager()->EnqueueVoiceover("Long");
  Frame(2);
  EXPECT_TRUE(GlobalManagers::audioManager()->IsPlayingAnyVoiceover());
  EXPECT_FALSE(display->isShowing());
}

TEST(SubtitlesDisplayText, TheRevealStopsAtAWordBreak) {
  struct Case {
    const char* text;
    float percentage;
    int index;
  } cases[] = {
      {"", 0.5f, 0},
      {"Fold the paper", 0, 4},
      {"Fold the paper", 0.3f, 8},
      {"Fold the paper", 0.7f, 13},
      {"Fold the paper", 2, 13},
      {"Plie, vite!", 0.1f, 4},
      {"Élan vital", 0.1f, 4},
      {"word", -1, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SubtitlesDisplay::GetShowCharacters(c.text, c.percentage), c.index) << c.text << " at " << c.percentage;
}

}  // namespace

namespace {

class AudioSubTest : public engine::DataFolderTest {};

TEST_F(AudioSubTest, CaptionsFallBackToTheFirstLanguageAndABadSpanIsDroppedNamingTheFile) {
  Write("Subs/Line.asset",
        "type: Project.AudioSub\naudioClipReference: Intro/Line\nsubs:\n"
        "  - languageCode: English\n    captions:\n"
        "      - {name: a, startTime: 0, endTime: 1}\n      - {name: backwards, startTime: 2, endTime: 1.5}\n"
        "      - {name: empty, startTime: 3, endTime: 3}\n"
        "  - {languageCode: French, captions: [{name: f, startTime: 0, endTime: 2}]}\n");
  Write("Subs/Silent.asset", "type: Project.AudioSub\naudioClipReference: Intro/Silent\n");
  Index();
  engine::LogCapture log;
  auto* line = engine::AssetDatabase::Get().Find<AudioSub>("Line");
  ASSERT_NE(line, nullptr);
  struct Case {
    const char* language;
    const char* first;
    size_t count;
  } cases[] = {{"English", "a", 1}, {"French", "f", 1}, {"German", "a", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::vector<AudioSub::SubCaption>& captions = line->GetSubCaptions(c.language);
    ASSERT_EQ(captions.size(), c.count);
    EXPECT_EQ(captions[0].name, c.first);
  }
  EXPECT_EQ(line->CaptionTerm(line->GetSubCaptions("English")[0]), "Voice/Intro/Line:a");
  EXPECT_TRUE(
      log.Contains("Caption 'backwards' of 'English' in 'Subs/Line.asset' ends at 1.5 s, not after its start at 2 s",
                   engine::LogLevel::Warning))
      << testing::PrintToString(log.Messages());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);

  auto* silent = engine::AssetDatabase::Get().Find<AudioSub>("Silent");
  ASSERT_NE(silent, nullptr);
  EXPECT_TRUE(silent->GetSubCaptions("English").empty());
  EXPECT_TRUE(log.Contains("Captions 'Subs/Silent.asset' have no language", engine::LogLevel::Warning));
}

}  // namespace
