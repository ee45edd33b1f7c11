#include "game/story/audio_manager.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(AudioManager, "Project.AudioManager", GlobalManagers::Manager)
