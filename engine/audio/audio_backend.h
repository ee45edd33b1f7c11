#pragma once
// AudioBackend: what plays the sounds the event layer picks. `NullAudioBackend` plays in silence (a
// run without sound, the tests): it reads each file's length, counts playback time as frames pass
// and writes each play and stop to the log at debug level ("Audio: play 'Paper/Fold' Paper/Fold.wav"),
// so a test sees what the game played. The SDL2_mixer backend is sdl_mixer_backend.h.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual const char* name() const = 0;
  // Loads a sound file (a full path); its handle, or -1 with the reason (naming the file) in `error`.
  virtual int LoadSound(const std::string& path, std::string& error) = 0;
  // The length of a loaded sound in seconds.
  virtual float SoundLength(int sound) const = 0;
  // Starts a loaded sound for an event; a voice id (> 0), or 0 when no voice is free.
  virtual int Play(int sound, const std::string& eventName, float gain, float pitch, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  // False once the voice has ended or been stopped (a paused voice still plays).
  virtual bool IsPlaying(int voice) const = 0;
  virtual float PlaybackTime(int voice) const = 0;
  // Called once a frame before the layer looks at its voices.
  virtual void Advance(float unscaledDt) = 0;
};

// The length in seconds of a RIFF WAVE file's samples; false with the reason when it is not one.
bool ReadWavLength(const std::string& path, float& seconds, std::string& error);

class NullAudioBackend : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  int LoadSound(const std::string& path, std::string& error) override;
  float SoundLength(int sound) const override;
  int Play(int sound, const std::string& eventName, float gain, float pitch, bool loop) override;
  void Stop(int voice) override;
  void SetGain(int voice, float gain) override;
  void SetPaused(int voice, bool paused) override;
  bool IsPlaying(int voice) const override;
  float PlaybackTime(int voice) const override;
  void Advance(float unscaledDt) override;

 private:
  struct Sound {
    std::string path;
    float length = 0;
  };
  struct Voice {
    int id = 0, sound = -1;
    float time = 0, gain = 1;
    bool loop = false, paused = false, playing = false;
  };
  Voice* FindVoice(int voice);
  const Voice* FindVoice(int voice) const;

  std::vector<Sound> m_Sounds;
  std::vector<Voice> m_Voices;  // reused once ended
  int m_NextVoice = 1;
};

}  // namespace engine
