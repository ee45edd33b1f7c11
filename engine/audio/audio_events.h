#pragma once
// The sound events as authored in data/Audio/Events.yaml: an event name maps to its sounds (files
// under data/Audio/), a volume in decibels, a pitch range, a random or sequential choice, looping and
// a bus; an event of a switch group has one list of sounds per switch value. Snapshots set bus
// volumes over a fade. The file's format:
//
//   buses: [Music, Ambience, SoundEffects, Voiceover, UI]   # the mixer's buses below the master
//   events:
//     Paper/Fold: {bus: SoundEffects, sounds: [Paper/Fold.wav], volume: -3, pitch: [0.95, 1.05],
//                  choice: random, loop: false}
//     MusicSwitch: {bus: Music, loop: true, switch: Music, variants: {Demo: [Music/Demo.ogg]}}
//     Speech/Dialog: {bus: Voiceover, voice: true}   # plays the clip set on it (SetEventClip)
//     AudioMixer: {}                                  # an event that plays nothing
//   snapshots:
//     Paused: {fade: 1, buses: {SoundEffects: -12}}  # decibels added to a bus
//   voiceFolder: Voice                                # clips: Voice/<language>/<reference>.wav

#include <string>
#include <vector>

namespace YAML {
class Node;
}

namespace engine {

enum class AudioChoice { Random, Sequential };

struct AudioEventVariant {
  std::string switchValue;
  std::vector<std::string> sounds;
};

struct AudioEventDef {
  std::string name;
  int bus = 0;  // index into AudioEventTable::buses()
  float volumeDecibels = 0;
  float pitchMin = 1, pitchMax = 1;
  AudioChoice choice = AudioChoice::Random;
  bool loop = false;
  bool voice = false;
  std::vector<std::string> sounds;
  std::string switchGroup;
  std::vector<AudioEventVariant> variants;

  // The sounds for a switch value: its variant's, else the event's own.
  const std::vector<std::string>& SoundsFor(const std::string& switchValue) const;
};

struct AudioSnapshotDef {
  std::string name;
  float fadeSeconds = 1;
  std::vector<float> busDecibels;  // one per bus, 0 for those it does not name
};

class AudioEventTable {
 public:
  // Reads the table; false with the reason (naming the file) in `error`, the table left as it was.
  // A value it drops (an unknown bus, a bad choice) is a warning naming the file and the event.
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadText(const std::string& text, const std::string& file, std::string& error);

  const AudioEventDef* Find(const std::string& name) const;
  const AudioSnapshotDef* FindSnapshot(const std::string& name) const;
  const std::vector<std::string>& buses() const { return m_Buses; }
  int BusIndex(const std::string& name) const;
  const std::string& voiceFolder() const { return m_VoiceFolder; }
  const std::string& file() const { return m_File; }
  size_t eventCount() const { return m_Events.size(); }
  const std::vector<AudioEventDef>& events() const { return m_Events; }

 private:
  bool Read(const YAML::Node& root, const std::string& file, std::string& error);

  std::string m_File;
  std::vector<std::string> m_Buses;
  std::vector<AudioEventDef> m_Events;  // sorted by name
  std::vector<AudioSnapshotDef> m_Snapshots;
  std::string m_VoiceFolder = "Voice";
};

}  // namespace engine
