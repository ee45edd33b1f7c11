#pragma once
// AudioManager: the game's manager of sound. It holds the player's six volumes and pushes them to
// the mixer in decibels (at begin play and on every change), moves the mixer to the "Paused"
// snapshot while the game is paused, advances the audio layer each frame, and is the paper's way to
// the sound layer (it binds itself as PaperSound while it plays). Interim: the voice-over queue
// ("Speech/Dialog" with its clip set) and its captions come with the HUD's subtitle line.

#include <string>
#include <vector>

#include "engine/event/event.h"
#include "game/core/save_records.h"
#include "game/host/global_managers.h"
#include "game/paper/paper_links.h"

class AudioManager : public GlobalManagers::Manager, public PaperSound {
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

  ~AudioManager() override;

  // Posts to the middleware in use (nothing without one, or for an unnamed event).
  void PostSound(const std::string& event, PaperSoundAction action, float value) override;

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

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  void OnPauseChange();
  // Stores a linear volume and sends it to the mixer.
  void SetVolume(float& field, const std::string& parameter, float v, float offsetDecibels = 0);

  float m_MasterVolume = 1, m_MusicVolume = 1, m_AmbienceVolume = 1, m_VoiceoverVolume = 1, m_SFXVolume = 1,
        m_UIVolume = 1;
  engine::EventToken m_UpdateToken, m_PauseToken;
};
