#pragma once
// AudioManager: the game's manager of sound. It holds the player's six volumes and pushes them to
// the mixer in decibels (at begin play and on every change; the master 5 dB above the setting),
// moves the mixer to the "Paused" snapshot while the game is paused, advances the audio layer each
// frame (in the host's early update, unscaled time).
//
// It plays the voice-overs one at a time from one queue, each a clip reference played through
// "Speech/Dialog" on the persistent "[Audio Controller]" object, its captions (`AudioSub` assets
// named in `m_AudioLineSubs`, "Voice/<clip>:<caption>" terms) sent to the subtitle line as its
// playback enters their spans, unless the player turned subtitles off. A newer start stops an older
// one; the next queued one starts on the main-thread dispatcher a frame after the last ends, and
// only when nothing else started meanwhile. A clip without captions is never played, one missing in
// the speech language ends at once (neither holds the queue), and a level load ends them all.

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/audio/audio_event_ref.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/game_object.h"
#include "game/core/save_records.h"
#include "game/host/global_managers.h"
#include "game/story/audio_sub.h"

enum class VoiceoverPlayMode { Enqueue = 0, Force = 1 };
enum class VoiceoverPlayState { Enqueued = 0, Playing = 1, Free = 2 };

class AudioManager : public GlobalManagers::Manager {
  PF_OBJECT(AudioManager, GlobalManagers::Manager)

 public:
  static inline const std::string k_MasterVolumeParam = "MasterVolume";
  static inline const std::string k_MusicVolumeParam = "MusicVolume";
  static inline const std::string k_AmbienceVolumeParam = "AmbienceVolume";
  static inline const std::string k_VoiceoverVolumeParam = "VoiceoverVolume";
  static inline const std::string k_SFXVolumeParam = "SoundEffectsVolume";
  static inline const std::string k_UIVolumeParam = "UIVolume";
  // The master parameter sits this far above the others at every volume.
  static constexpr float kMasterOffsetDecibels = 5;

  // Linear volumes 0..1: each setter stores the value and sends it to the mixer at once.
  void SetMasterVolume(float v);
  void SetMusicVolume(float v);
  void SetAmbienceVolume(float v);
  void SetVoiceoverVolume(float v);
  void SetSFXVolume(float v);
  void SetUIVolume(float v);
  float GetMasterVolume() const { return m_MasterVolume; }
  float GetMusicVolume() const { return m_MusicVolume; }
  float GetAmbienceVolume() const { return m_AmbienceVolume; }
  float GetVoiceoverVolume() const { return m_VoiceoverVolume; }
  float GetSFXVolume() const { return m_SFXVolume; }
  float GetUIVolume() const { return m_UIVolume; }

  void CaptureSettings(SaveRecords::GameSettings& settings) const;
  // Applies the six volumes when `valid`; keeps the current ones otherwise.
  void RestoreSettings(const SaveRecords::GameSettings& settings, bool valid);

  // One state per clip reference ever asked about; the same one is queued again when its
  // reference is enqueued again.
  struct VoiceoverState {
    std::string path;
    VoiceoverPlayState state = VoiceoverPlayState::Free;
  };

  // --- voice-overs --------------------------------------------------------------------------------
  // On the game's audio manager (nothing without one).
  static void PlayVoiceover(const std::string& audioClipReference, VoiceoverPlayMode playMode);
  // After the queued ones; at once when nothing plays.
  void EnqueueVoiceover(const std::string& audioClipReference);
  // Drops the queue and the one playing, and plays this one at once.
  void ForceVoiceover(const std::string& audioClipReference);
  // Stops the one playing and clears the subtitle line; the next queued one starts next frame.
  void EndCurrentVoiceover();
  void ClearVoiceoverQueue();
  void StopAndClearVoiceovers();
  bool IsPlayingAnyVoiceover() const;
  bool IsPlayingVoiceover(const std::string& path) const;
  bool IsVoiceoverFree(const std::string& path);
  // The captions of a clip reference, or null (a clip without them is never played).
  AudioSub* GetAudioSub(const std::string& audioClipReference) const;
  // Seconds still to be heard: the rest of the one playing and every queued one's length.
  double GetVoiceoverRemainingTime();
  // The clip reference as the voice folder names it: no ".wav", forward slashes.
  static std::string LocalizedClipPath(const std::string& clipPath);
  // The length in seconds of the clip in the speech language, 0 when it does not load.
  float GetLocalizedAudioClipLength(const std::string& clipPath);
  size_t queuedVoiceoverCount() const { return m_VoiceoverQueue.size(); }
  const std::string* currentVoiceover() const { return m_CurrentVoiceover ? &m_CurrentVoiceover->path : nullptr; }
  // What the voice-overs are posted on: made at begin play, kept across scene loads.
  engine::GameObject* audioController() const { return m_AudioController.Get(); }

  static void DeclareFields(engine::Fields<AudioManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  void OnPauseChange();
  VoiceoverState& StateOf(const std::string& path);
  void StartVoiceover(VoiceoverState& item);
  void StartNextVoiceover();
  void AudioEventNotify(engine::AudioNotifyType type, const engine::AudioNotifyInfo& info);
  // Sends the captions to the subtitle line as the voice-over's playback enters their spans; ends
  // when it no longer plays (a paused voice-over included).
  engine::Routine DisplaySubtitles(int playingId, const AudioSub* sub);
  void StopCaptions();
  // Stores a linear volume and sends it to the mixer.
  void SetVolume(float& field, const std::string& parameter, float v, float offsetDecibels = 0);

  float m_MasterVolume = 1, m_MusicVolume = 1, m_AmbienceVolume = 1, m_VoiceoverVolume = 1, m_SFXVolume = 1,
        m_UIVolume = 1;
  engine::Subscriptions m_Subscriptions{this};

  std::vector<engine::Ref<AudioSub>> m_AudioLineSubs;
  engine::AudioEventRef SpeechDialogue{"Speech/Dialog"};
  std::deque<VoiceoverState*> m_VoiceoverQueue;
  std::unordered_map<std::string, std::unique_ptr<VoiceoverState>> m_VoiceoverMap;
  engine::Ref<engine::GameObject> m_AudioController;
  VoiceoverState* m_CurrentVoiceover = nullptr;
  AudioSub* m_CurrentAudioSub = nullptr;
  int m_VoiceoverPlayingId = 0;  // the layer's playing id of the current voice-over, 0 before it starts
  engine::RoutineHandle m_SubCoroutine;
};
