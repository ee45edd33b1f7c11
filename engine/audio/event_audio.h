#pragma once
// EventAudio: the audio layer that plays. Events are looked up by name in the table read from
// data/Audio/Events.yaml and played on a backend (SDL2_mixer, or the null one for headless runs and
// tests); a bus's gain is the master and bus volume parameters plus the snapshot's level for it, in
// decibels. An unknown event name is one warning and plays nothing; a sound file that does not load
// is one error naming the file.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_events.h"
#include "engine/audio/audio_middleware.h"

namespace engine {

class EventAudio : public AudioMiddleware {
 public:
  // `audioFolder` is where the table's sound files are (data/Audio).
  EventAudio(std::unique_ptr<AudioBackend> backend, AudioEventTable table, std::string audioFolder);
  ~EventAudio() override;

  // The layer of a run: the table from <dataDir>/Audio/Events.yaml on SDL2_mixer, or on the null
  // backend when `silent` or when no audio device opens (said in one line; the game goes on).
  static std::unique_ptr<EventAudio> Create(const std::string& dataDir, bool silent);

  std::string currentLanguage() const override { return m_Language; }
  void SetCurrentLanguage(const std::string& languageName) override { m_Language = languageName; }
  void PostEvent(const std::string& eventName) override { PostEventOn(eventName, nullptr); }
  void StopEvent(const std::string& eventName) override { StopEventOn(eventName, nullptr); }
  void SetEventParameter(const std::string& eventName, const std::string& parameter, float value) override;
  int PostEventOn(const std::string& eventName, Object* object, AudioNotify notify = {}) override;
  void StopEventOn(const std::string& eventName, Object* object) override;
  bool IsEventActive(const std::string& eventName, Object* object) const override;
  void PauseEvent(const std::string& eventName, bool paused) override;
  void SetEventClip(const std::string& eventName, const std::string& clipReference) override;
  void SetSwitch(const std::string& group, const std::string& value) override;
  void SetEventSwitch(const std::string& eventName, const std::string& value) override;
  void TransitionToSnapshot(const std::string& snapshotName, float seconds) override;
  void SetMixerParameter(const std::string& parameter, float decibels) override;
  float mixerParameter(const std::string& parameter) const override;
  bool IsPlaying(int playingId) const override;
  float PlaybackTime(int playingId) const override;
  float PlayingLength(int playingId) const override;
  float ClipLength(const std::string& clipReference) override;
  void Update(float unscaledDt) override;
  // The event's place in the table plus one; 0 for a name the table lacks.
  int EventId(const std::string& eventName) const override;

  AudioBackend& backend() { return *m_Backend; }
  const AudioEventTable& table() const { return m_Table; }
  // The gain a bus plays at now (master, bus parameter and snapshot together).
  float BusGain(int bus) const;
  size_t playingCount() const { return m_Playing.size(); }

 private:
  struct Playing {
    int id = 0;
    const AudioEventDef* def = nullptr;
    int voice = 0, sound = -1;
    const std::vector<std::string>* sounds = nullptr;  // the list the sound was chosen from
    Ref<Object> object;
    bool onObject = false, paused = false;
    // A looping switch event posted while its switch selects no sound: it plays silently until a
    // switch value with sounds is set (music posted before its track is chosen).
    bool silent = false;
    float parameterGain = 1, pitch = 1;
    AudioNotify notify;
  };
  // The handle of a sound file, loading it once (-1 when it does not load: said once).
  int Sound(const std::string& file);
  int ChooseSound(const AudioEventDef& def, const std::vector<std::string>& sounds);
  const std::vector<std::string>* SoundsOf(const AudioEventDef& def) const;
  void StartVoice(Playing& p);
  float VoiceGain(const Playing& p) const;
  void ApplyGains();
  // Ends the playing instances that `ends` picks, each heard as finished.
  template <class Pred>
  void EndWhere(Pred ends, bool stopVoice);
  // The mixer parameter's slot: -1 the master, a bus index, or -2 for a name the mixer lacks.
  int ParameterSlot(const std::string& parameter) const;
  const Playing* Find(int playingId) const;

  std::unique_ptr<AudioBackend> m_Backend;
  AudioEventTable m_Table;
  std::string m_AudioFolder;
  std::string m_Language = "English";
  std::vector<Playing> m_Playing;
  std::vector<Playing> m_Ending;  // reused: the instances a pass ends, heard after it
  std::unordered_map<std::string, int> m_Sounds;
  std::unordered_set<std::string> m_Unknown;
  std::unordered_map<std::string, std::string> m_Switches;  // group -> value
  std::unordered_map<std::string, std::string> m_Clips;  // event -> clip reference
  std::vector<uint32_t> m_NextInSequence;  // per event of the table
  float m_MasterDecibels = 0;
  std::vector<float> m_BusDecibels, m_SnapshotFrom, m_SnapshotTo, m_SnapshotNow;
  float m_SnapshotTime = 0, m_SnapshotFade = 0;
  uint32_t m_Random = 0x9e3779b9u;
  int m_NextId = 1;
};

}  // namespace engine
