#pragma once
// The SDL2_mixer backend: plays the sounds on the default audio device. Open fails (with the
// reason) where no device opens, and the caller falls back to the null backend.

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

// An open SDL2_mixer backend, or null with the reason in `error`.
std::unique_ptr<AudioBackend> OpenSdlMixerBackend(std::string& error);

}  // namespace engine
