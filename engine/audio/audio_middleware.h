#pragma once
// AudioMiddleware: the sound middleware as the game addresses it, by names: its current language
// (the middleware's language name, "English"), events posted by name ("UI/Tap"), stopped by name,
// and their named parameters ("Pitch", "Volume"). Until the sound backend exists,
// RecordingAudioMiddleware stands in and records what it is told.

#include <string>
#include <vector>

namespace engine {

class AudioMiddleware {
 public:
  virtual ~AudioMiddleware() = default;

  virtual std::string currentLanguage() const = 0;
  virtual void SetCurrentLanguage(const std::string& languageName) = 0;
  virtual void PostEvent(const std::string& eventName) = 0;
  // Stops the playing instances of the event.
  virtual void StopEvent(const std::string& eventName) = 0;
  // Sets a parameter of the event's playing instances.
  virtual void SetEventParameter(const std::string& eventName, const std::string& parameter, float value) = 0;

  // The middleware in use; null when there is none.
  static AudioMiddleware* instance();
  // Installs a middleware (null: none at all); the caller keeps ownership.
  static void SetInstance(AudioMiddleware* middleware);
  // Back to a fresh recording middleware (tests, and the start of a run).
  static void Reset();
};

class RecordingAudioMiddleware : public AudioMiddleware {
 public:
  std::string language = "English";
  std::vector<std::string> languagesSet;
  std::vector<std::string> postedEvents;
  std::vector<std::string> stoppedEvents;
  // The last value of each event parameter set, in the order first set (set every frame of a
  // drag, so one entry each).
  struct Parameter {
    std::string eventName, parameter;
    float value = 0;
  };
  std::vector<Parameter> parameters;

  std::string currentLanguage() const override { return language; }
  void SetCurrentLanguage(const std::string& languageName) override;
  void PostEvent(const std::string& eventName) override { postedEvents.push_back(eventName); }
  void StopEvent(const std::string& eventName) override { stoppedEvents.push_back(eventName); }
  void SetEventParameter(const std::string& eventName, const std::string& parameter, float value) override;
  // The last value set, or null.
  const float* parameterValue(const std::string& eventName, const std::string& parameter) const;
};

}  // namespace engine
