#include "engine/audio/audio_events.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/serialize/scene_io.h"

namespace engine {

namespace {

// A list of strings, or one string; false when it is neither.
bool ReadStrings(const YAML::Node& n, std::vector<std::string>& out) {
  out.clear();
  if (n.IsScalar()) {
    out.push_back(n.Scalar());
    return true;
  }
  if (!n.IsSequence()) return false;
  for (const YAML::Node& s : n) {
    if (!s.IsScalar()) return false;
    out.push_back(s.Scalar());
  }
  return true;
}

bool ReadFloat(const YAML::Node& n, float& out) {
  if (!n || !n.IsScalar()) return false;
  try {
    out = n.as<float>();
  } catch (const YAML::Exception&) {
    return false;
  }
  return out == out && out > -1e6f && out < 1e6f;
}

}  // namespace

const std::vector<std::string>& AudioEventDef::SoundsFor(const std::string& switchValue) const {
  for (const AudioEventVariant& v : variants)
    if (v.switchValue == switchValue) return v.sounds;
  return sounds;
}

bool AudioEventTable::LoadFile(const std::string& path, std::string& error) {
  YAML::Node root;
  return ParseYamlFile(path, root, error) && Read(root, path, error);
}

bool AudioEventTable::LoadText(const std::string& text, const std::string& file, std::string& error) {
  YAML::Node root;
  return ParseYaml(text, file, root, error) && Read(root, file, error);
}

bool AudioEventTable::Read(const YAML::Node& root, const std::string& file, std::string& error) {
  if (!root.IsMap()) {
    error = Format("{0}: the sound events are not a map", file);
    return false;
  }
  std::vector<std::string> buses;
  if (root["buses"] && !ReadStrings(root["buses"], buses)) {
    error = Format("{0}: 'buses' is not a list of names", file);
    return false;
  }
  if (buses.empty()) buses = {"SoundEffects"};
  auto busIndex = [&](const std::string& name) {
    auto it = std::find(buses.begin(), buses.end(), name);
    return it == buses.end() ? -1 : int(it - buses.begin());
  };
  const YAML::Node events = root["events"];
  if (events && !events.IsMap()) {
    error = Format("{0}: 'events' is not a map of event names", file);
    return false;
  }
  std::vector<AudioEventDef> defs;
  for (auto it = events.begin(); events && it != events.end(); ++it) {
    AudioEventDef d;
    d.name = it->first.Scalar();
    const YAML::Node e = it->second;
    if (!e.IsMap() && !e.IsNull()) {
      Log::Warning("{0}: sound event '{1}' is not a map; it is left out", file, d.name);
      continue;
    }
    if (e.IsMap()) {
      if (const YAML::Node b = e["bus"]) {
        d.bus = busIndex(b.Scalar());
        if (d.bus < 0) {
          Log::Warning("{0}: sound event '{1}' names no bus of the mixer ('{2}'); it plays on '{3}'", file, d.name,
                       b.Scalar(), buses[0]);
          d.bus = 0;
        }
      }
      if (e["volume"] && !ReadFloat(e["volume"], d.volumeDecibels))
        Log::Warning("{0}: sound event '{1}' has a volume that is not a number; 0 dB is used", file, d.name);
      if (const YAML::Node p = e["pitch"]) {
        float a = 1, b = 1;
        const bool ok = p.IsSequence() && p.size() == 2 ? ReadFloat(p[0], a) && ReadFloat(p[1], b) : ReadFloat(p, a);
        if (!p.IsSequence()) b = a;
        if (!ok || a <= 0 || b < a)
          Log::Warning("{0}: sound event '{1}' has a pitch that is not a rising pair of positive numbers; 1 is used",
                       file, d.name);
        else
          d.pitchMin = a, d.pitchMax = b;
      }
      if (const YAML::Node c = e["choice"]) {
        if (c.Scalar() == "sequential")
          d.choice = AudioChoice::Sequential;
        else if (c.Scalar() != "random")
          Log::Warning("{0}: sound event '{1}' has choice '{2}' (random or sequential); random is used", file, d.name,
                       c.Scalar());
      }
      d.loop = e["loop"] && e["loop"].IsScalar() && e["loop"].Scalar() == "true";
      d.voice = e["voice"] && e["voice"].IsScalar() && e["voice"].Scalar() == "true";
      if (e["sounds"] && !ReadStrings(e["sounds"], d.sounds))
        Log::Warning("{0}: sound event '{1}' has sounds that are not a list of files; it plays nothing", file, d.name);
      if (const YAML::Node s = e["switch"]) d.switchGroup = s.Scalar();
      if (const YAML::Node v = e["variants"]) {
        for (auto vi = v.begin(); v.IsMap() && vi != v.end(); ++vi) {
          AudioEventVariant var;
          var.switchValue = vi->first.Scalar();
          if (ReadStrings(vi->second, var.sounds))
            d.variants.push_back(std::move(var));
          else
            Log::Warning("{0}: variant '{1}' of sound event '{2}' is not a list of files; it is left out", file,
                         var.switchValue, d.name);
        }
        if (!v.IsMap()) Log::Warning("{0}: sound event '{1}' has variants that are not a map", file, d.name);
      }
    }
    defs.push_back(std::move(d));
  }
  std::sort(defs.begin(), defs.end(), [](const AudioEventDef& a, const AudioEventDef& b) { return a.name < b.name; });

  std::vector<AudioSnapshotDef> snapshots;
  const YAML::Node snaps = root["snapshots"];
  for (auto it = snaps.begin(); snaps && snaps.IsMap() && it != snaps.end(); ++it) {
    AudioSnapshotDef s;
    s.name = it->first.Scalar();
    s.busDecibels.assign(buses.size(), 0.0f);
    const YAML::Node n = it->second;
    if (n.IsMap()) {
      if (n["fade"] && (!ReadFloat(n["fade"], s.fadeSeconds) || s.fadeSeconds < 0)) {
        Log::Warning("{0}: snapshot '{1}' has a fade that is not a duration; 1 s is used", file, s.name);
        s.fadeSeconds = 1;
      }
      const YAML::Node b = n["buses"];
      for (auto bi = b.begin(); b && b.IsMap() && bi != b.end(); ++bi) {
        const int index = busIndex(bi->first.Scalar());
        float db = 0;
        if (index < 0 || !ReadFloat(bi->second, db))
          Log::Warning("{0}: snapshot '{1}' sets '{2}', which is no bus or no level in decibels; it is left out", file,
                       s.name, bi->first.Scalar());
        else
          s.busDecibels[size_t(index)] = db;
      }
    }
    snapshots.push_back(std::move(s));
  }
  m_File = file;
  m_Buses = std::move(buses);
  m_Events = std::move(defs);
  m_Snapshots = std::move(snapshots);
  if (root["voiceFolder"] && root["voiceFolder"].IsScalar()) m_VoiceFolder = root["voiceFolder"].Scalar();
  return true;
}

const AudioEventDef* AudioEventTable::Find(const std::string& name) const {
  auto it = std::lower_bound(m_Events.begin(), m_Events.end(), name,
                             [](const AudioEventDef& d, const std::string& n) { return d.name < n; });
  return it != m_Events.end() && it->name == name ? &*it : nullptr;
}

const AudioSnapshotDef* AudioEventTable::FindSnapshot(const std::string& name) const {
  for (const AudioSnapshotDef& s : m_Snapshots)
    if (s.name == name) return &s;
  return nullptr;
}

int AudioEventTable::BusIndex(const std::string& name) const {
  auto it = std::find(m_Buses.begin(), m_Buses.end(), name);
  return it == m_Buses.end() ? -1 : int(it - m_Buses.begin());
}

}  // namespace engine
