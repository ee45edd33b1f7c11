/*
 * Plays loaded sounds on a fixed set of mixer channels and hands out voice ids that pack a channel
 * with the count of plays on it. Calls on a voice resolve it through Channel first, so an id whose
 * sound has ended or whose channel was taken over does nothing. Sounds are indices into a list
 * that only grows until the destructor, and Open must succeed first because it sizes the
 * per-channel arrays.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr int kChannels = 32;

class SdlMixerBackend : public AudioBackend {
 public:
  ~SdlMixerBackend() override {
    if (!m_Open) return;
    // Halting comes before the frees so that no channel still reads a chunk being released.
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : m_Chunks) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      error = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&m_Frequency, &format, &channels);
    // Taken from the format the mixer reports, not the one requested: 44100 Hz, stereo, 16 bits
    // gives 44100 * 2 * 2 = 176400.
    m_BytesPerSecond = double(m_Frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    Mix_AllocateChannels(kChannels);
    m_Open = true;
    m_Generation.assign(kChannels, 0);
    m_Started.assign(kChannels, 0);
    return true;
  }

  const char* name() const override { return "SDL2_mixer"; }

  int LoadSound(const std::string& path, std::string& error) override {
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
      error = Format("Sound file '{0}' can't be read: {1}", path, Mix_GetError());
      return -1;
    }
    m_Chunks.push_back(c);
    return int(m_Chunks.size()) - 1;
  }

  float SoundLength(int sound) const override {
    if (sound < 0 || size_t(sound) >= m_Chunks.size() || m_BytesPerSecond <= 0) return 0;
    return float(m_Chunks[size_t(sound)]->alen / m_BytesPerSecond);
  }

  // SDL2_mixer plays at the chunk's own rate: the pitch is not applied.
  int Play(int sound, const std::string&, float gain, float, bool loop) override {
    if (sound < 0 || size_t(sound) >= m_Chunks.size()) return 0;
    // Channel -1 takes a free one; with all of them busy the result is negative and the caller
    // gets 0, which Channel never resolves.
    const int channel = Mix_PlayChannel(-1, m_Chunks[size_t(sound)], loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;
    Mix_Volume(channel, Volume(gain));
    m_Started[size_t(channel)] = SDL_GetTicks64();
    // A voice id names its channel and the play on it, so a later play on the channel is not it.
    return (++m_Generation[size_t(channel)] << 8) | (channel + 1);
  }

  void Stop(int voice) override {
    if (const int c = Channel(voice); c >= 0) Mix_HaltChannel(c);
  }
  void SetGain(int voice, float gain) override {
    if (const int c = Channel(voice); c >= 0) Mix_Volume(c, Volume(gain));
  }
  void SetPaused(int voice, bool paused) override {
    if (const int c = Channel(voice); c < 0)
      return;
    else if (paused)
      Mix_Pause(c);
    else
      Mix_Resume(c);
  }
  bool IsPlaying(int voice) const override { return Channel(voice) >= 0; }
  float PlaybackTime(int voice) const override {
    const int c = Channel(voice);
    return c < 0 ? 0 : float(double(SDL_GetTicks64() - m_Started[size_t(c)]) / 1000.0);
  }
  void Advance(float) override {}

 private:
  static int Volume(float gain) {
    // Gain 0.5 gives 64 of 128; a gain above 1 is capped, so it can't amplify.
    const float v = gain * MIX_MAX_VOLUME;
    return v <= 0 ? 0 : v >= MIX_MAX_VOLUME ? MIX_MAX_VOLUME : int(v + 0.5f);
  }
  // The channel of a voice still playing, else -1.
  int Channel(int voice) const {
    // The third play on channel 4 has id (3 << 8) | 5 = 773: the low byte gives back 4, the rest
    // must match generation 3.
    const int c = (voice & 0xff) - 1;
    if (c < 0 || c >= kChannels || m_Generation[size_t(c)] != (voice >> 8)) return -1;
    // A paused channel still counts as playing here, so its voice can be resumed or stopped.
    return Mix_Playing(c) ? c : -1;
  }

  std::vector<Mix_Chunk*> m_Chunks;
  std::vector<int> m_Generation;
  std::vector<Uint64> m_Started;
  bool m_Open = false;
  int m_Frequency = 0;
  double m_BytesPerSecond = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixerBackend(std::string& error) {
  auto backend = std::make_unique<SdlMixerBackend>();
  if (!backend->Open(error)) return nullptr;
  return backend;
}

}  // namespace engine
