#include "game/story/audio_manager.h"

#include "engine/audio/audio_middleware.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(AudioManager, "Project.AudioManager", GlobalManagers::Manager)

namespace {
const std::string kPitchParameter = "Pitch";
const std::string kVolumeParameter = "Volume";
}  // namespace

AudioManager::~AudioManager() { PaperSound::Unbind(this); }

void AudioManager::OnBeginPlay() { PaperSound::Bind(this); }

void AudioManager::OnEndPlay() { PaperSound::Unbind(this); }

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
