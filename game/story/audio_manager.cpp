#include "game/story/audio_manager.h"

#include "engine/audio/audio_middleware.h"
#include "engine/audio/audio_volume.h"
#include "engine/base/time.h"
#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"

PF_REGISTER_TYPE(AudioManager, "Project.AudioManager", GlobalManagers::Manager)

namespace {
const std::string kPitchParameter = "Pitch";
const std::string kVolumeParameter = "Volume";
const std::string kSpeechEvent = "Speech/Dialog";
const std::string kPausedSnapshot = "Paused";
const std::string kDefaultSnapshot = "Default";
constexpr float kSnapshotSeconds = 1;
}  // namespace

AudioManager::~AudioManager() { PaperSound::Unbind(this); }

void AudioManager::OnBeginPlay() {
  PaperSound::Bind(this);
  m_UpdateToken = GlobalManagers::onEarlyUpdate.Add(
      [] {
        if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance())
          audio->Update(engine::Time::unscaledDeltaTime());
      },
      this);
  if (GameManager* game = GlobalManagers::gameManager())
    m_PauseToken = game->onPauseChange.Add([this] { OnPauseChange(); }, this);
  SetMasterVolume(m_MasterVolume);
  SetMusicVolume(m_MusicVolume);
  SetAmbienceVolume(m_AmbienceVolume);
  SetVoiceoverVolume(m_VoiceoverVolume);
  SetSFXVolume(m_SFXVolume);
  SetUIVolume(m_UIVolume);
}

void AudioManager::OnEndPlay() {
  PaperSound::Unbind(this);
  GlobalManagers::onEarlyUpdate.Remove(m_UpdateToken);
  if (GameManager* game = GlobalManagers::gameManager()) game->onPauseChange.Remove(m_PauseToken);
}

void AudioManager::PostSound(const std::string& event, PaperSoundAction action, float value) {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  if (!audio || event.empty()) return;
  switch (action) {
    case PaperSoundAction::Play: audio->PostEvent(event); break;
    case PaperSoundAction::Stop: audio->StopEvent(event); break;
    case PaperSoundAction::SetPitch: audio->SetEventParameter(event, kPitchParameter, value); break;
    case PaperSoundAction::SetVolume: audio->SetEventParameter(event, kVolumeParameter, value); break;
  }
}

// ---- Volumes -----------------------------------------------------------------------------------------

void AudioManager::SetVolume(float& field, const std::string& parameter, float v, float offsetDecibels) {
  field = v;
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance())
    audio->SetMixerParameter(parameter, engine::AudioVolume::LinearToDecibels(v, offsetDecibels));
}

void AudioManager::SetMasterVolume(float v) {
  SetVolume(m_MasterVolume, k_MasterVolumeParam, v, kMasterOffsetDecibels);
}
void AudioManager::SetMusicVolume(float v) { SetVolume(m_MusicVolume, k_MusicVolumeParam, v); }
void AudioManager::SetAmbienceVolume(float v) { SetVolume(m_AmbienceVolume, k_AmbienceVolumeParam, v); }
void AudioManager::SetVoiceoverVolume(float v) { SetVolume(m_VoiceoverVolume, k_VoiceoverVolumeParam, v); }
void AudioManager::SetSFXVolume(float v) { SetVolume(m_SFXVolume, k_SFXVolumeParam, v); }
void AudioManager::SetUIVolume(float v) { SetVolume(m_UIVolume, k_UIVolumeParam, v); }

void AudioManager::CaptureSettings(SaveRecords::GameSettings& settings) const {
  settings.masterVolume = m_MasterVolume;
  settings.musicVolume = m_MusicVolume;
  settings.ambienceVolume = m_AmbienceVolume;
  settings.voiceoverVolume = m_VoiceoverVolume;
  settings.SFXVolume = m_SFXVolume;
  settings.UIVolume = m_UIVolume;
}

void AudioManager::RestoreSettings(const SaveRecords::GameSettings& settings, bool valid) {
  if (!valid) return;
  SetMasterVolume(settings.masterVolume);
  SetMusicVolume(settings.musicVolume);
  SetAmbienceVolume(settings.ambienceVolume);
  SetVoiceoverVolume(settings.voiceoverVolume);
  SetSFXVolume(settings.SFXVolume);
  SetUIVolume(settings.UIVolume);
}

// ---- Pause -------------------------------------------------------------------------------------------

void AudioManager::OnPauseChange() {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  GameManager* game = GlobalManagers::gameManager();
  if (!audio || !game) return;
  const bool paused = game->paused();
  audio->PauseEvent(kSpeechEvent, paused);
  audio->TransitionToSnapshot(paused ? kPausedSnapshot : kDefaultSnapshot, kSnapshotSeconds);
}
