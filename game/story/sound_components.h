#pragma once
// The sounds levels place: the level's music and ambience (a switch event started before the first
// frame with the level's track chosen by switch value), a looping sound heard while its level
// section is active, and the character's footsteps on the surface under it (at each footfall of its
// walk animation; nodes without a surface take the map manager's first, the paper's ground,
// data/Audio/Surfaces).

#include <string>

#include "engine/audio/audio_event_ref.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class GameObject;
}  // namespace engine
class LevelSectionReference;
class PlayerActor;

// Plays a switch event with the switch set to `audioEvent`, and again (the switch kept) when the
// output device changes. The ambience stops when its object goes; the music plays on across the
// level change that destroys it.
class AudioSwitchEventPlayer : public engine::Component {
  PF_OBJECT(AudioSwitchEventPlayer, engine::Component)

 public:
  std::string audioEvent;  // the switch value: the level's track

 protected:
  explicit AudioSwitchEventPlayer(const char* eventName, bool stopOnDestroy)
      : m_Event(eventName), m_StopOnDestroy(stopOnDestroy) {}
  engine::AudioEventRef& switchEvent() { return m_Event; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  engine::AudioEventRef m_Event;

 private:
  void OnAudioConfigurationChanged();

  bool m_StopOnDestroy;
  engine::Subscriptions m_Subscriptions{this};
};

class PlayAudioSwitchEventOnStart : public AudioSwitchEventPlayer {
  PF_OBJECT(PlayAudioSwitchEventOnStart, AudioSwitchEventPlayer)

 public:
  PlayAudioSwitchEventOnStart() : AudioSwitchEventPlayer("AmbienceSwitch", true) {}
  static void DeclareFields(engine::Fields<PlayAudioSwitchEventOnStart>& f);
};

class PlayMusicOnStart : public AudioSwitchEventPlayer {
  PF_OBJECT(PlayMusicOnStart, AudioSwitchEventPlayer)

 public:
  PlayMusicOnStart() : AudioSwitchEventPlayer("MusicSwitch", false) {}
  static void DeclareFields(engine::Fields<PlayMusicOnStart>& f);
};

// Plays its event on the reference object (the player camera's when none is set) while the level
// section named after its own scene is active, and stops it when the section is left. A sound
// already playing there that it did not start is left alone.
class PlaySoundWithLevelSection : public engine::Component {
  PF_OBJECT(PlaySoundWithLevelSection, engine::Component)

 public:
  std::string audioEvent;

  bool playing() const { return m_Playing; }
  LevelSectionReference* levelSection() const;
  static void DeclareFields(engine::Fields<PlaySoundWithLevelSection>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Evaluate();

  engine::Ref<engine::GameObject> m_AudioReferenceObject;
  bool m_Playing = false;
  engine::Ref<LevelSectionReference> m_LevelSection;
  engine::Subscriptions m_Subscriptions{this};
};

// Plays the footstep of the surface under the character (an animation event calls PlayFootstep).
class Footsteps : public engine::Component {
  PF_OBJECT(Footsteps, engine::Component)

 public:
  engine::Ref<PlayerActor> playerActor;

  void PlayFootstep();
  static void DeclareFields(engine::Fields<Footsteps>& f);
};
