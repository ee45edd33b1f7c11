#include "engine/audio/audio_middleware.h"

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
}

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

}  // namespace engine
