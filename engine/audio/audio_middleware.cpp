#include "engine/audio/audio_middleware.h"

#include <cstdint>

namespace engine {

namespace {
RecordingAudioMiddleware& DefaultMiddleware() {
  static RecordingAudioMiddleware s_Recording;
  return s_Recording;
}
AudioMiddleware* s_Instance = &DefaultMiddleware();
}  // namespace

AudioMiddleware* AudioMiddleware::instance() { return s_Instance; }
void AudioMiddleware::SetInstance(AudioMiddleware* middleware) { s_Instance = middleware; }

void AudioMiddleware::Reset() {
  DefaultMiddleware() = RecordingAudioMiddleware();
  s_Instance = &DefaultMiddleware();
  onAudioConfigurationChanged.Clear();
}

// A middleware that plays nothing answers the extended calls as silence.
int AudioMiddleware::PostEventOn(const std::string& eventName, Object*, AudioNotify) {
  PostEvent(eventName);
  return 0;
}
void AudioMiddleware::StopEventOn(const std::string& eventName, Object*) { StopEvent(eventName); }
bool AudioMiddleware::IsEventActive(const std::string&, Object*) const { return false; }
void AudioMiddleware::PauseEvent(const std::string&, bool) {}
void AudioMiddleware::SetEventClip(const std::string&, const std::string&) {}
void AudioMiddleware::SetSwitch(const std::string&, const std::string&) {}
void AudioMiddleware::SetEventSwitch(const std::string&, const std::string&) {}
void AudioMiddleware::TransitionToSnapshot(const std::string&, float) {}
void AudioMiddleware::SetMixerParameter(const std::string&, float) {}
float AudioMiddleware::mixerParameter(const std::string&) const { return 0; }
bool AudioMiddleware::IsPlaying(int) const { return false; }
float AudioMiddleware::PlaybackTime(int) const { return 0; }
float AudioMiddleware::PlayingLength(int) const { return 0; }
float AudioMiddleware::ClipLength(const std::string&) { return 0; }
void AudioMiddleware::Update(float) {}
int AudioMiddleware::EventId(const std::string&) const { return 0; }

void RecordingAudioMiddleware::SetEventParameter(const std::string& eventName, const std::string& parameter,
                                                 float value) {
  for (Parameter& p : parameters) {
    if (p.eventName == eventName && p.parameter == parameter) {
      p.value = value;
      return;
    }
  }
  parameters.push_back({eventName, parameter, value});
}

const float* RecordingAudioMiddleware::parameterValue(const std::string& eventName,
                                                      const std::string& parameter) const {
  for (const Parameter& p : parameters)
    if (p.eventName == eventName && p.parameter == parameter) return &p.value;
  return nullptr;
}

void RecordingAudioMiddleware::SetCurrentLanguage(const std::string& languageName) {
  language = languageName;
  languagesSet.push_back(languageName);
}

void RecordingAudioMiddleware::SetSwitch(const std::string& group, const std::string& value) {
  switches.push_back(group + "=" + value);
}
void RecordingAudioMiddleware::SetEventSwitch(const std::string& eventName, const std::string& value) {
  SetSwitch(eventName, value);
}
void RecordingAudioMiddleware::TransitionToSnapshot(const std::string& snapshotName, float) {
  snapshots.push_back(snapshotName);
}
void RecordingAudioMiddleware::SetMixerParameter(const std::string& parameter, float decibels) {
  SetEventParameter("", parameter, decibels);
}
int RecordingAudioMiddleware::EventId(const std::string& eventName) const {
  if (eventName.empty()) return 0;
  uint32_t h = 2166136261u;
  for (unsigned char c : eventName) h = (h ^ c) * 16777619u;
  const int id = int(h & 0x7fffffff);
  return id == 0 ? 1 : id;
}
float RecordingAudioMiddleware::mixerParameter(const std::string& parameter) const {
  const float* v = parameterValue("", parameter);
  return v ? *v : 0;
}

}  // namespace engine
