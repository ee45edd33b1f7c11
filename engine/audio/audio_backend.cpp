#include "engine/audio/audio_backend.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/base/log.h"

namespace engine {

namespace {
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

bool ReadWavLength(const std::string& path, float& seconds, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Format("Sound file '{0}' can't be opened", path);
    return false;
  }
  unsigned char header[12];
  if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0) {
    error = Format("Sound file '{0}' is not a RIFF WAVE file", path);
    return false;
  }
  uint32_t byteRate = 0;
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char c[8];
    if (!in.read(reinterpret_cast<char*>(c), 8)) break;
    const uint32_t size = Le32(c + 4);
    if (std::memcmp(c, "fmt ", 4) == 0 && size >= 16) {
      unsigned char f[16];
      if (!in.read(reinterpret_cast<char*>(f), 16)) break;
      byteRate = Le32(f + 8);
      if (Le16(f) != 1 || byteRate == 0) {
        error = Format("Sound file '{0}' is not plain PCM", path);
        return false;
      }
      in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (byteRate == 0) break;
      seconds = float(double(size) / byteRate);
      return true;
    } else {
      in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
    }
  }
  error = Format("Sound file '{0}' has no format or no samples", path);
  return false;
}

int NullAudioBackend::LoadSound(const std::string& path, std::string& error) {
  Sound s;
  s.path = path;
  // Other formats are decoded only by a playing backend: their length here is unknown (a second).
  const bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
  if (wav) {
    if (!ReadWavLength(path, s.length, error)) return -1;
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = Format("Sound file '{0}' can't be opened", path);
      return -1;
    }
    s.length = 1;
  }
  m_Sounds.push_back(std::move(s));
  return int(m_Sounds.size()) - 1;
}

float NullAudioBackend::SoundLength(int sound) const {
  return sound >= 0 && size_t(sound) < m_Sounds.size() ? m_Sounds[size_t(sound)].length : 0;
}

int NullAudioBackend::Play(int sound, const std::string& eventName, float gain, float pitch, bool loop) {
  if (sound < 0 || size_t(sound) >= m_Sounds.size()) return 0;
  Voice* v = nullptr;
  for (Voice& free : m_Voices)
    if (!free.playing) v = &free;
  if (!v) v = &m_Voices.emplace_back();
  *v = Voice{m_NextVoice++, sound, 0, gain, loop, false, true};
  Log::Debug("Audio: play '{0}' {1} (gain {2}, pitch {3}{4})", eventName, m_Sounds[size_t(sound)].path, gain, pitch,
             loop ? ", looping" : "");
  return v->id;
}

NullAudioBackend::Voice* NullAudioBackend::FindVoice(int voice) {
  for (Voice& v : m_Voices)
    if (v.playing && v.id == voice) return &v;
  return nullptr;
}
const NullAudioBackend::Voice* NullAudioBackend::FindVoice(int voice) const {
  return const_cast<NullAudioBackend*>(this)->FindVoice(voice);
}

void NullAudioBackend::Stop(int voice) {
  if (Voice* v = FindVoice(voice)) {
    v->playing = false;
    Log::Debug("Audio: stop {0}", m_Sounds[size_t(v->sound)].path);
  }
}
void NullAudioBackend::SetGain(int voice, float gain) {
  if (Voice* v = FindVoice(voice)) v->gain = gain;
}
void NullAudioBackend::SetPaused(int voice, bool paused) {
  if (Voice* v = FindVoice(voice)) v->paused = paused;
}
bool NullAudioBackend::IsPlaying(int voice) const { return FindVoice(voice) != nullptr; }
float NullAudioBackend::PlaybackTime(int voice) const {
  const Voice* v = FindVoice(voice);
  return v ? v->time : 0;
}

void NullAudioBackend::Advance(float unscaledDt) {
  for (Voice& v : m_Voices) {
    if (!v.playing || v.paused) continue;
    const float length = m_Sounds[size_t(v.sound)].length;
    v.time += unscaledDt;
    if (v.time < length) continue;
    if (v.loop && length > 0)
      v.time = std::fmod(v.time, length);
    else
      v.playing = false;
  }
}

}  // namespace engine
