/*
 * Forwards to the game's audio manager; the two queries look the manager up at each call and
 * answer zero while there is none, so callers need no check of their own.
 */
#include "game/story/paper_event_voiceovers.h"

#include "game/host/global_managers.h"
#include "game/story/audio_manager.h"

namespace PaperEventVoiceovers {

void Play(const std::string& clipPath, bool force) {
  AudioManager::PlayVoiceover(clipPath, force ? VoiceoverPlayMode::Force : VoiceoverPlayMode::Enqueue);
}

double RemainingSeconds() {
  AudioManager* audio = GlobalManagers::audioManager();
  return audio ? audio->GetVoiceoverRemainingTime() : 0;
}

double ClipLength(const std::string& clipPath) {
  AudioManager* audio = GlobalManagers::audioManager();
  return audio ? double(audio->GetLocalizedAudioClipLength(clipPath)) : 0;
}

}  // namespace PaperEventVoiceovers
