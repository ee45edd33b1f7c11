#pragma once
// AudioManager: the manager of the volumes, the voice-over queue and the subtitles. Interim: it
// takes part in play with the base's hooks; volumes and voice-overs come with the audio.

#include "game/host/global_managers.h"

class AudioManager : public GlobalManagers::Manager {
  PF_OBJECT(AudioManager, GlobalManagers::Manager)
};
