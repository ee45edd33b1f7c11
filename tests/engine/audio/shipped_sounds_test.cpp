// The game's sounds as shipped: the copies in data/Audio are what tools/sounds made (and makes
// again, where it is built) and the spoken lines what tools/voices spoke (and speaks again, where
// espeak-ng and sox are installed), the shipped event table reads cleanly, every sound it names
// loads, every event the game posts is in it, and every captioned voice-over has its clip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/event_audio.h"
#include "engine/base/log.h"
#include "tests/support/generated_art.h"

namespace {

// Whether the generator can run is settled at compile time: tool holds PF_SOUNDS_TOOL where the
// build defines it and is null elsewhere. The file list goes to the comparison either way.
TEST(ShippedSounds, TheShippedSoundsAreWhatTheGeneratorMade) {
#ifdef PF_SOUNDS_TOOL
  const char* tool = PF_SOUNDS_TOOL;
#else
  const char* tool = nullptr;
#endif
  // The paths are relative to both roots, so a sound must sit at the same place under
  // tools/sounds/Audio and under the test data's Audio. The list is kept by hand: a new generated
  // sound is covered once its path is added here, and its event is covered once it is added to the
  // list in EveryEventTheGamePostsPlaysAShippedSound.
  ExpectShippedArt(std::filesystem::path(PF_SOURCE_DIR) / "tools/sounds/Audio",
                   std::filesystem::path(PF_TEST_DATA_DIR) / "Audio",
                   {"Paper/Fold.wav",
                    "Paper/PlacePaper.wav",
                    "UI/Tap.wav",
                    "UI/Woosh1.wav",
                    "UI/Woosh2.wav",
                    "Gameplay/Boulder/RollLoop.wav",
                    "Gameplay/Boulder/WhooshIn.wav",
                    "Gameplay/Boulder/WhooshOut.wav",
                    "Gameplay/Draggable/WaterDrag.wav",
                    "Gameplay/Land.wav",
                    "Gameplay/Footsteps/Paper1.wav",
                    "Gameplay/Footsteps/Paper2.wav",
                    "Music/Demo.wav",
                    "Ambience/Demo.wav",
                    "Gameplay/Environment/Debris.wav",
                    "Gameplay/Doors/LargeStoneDoor.wav",
                    "Gameplay/PressurePad/On.wav",
                    "Gameplay/PressurePad/Off.wav",
                    "Gameplay/SqueakyDoor/Open.wav",
                    "Gameplay/SqueakyDoor/Close.wav",
                    "Cathedral/PowerNode/On.wav",
                    "Cathedral/PowerPadDown.wav",
                    "Cathedral/PowerPadUp.wav",
                    "Cathedral/PowerPadOn.wav",
                    "Cathedral/PowerPadOff.wav",
                    "Gameplay/Domino/On.wav",
                    "Gameplay/Domino/Off.wav",
                    "UI/FoldSuccess.wav",
                    "UI/SpeechBubbleOpen.wav",
                    "UI/SpeechBubbleClose.wav"},
                   tool, "sounds_audio");
}

TEST(ShippedSounds, TheShippedVoiceLinesAreWhatTheVoiceGeneratorSpoke) {
#ifdef PF_VOICES_TOOL
  const char* tool = PF_VOICES_TOOL;
#else
  const char* tool = nullptr;
#endif
  // The root on the tools side is tools/voices itself, since these paths already begin with Voice.
  // The same line appears once per language under the same name, which lets the captions below
  // name a clip without naming a language.
  ExpectShippedArt(std::filesystem::path(PF_SOURCE_DIR) / "tools/voices",
                   std::filesystem::path(PF_TEST_DATA_DIR) / "Audio",
                   {"Voice/English/Demo/Welcome.wav", "Voice/French/Demo/Welcome.wav"}, tool, "voices_audio");
  // The skip comes after the comparison on purpose: a mismatch found above still fails the test,
  // because googletest reports a test with failures as failed even if it then skips. Without a
  // mismatch, the result shows that the lines were not generated again.
  if (!tool) GTEST_SKIP() << "espeak-ng or sox is not installed: the voice lines were not spoken again (scripts/deps)";
}

TEST(ShippedSounds, EveryEventTheGamePostsPlaysAShippedSound) {
  // The capture has to exist before Create, so that warnings from reading the event table and
  // loading sounds count in the check at the end of the test.
  engine::LogCapture log;
  std::unique_ptr<engine::EventAudio> audio = engine::EventAudio::Create(PF_TEST_DATA_DIR, true);
  EXPECT_STREQ(audio->backend().name(), "null");
  // The events the game's code and data post, each with a sound of its own.
  for (const char* name : {"Paper/Fold",
                           "Paper/PlacePaper",
                           "UI/Tap",
                           "UI/Woosh1",
                           "UI/Woosh2",
                           "Gameplay/Boulder/RollLoop",
                           "Gameplay/Boulder/WhooshIn",
                           "Gameplay/Boulder/WhooshOut",
                           "Gameplay/Draggable/WaterDrag",
                           "Gameplay/Land",
                           "Gameplay/Footsteps/Paper",
                           "Gameplay/Environment/Debris",
                           "Gameplay/Doors/LargeStoneDoor",
                           "Gameplay/PressurePad/On",
                           "Gameplay/PressurePad/Off",
                           "Gameplay/SqueakyDoor/Open",
                           "Gameplay/SqueakyDoor/Close",
                           "Cathedral/PowerNode/On",
                           "Cathedral/PowerPadDown",
                           "Cathedral/PowerPadUp",
                           "Cathedral/PowerPadOn",
                           "Cathedral/PowerPadOff",
                           "Gameplay/Domino/On",
                           "Gameplay/Domino/Off",
                           "UI/FoldSuccess",
                           "UI/SpeechBubbleOpen",
                           "UI/SpeechBubbleClose"}) {
    SCOPED_TRACE(name);
    // An id of 0 means the event did not start. The footstep event has no file of its own name:
    // Paper1.wav and Paper2.wav are the shipped files behind it, so event names and file names
    // don't match one to one.
    const int id = audio->PostEventOn(name, nullptr);
    EXPECT_NE(id, 0);
    // Both bounds are exclusive, in seconds: a clip of 0.05 or less counts as empty, and one of
    // 1.5 or more is too long for an effect. Music and ambience are posted apart from this list
    // and are not held to these limits.
    EXPECT_GT(audio->PlayingLength(id), 0.05f);
    EXPECT_LT(audio->PlayingLength(id), 1.5f) << "a short sound";
  }
  // Music and ambience play the level's variant; the mixer's event plays nothing, quietly.
  audio->SetSwitch("Music", "Demo");
  // The switches are set before the posts because MusicSwitch and AmbienceSwitch choose their
  // sound by the value current at that time.
  audio->SetSwitch("Ambience", "Demo");
  EXPECT_NE(audio->PostEventOn("MusicSwitch", nullptr), 0);
  EXPECT_NE(audio->PostEventOn("AmbienceSwitch", nullptr), 0);
  // The id is not looked at here, as this event has nothing to play; a complaint about it would
  // show up in the log count at the end.
  audio->PostEvent("AudioMixer");
  for (const char* snapshot : {"Paused", "Default"}) EXPECT_NE(audio->table().FindSnapshot(snapshot), nullptr);
  // Index 0 is a valid bus, so the test is for a negative value and not for zero.
  for (const char* bus : {"Music", "Ambience", "SoundEffects", "Voiceover", "UI"})
    EXPECT_GE(audio->table().BusIndex(bus), 0) << bus;
  // Every captioned line is spoken in both languages.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(PF_TEST_DATA_DIR) / "Audio/Subs")) {
    const std::string text = FileBytes(entry.path());
    const size_t at = text.find("audioClipReference: ");
    // This must stop the test and not merely record a failure: with npos, the additions below
    // would wrap round and cut a meaningless clip name out of the start of the file.
    ASSERT_NE(at, std::string::npos) << entry.path();
    // The key is 20 characters long with its colon and space, so the name runs from at + 20 to the
    // end of the line. With the key at 100 and the line break at 150, it is the 30 characters from
    // 120. If the last line has no break, substr stops at the end of the text.
    const std::string clip = text.substr(at + 20, text.find('\n', at) - at - 20);
    for (const char* language : {"English", "French"}) {
      SCOPED_TRACE(clip + " in " + language);
      // The language is set before the length is asked for, since the same clip name stands for a
      // different recording in each language.
      audio->SetCurrentLanguage(language);
      EXPECT_GT(audio->ClipLength(clip), 1.0f);
    }
  }
  // One count covers the whole test, from creating the audio to the last caption, so a sound that
  // merely logs a problem while its checks pass still fails here.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u)
      << testing::PrintToString(log.Messages());
}

}  // namespace
