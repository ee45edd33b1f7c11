#include "engine/audio/audio_event_ref.h"

#include "engine/audio/audio_middleware.h"

namespace engine {

int AudioEventRef::id() {
  if (m_ID == 0 || m_ID == -1)
    if (AudioMiddleware* audio = AudioMiddleware::instance()) m_ID = audio->EventId(name);
  return m_ID;
}

bool Codec<AudioEventRef>::Read(const YAML::Node& n, AudioEventRef& v, ReadContext& ctx, const std::string& f) {
  std::string name;
  if (n.IsMap()) {
    const YAML::Node inner = n["name"];
    if (inner && !Codec<std::string>::Read(inner, name, ctx, f + ".name")) return false;
  } else if (!n.IsNull() && !Codec<std::string>::Read(n, name, ctx, f)) {
    return false;
  }
  v.name = std::move(name);
  v.m_ID = 0;
  return true;
}

YAML::Node Codec<AudioEventRef>::Write(const AudioEventRef& v, WriteContext& ctx) {
  return Codec<std::string>::Write(v.name, ctx);
}

}  // namespace engine
