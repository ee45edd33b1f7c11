#pragma once
// AudioMiddleware: the sound middleware as the game addresses it, by names: its current language
// (the middleware's language name, "English") and events posted by name ("UI/Tap"). Until the
// sound backend exists, RecordingAudioMiddleware stands in and records what it is told.

#include <string>
#include <vector>

namespace engine {

class AudioMiddleware {
 public:
  virtual ~AudioMiddleware() = default;

  virtual std::string currentLanguage() const = 0;
  virtual void SetCurrentLanguage(const std::string& languageName) = 0;
  virtual void PostEvent(const std::string& eventName) = 0;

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

  std::string currentLanguage() const override { return language; }
  void SetCurrentLanguage(const std::string& languageName) override;
  void PostEvent(const std::string& eventName) override { postedEvents.push_back(eventName); }
};

}  // namespace engine
