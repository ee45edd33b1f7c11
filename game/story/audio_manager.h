#pragma once
// AudioManager: the manager of the volumes, the voice-over queue and the subtitles, and the paper's
// way to the sound middleware (it binds itself as PaperSound while it plays). Interim: volumes and
// voice-overs come with the audio.

#include <string>

#include "game/host/global_managers.h"
#include "game/paper/paper_links.h"

class AudioManager : public GlobalManagers::Manager, public PaperSound {
  PF_OBJECT(AudioManager, GlobalManagers::Manager)

 public:
  ~AudioManager() override;

  // Posts to the middleware in use (nothing without one, or for an unnamed event).
  void PostSound(const std::string& event, PaperSoundAction action, float value) override;

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;
};
