// The sound components in a loaded level, on the audio layer's null backend: a section's sound
// plays while its section is active and leaves alone one started elsewhere, the level's music and
// ambience start with their track chosen and come back after a device change, the ambience stops
// with its level while the music plays on, and a footstep plays the surface's event.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/event_audio.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/actors/player_actor.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_transform.h"
#include "game/story/sound_components.h"
#include "tests/support/level_test_bed.h"
#include "tests/support/silent_wav.h"

namespace {

class SoundComponentsTest : public LevelTestBed {
 protected:
  // Alpha's second section scene holds a section sound on an object of its own ("Speaker"); Alpha's
  // main scene the music and the ambience.
  void StartInAlpha() {
    WriteFile(
        "Audio/Events.yaml",
        "buses: [SoundEffects, Music, Ambience, Voiceover, UI]\nevents:\n"
        "  River: {bus: Ambience, sounds: [Loop.wav], loop: true}\n"
        "  Step/Stone: {bus: SoundEffects, sounds: [Step.wav]}\n"
        "  MusicSwitch: {bus: Music, loop: true, switch: Music, variants: {Alpha: [Alpha.wav], Beta: [Beta.wav]}}\n"
        "  AmbienceSwitch: {bus: Ambience, loop: true, switch: Ambience, variants: {Alpha: [Wind.wav]}}\n");
    for (const char* file : {"Loop.wav", "Alpha.wav", "Beta.wav", "Wind.wav"})
      WriteFile(std::string("Audio/") + file, SilentWav(1));
    WriteFile("Audio/Step.wav", SilentWav(0.1f));
    folder().Append(
        "Scenes/Alpha_S2.scene",
        "  - name: Speaker\n    id: 50\n"
        "  - name: Section Sound\n    components:\n"
        "      - {type: Project.PlaySoundWithLevelSection, audioEvent: River, m_AudioReferenceObject: 50}\n");
    folder().Append("Scenes/Alpha.scene",
                    "  - name: Level Sound\n    components:\n"
                    "      - {type: Project.PlayMusicOnStart, audioEvent: Alpha}\n"
                    "      - {type: Project.PlayAudioSwitchEventOnStart, audioEvent: Alpha}\n");
    Start();
    m_Audio = engine::EventAudio::Create(Data().string(), true);
    engine::AudioMiddleware::SetInstance(m_Audio.get());
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
  }
  void TearDown() override {
    LevelTestBed::TearDown();
    engine::AudioMiddleware::Reset();
  }
  int Plays(const std::string& what) const {
    int n = 0;
    for (const std::string& m : log.Messages()) n += m.rfind("Audio: play '" + what, 0) == 0;
    return n;
  }
  engine::GameObject* Speaker() const { return engine::World::Get().Find("Speaker"); }

  std::unique_ptr<engine::EventAudio> m_Audio;
};

TEST_F(SoundComponentsTest, ASectionsSoundPlaysWhileItsSectionIsActive) {
  StartInAlpha();
  ASSERT_EQ(levels().GetActiveSection(), Section("Alpha_S1"));
  auto* sound = engine::World::Get().Find("Section Sound")->GetComponent<PlaySoundWithLevelSection>();
  EXPECT_EQ(sound->levelSection(), Section("Alpha_S2")) << "the section named after its scene";
  EXPECT_FALSE(m_Audio->IsEventActive("River", nullptr)) << "a neighbour of the active section is not active";

  struct Step {
    const char* section;
    bool playing;
    int plays;
  } steps[] = {{"Alpha_S2", true, 1}, {"Alpha_S1", false, 1}, {"Alpha_S2", true, 2}};
  for (const Step& s : steps) {
    levels().SetActiveSectionReference(Section(s.section));
    SCOPED_TRACE(s.section);
    EXPECT_EQ(sound->playing(), s.playing);
    EXPECT_EQ(m_Audio->IsEventActive("River", Speaker()), s.playing);
    EXPECT_EQ(Plays("River"), s.plays);
  }
  Frame(8);
  EXPECT_TRUE(m_Audio->IsEventActive("River", Speaker())) << "it loops";

  // Started elsewhere on the same object: not posted again, and not the component's to stop.
  levels().SetActiveSectionReference(Section("Alpha_S1"));
  m_Audio->PostEventOn("River", Speaker());
  levels().SetActiveSectionReference(Section("Alpha_S2"));
  EXPECT_FALSE(sound->playing());
  EXPECT_EQ(Plays("River"), 3);
  levels().SetActiveSectionReference(Section("Alpha_S1"));
  EXPECT_TRUE(m_Audio->IsEventActive("River", Speaker()));
}

TEST_F(SoundComponentsTest, MusicAndAmbienceStartWithTheirTrackAndTheAmbienceEndsWithItsLevel) {
  StartInAlpha();
  EXPECT_EQ(Plays("MusicSwitch' " + (Data() / "Audio/Alpha.wav").string()), 1);
  EXPECT_EQ(Plays("AmbienceSwitch' " + (Data() / "Audio/Wind.wav").string()), 1);

  // A device change posts both again, once each, with the track chosen before.
  engine::AudioMiddleware::onAudioConfigurationChanged.Raise(true);
  EXPECT_EQ(Plays("MusicSwitch' " + (Data() / "Audio/Alpha.wav").string()), 2);
  EXPECT_EQ(Plays("AmbienceSwitch"), 2);
  EXPECT_EQ(m_Audio->playingCount(), 2u);

  // Leaving the level: the ambience stops with its object, the music plays on.
  ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(m_Audio->IsEventActive("AmbienceSwitch", nullptr));
  EXPECT_TRUE(m_Audio->IsEventActive("MusicSwitch", nullptr));
  m_Audio->SetSwitch("Music", "Beta");
  EXPECT_EQ(Plays("MusicSwitch' " + (Data() / "Audio/Beta.wav").string()), 1) << "the playing music changes track";
}

TEST_F(SoundComponentsTest, AFootstepPlaysTheSurfaceEventOnThePlayersSoundObject) {
  WriteFile("Surfaces/Stone.asset", "type: Project.SurfaceType\nfootStepSoundEvent: Step/Stone\n");
  folder().Append("Managers/MapManager.asset", "m_SurfaceTypes: [Stone]\n");
  StartInAlpha();
  engine::GameObject* o = engine::GameObject::Create("Walker");
  auto* steps = o->AddComponent<Footsteps>();
  steps->PlayFootstep();
  EXPECT_EQ(Plays("Step/Stone"), 0) << "no player: nothing";
  auto* player = o->AddComponent<PlayerActor>();
  steps->playerActor = engine::Ref<PlayerActor>(player);
  ASSERT_NE(player->mapTransform(), nullptr);
  player->mapTransform()->SetVisualNodePosition({40.4f, 40.6f});  // off the map: the table's first surface
  steps->PlayFootstep();
  EXPECT_EQ(Plays("Step/Stone"), 1);
  EXPECT_TRUE(m_Audio->IsEventActive("Step/Stone", player->audioReferenceObject()));
}

}  // namespace
