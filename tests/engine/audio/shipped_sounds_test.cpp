// The game's sounds as shipped: the copies in data/Audio are what tools/sounds made (and makes
// again, where it is built), the shipped event table reads cleanly, every sound it names loads, and
// every event the game posts is in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/event_audio.h"
#include "engine/base/log.h"
#include "tests/support/generated_art.h"

namespace {

TEST(ShippedSounds, TheShippedSoundsAreWhatTheGeneratorMade) {
#ifdef PF_SOUNDS_TOOL
  const char* tool = PF_SOUNDS_TOOL;
#else
  const char* tool = nullptr;
#endif
  ExpectShippedArt(std::filesystem::path(PF_SOURCE_DIR) / "tools/sounds/Audio",
                   std::filesystem::path(PF_TEST_DATA_DIR) / "Audio",
                   {"Paper/Fold.wav", "Paper/PlacePaper.wav", "UI/Tap.wav", "UI/Woosh1.wav", "UI/Woosh2.wav",
                    "Gameplay/Boulder/RollLoop.wav", "Gameplay/Boulder/WhooshIn.wav", "Gameplay/Boulder/WhooshOut.wav",
                    "Gameplay/Draggable/WaterDrag.wav", "Gameplay/Land.wav", "Gameplay/Footsteps/Paper1.wav",
                    "Gameplay/Footsteps/Paper2.wav", "Music/Demo.wav", "Ambience/Demo.wav"},
                   tool, "sounds_audio");
}

TEST(ShippedSounds, EveryEventTheGamePostsPlaysAShippedSound) {
  engine::LogCapture log;
  std::unique_ptr<engine::EventAudio> audio = engine::EventAudio::Create(PF_TEST_DATA_DIR, true);
  EXPECT_STREQ(audio->backend().name(), "null");
  // The events the game's code and data post, each with a sound of its own.
  for (const char* name : {"Paper/Fold", "Paper/PlacePaper", "UI/Tap", "UI/Woosh1", "UI/Woosh2",
                           "Gameplay/Boulder/RollLoop", "Gameplay/Boulder/WhooshIn", "Gameplay/Boulder/WhooshOut",
                           "Gameplay/Draggable/WaterDrag", "Gameplay/Land", "Gameplay/Footsteps/Paper"}) {
    SCOPED_TRACE(name);
    const int id = audio->PostEventOn(name, nullptr);
    EXPECT_NE(id, 0);
    EXPECT_GT(audio->PlayingLength(id), 0.05f);
    EXPECT_LT(audio->PlayingLength(id), 1.5f) << "a short sound";
  }
  // Music and ambience play the level's variant; the mixer's event plays nothing, quietly.
  audio->SetSwitch("Music", "Demo");
  audio->SetSwitch("Ambience", "Demo");
  EXPECT_NE(audio->PostEventOn("MusicSwitch", nullptr), 0);
  EXPECT_NE(audio->PostEventOn("AmbienceSwitch", nullptr), 0);
  audio->PostEvent("AudioMixer");
  for (const char* snapshot : {"Paused", "Default"}) EXPECT_NE(audio->table().FindSnapshot(snapshot), nullptr);
  for (const char* bus : {"Music", "Ambience", "SoundEffects", "Voiceover", "UI"})
    EXPECT_GE(audio->table().BusIndex(bus), 0) << bus;
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u)
      << testing::PrintToString(log.Messages());
}

}  // namespace
