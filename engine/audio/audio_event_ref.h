#pragma once
// AudioEventRef: a sound event named in data ("Paper/Fold"), with the event's id asked of the audio
// layer on first use and kept. Authored as the name alone (`footStepSoundEvent: Gameplay/Land`) or
// as a map (`{name: Gameplay/Land}`).

#include <string>

#include "engine/serialize/reflect.h"

namespace engine {

class AudioEventRef {
 public:
  std::string name;

  // Made by code: the id is not asked yet (-1). Read from data: 0.
  AudioEventRef() = default;
  explicit AudioEventRef(std::string eventName) : name(std::move(eventName)), m_ID(-1) {}

  // The layer's id of the event, asked again while the layer answers 0 or -1 (an unknown name, or
  // no layer yet).
  int id();
  bool empty() const { return name.empty(); }

 private:
  friend struct Codec<AudioEventRef>;
  int m_ID = 0;
};

template <>
struct Codec<AudioEventRef> {
  static bool Read(const YAML::Node& n, AudioEventRef& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const AudioEventRef& v, WriteContext& ctx);
};

}  // namespace engine
