#pragma once
// AudioMiddleware: the sound layer as the game addresses it, by names: its current language (the
// middleware's language name, "English"), events posted by name ("UI/Tap"), on an object they follow
// and with a notification when they start and end, stopped by name, their named parameters ("Pitch",
// "Volume"), switches, mixer snapshots and the mixer's named volume parameters in decibels.
// `EventAudio` (event_audio.h) is the one that plays; `RecordingAudioMiddleware` records what it is
// told (the tests' default, so a test sees what the game posted without any sound file).

#include <functional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/object.h"

namespace engine {

enum class AudioNotifyType { Started, Finished };

// What a notification tells of the playing event: its playing id (for the playback queries), its
// event name and the object it was posted on (null when none, or destroyed).
struct AudioNotifyInfo {
  int playingId = 0;
  const std::string* eventName = nullptr;
  Object* object = nullptr;
};
using AudioNotify = std::function<void(AudioNotifyType, const AudioNotifyInfo&)>;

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

  // Posts the event on an object: it follows the object and stops when the object is destroyed.
  // `notify` hears it start and finish (also when stopped). Returns its playing id, 0 when nothing
  // plays.
  virtual int PostEventOn(const std::string& eventName, Object* object, AudioNotify notify = {});
  // Stops the event's instances posted on the object (every instance when the object is null).
  virtual void StopEventOn(const std::string& eventName, Object* object);
  // Whether an instance of the event plays on the object (on any object when it is null).
  virtual bool IsEventActive(const std::string& eventName, Object* object) const;
  virtual void PauseEvent(const std::string& eventName, bool paused);
  // The next play of the event plays this clip (a clip reference under the language's voice folder).
  virtual void SetEventClip(const std::string& eventName, const std::string& clipReference);
  // Selects the variant of every event of the switch group; playing ones change at once.
  virtual void SetSwitch(const std::string& group, const std::string& value);
  // The switch group of the event, set to the value.
  virtual void SetEventSwitch(const std::string& eventName, const std::string& value);
  virtual void TransitionToSnapshot(const std::string& snapshotName, float seconds);
  // A named volume parameter of the mixer ("MusicVolume"), in decibels.
  virtual void SetMixerParameter(const std::string& parameter, float decibels);
  virtual float mixerParameter(const std::string& parameter) const;
  // Playback of one playing id: time in seconds, length of its sound, whether it still plays.
  virtual bool IsPlaying(int playingId) const;
  virtual float PlaybackTime(int playingId) const;
  virtual float PlayingLength(int playingId) const;
  // The length in seconds of a clip of the language's voice folder, 0 when it does not load.
  virtual float ClipLength(const std::string& clipReference);
  // Advances playback by a frame: ends, notifications, fades, followed objects.
  virtual void Update(float unscaledDt);
  // The event's id (never 0 or -1 for an event the layer has; 0 for one it has not).
  virtual int EventId(const std::string& eventName) const;

  // The parameters every event has: its pitch (a playback-rate factor, 1 as authored) and its
  // volume (a gain factor, 1 as authored).
  static inline const std::string kPitchParameter = "Pitch";
  static inline const std::string kVolumeParameter = "Volume";

  // The output device changed or was reset (true when it changed): the sounds that must go on
  // (music, ambience) are posted again. Raised on the main thread.
  static inline Event<bool> onAudioConfigurationChanged;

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
  // Beside postedEvents: the object each was posted on (null when posted on none).
  std::vector<const Object*> postedOn;
  std::vector<std::string> stoppedEvents;
  // "group=value" for each switch set, and each snapshot asked for.
  std::vector<std::string> switches;
  std::vector<std::string> snapshots;
  // The last value of each event parameter set, in the order first set (set every frame of a
  // drag, so one entry each). Mixer parameters are kept under an empty event name.
  struct Parameter {
    std::string eventName, parameter;
    float value = 0;
  };
  std::vector<Parameter> parameters;

  std::string currentLanguage() const override { return language; }
  void SetCurrentLanguage(const std::string& languageName) override;
  void PostEvent(const std::string& eventName) override {
    postedEvents.push_back(eventName);
    postedOn.push_back(nullptr);
  }
  int PostEventOn(const std::string& eventName, Object* object, AudioNotify notify = {}) override {
    PostEvent(eventName);
    postedOn.back() = object;
    (void)notify;
    return 0;
  }
  void StopEvent(const std::string& eventName) override { stoppedEvents.push_back(eventName); }
  void SetEventParameter(const std::string& eventName, const std::string& parameter, float value) override;
  void SetSwitch(const std::string& group, const std::string& value) override;
  void SetEventSwitch(const std::string& eventName, const std::string& value) override;
  void TransitionToSnapshot(const std::string& snapshotName, float seconds) override;
  void SetMixerParameter(const std::string& parameter, float decibels) override;
  float mixerParameter(const std::string& parameter) const override;
  // Any named event has an id here (a hash of its name).
  int EventId(const std::string& eventName) const override;
  // The last value set, or null.
  const float* parameterValue(const std::string& eventName, const std::string& parameter) const;
};

}  // namespace engine
