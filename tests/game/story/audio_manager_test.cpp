// The audio manager as the host begins it: the six volumes reach the mixer in decibels at begin
// play and on each change (master 5 dB above), the settings record carries them, a pause moves the
// mixer to "Paused" and back, and the manager ticks the audio layer, so a sound posted through the
// paper's link ends when its length has played.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_volume.h"
#include "engine/audio/event_audio.h"
#include "game/host/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/story/audio_manager.h"
#include "tests/support/manager_host_fixture.h"
#include "tests/support/test_access.h"

namespace {

class AudioManagerTest : public ManagerHostTest {
 protected:
  AudioManager& Begin() {
    m_Audio = engine::EventAudio::Create(PF_TEST_DATA_DIR, true);
    engine::AudioMiddleware::SetInstance(m_Audio.get());
    WriteManagers();
    StartDriver();
    GlobalManagers::CreateInstance();
    return *GlobalManagers::audioManager();
  }
  void TearDown() override {
    ManagerHostTest::TearDown();
    engine::AudioMiddleware::Reset();
  }
  float Db(const std::string& parameter) const { return m_Audio->mixerParameter(parameter); }

  std::unique_ptr<engine::EventAudio> m_Audio;
};

TEST_F(AudioManagerTest, VolumesReachTheMixerInDecibelsAtBeginPlayAndOnChange) {
  AudioManager& audio = Begin();
  EXPECT_FLOAT_EQ(Db("MasterVolume"), 5);
  for (const char* p : {"MusicVolume", "AmbienceVolume", "VoiceoverVolume", "SoundEffectsVolume", "UIVolume"})
    EXPECT_FLOAT_EQ(Db(p), 0) << p;
  audio.SetMasterVolume(0.5f);
  audio.SetMusicVolume(0.5f);
  audio.SetSFXVolume(0);
  audio.SetUIVolume(0.1f);
  EXPECT_NEAR(Db("MasterVolume"), -1.0206f, 1e-3f);
  EXPECT_NEAR(Db("MusicVolume"), -6.0206f, 1e-3f);
  EXPECT_EQ(Db("SoundEffectsVolume"), engine::AudioVolume::kFloorDecibels);
  EXPECT_NEAR(Db("UIVolume"), -20, 1e-3f);
  EXPECT_EQ(m_Audio->BusGain(m_Audio->table().BusIndex("SoundEffects")), 0.0f);
  EXPECT_FLOAT_EQ(audio.GetUIVolume(), 0.1f);

  SaveRecords::GameSettings settings;
  audio.CaptureSettings(settings);
  EXPECT_EQ(settings.masterVolume, 0.5f);
  EXPECT_EQ(settings.SFXVolume, 0.0f);
  settings.voiceoverVolume = 0.5f;
  audio.RestoreSettings(settings, false);
  EXPECT_FLOAT_EQ(Db("VoiceoverVolume"), 0) << "an invalid record keeps the volumes";
  audio.RestoreSettings(settings, true);
  EXPECT_NEAR(Db("VoiceoverVolume"), -6.0206f, 1e-3f);
}

TEST_F(AudioManagerTest, APauseMovesTheMixerToPausedAndTheManagerTicksTheLayer) {
  Begin();
  GameManager& game = *GlobalManagers::gameManager();
  TestAccess::isInMenuScene(*GlobalManagers::levelManager()) = false;
  const int sfx = m_Audio->table().BusIndex("SoundEffects");
  game.PauseGame();
  Frame(8);  // 2 s of unscaled time: the 1 s fade is done
  EXPECT_NEAR(m_Audio->BusGain(sfx), engine::AudioVolume::DecibelsToGain(5 - 12), 1e-4f);
  game.ResumeGame();
  Frame(8);
  EXPECT_NEAR(m_Audio->BusGain(sfx), engine::AudioVolume::DecibelsToGain(5), 1e-4f);

  m_Audio->PostEvent("UI/Tap");
  EXPECT_TRUE(m_Audio->IsEventActive("UI/Tap", nullptr));
  Frame(1);
  EXPECT_FALSE(m_Audio->IsEventActive("UI/Tap", nullptr)) << "the tap is shorter than a frame";
}

}  // namespace
