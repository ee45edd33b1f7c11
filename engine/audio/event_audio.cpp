#include "engine/audio/event_audio.h"

#include <filesystem>

#include "engine/audio/audio_volume.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/base/log.h"

namespace engine {

namespace {
const std::string kMasterParameter = "MasterVolume";
const std::string kVolumeSuffix = "Volume";
}  // namespace

EventAudio::EventAudio(std::unique_ptr<AudioBackend> backend, AudioEventTable table, std::string audioFolder)
    : m_Backend(std::move(backend)), m_Table(std::move(table)), m_AudioFolder(std::move(audioFolder)) {
  const size_t buses = m_Table.buses().size();
  m_BusDecibels.assign(buses, 0.0f);
  m_SnapshotFrom.assign(buses, 0.0f);
  m_SnapshotTo.assign(buses, 0.0f);
  m_SnapshotNow.assign(buses, 0.0f);
  m_NextInSequence.assign(m_Table.eventCount(), 0);
  m_Playing.reserve(32);
  m_Ending.reserve(32);
}

EventAudio::~EventAudio() {
  for (const Playing& p : m_Playing) m_Backend->Stop(p.voice);
}

std::unique_ptr<EventAudio> EventAudio::Create(const std::string& dataDir, bool silent) {
  const std::string folder = (std::filesystem::path(dataDir) / "Audio").string();
  AudioEventTable table;
  std::string error;
  if (!table.LoadFile((std::filesystem::path(folder) / "Events.yaml").string(), error))
    Log::Error("{0}; no sound event plays", error);
  std::unique_ptr<AudioBackend> backend;
  if (!silent) {
    backend = OpenSdlMixerBackend(error);
    if (!backend) Log::Warning("No audio device opens ({0}): the game goes on without sound", error);
  }
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  return std::make_unique<EventAudio>(std::move(backend), std::move(table), folder);
}

// ---- Sounds ----------------------------------------------------------------------------------------

int EventAudio::Sound(const std::string& file) {
  auto it = m_Sounds.find(file);
  if (it != m_Sounds.end()) return it->second;
  std::string error;
  const int handle = m_Backend->LoadSound((std::filesystem::path(m_AudioFolder) / file).string(), error);
  if (handle < 0) Log::Error("{0}; it is not played", error);
  m_Sounds.emplace(file, handle);
  return handle;
}

const std::vector<std::string>* EventAudio::SoundsOf(const AudioEventDef& def) const {
  if (def.switchGroup.empty()) return &def.sounds;
  auto it = m_Switches.find(def.switchGroup);
  return &def.SoundsFor(it == m_Switches.end() ? std::string() : it->second);
}

int EventAudio::ChooseSound(const AudioEventDef& def, const std::vector<std::string>& sounds) {
  if (sounds.empty()) return -1;
  size_t pick = 0;
  if (sounds.size() > 1) {
    if (def.choice == AudioChoice::Sequential) {
      uint32_t& next = m_NextInSequence[size_t(&def - m_Table.events().data())];
      pick = next++ % sounds.size();
    } else {
      m_Random ^= m_Random << 13, m_Random ^= m_Random >> 17, m_Random ^= m_Random << 5;
      pick = m_Random % sounds.size();
    }
  }
  return Sound(sounds[pick]);
}

float EventAudio::BusGain(int bus) const {
  const size_t b = size_t(bus);
  if (b >= m_BusDecibels.size()) return 0;
  const float floor = AudioVolume::kFloorDecibels;
  if (m_MasterDecibels <= floor || m_BusDecibels[b] <= floor || m_SnapshotNow[b] <= floor) return 0;
  return AudioVolume::DecibelsToGain(m_MasterDecibels + m_BusDecibels[b] + m_SnapshotNow[b]);
}

float EventAudio::VoiceGain(const Playing& p) const {
  return AudioVolume::DecibelsToGain(p.def->volumeDecibels) * p.parameterGain * BusGain(p.def->bus);
}

void EventAudio::StartVoice(Playing& p) {
  p.voice = p.sound >= 0 ? m_Backend->Play(p.sound, p.def->name, VoiceGain(p), p.pitch, p.def->loop) : 0;
}

// ---- Posting ---------------------------------------------------------------------------------------

int EventAudio::PostEventOn(const std::string& eventName, Object* object, AudioNotify notify) {
  const AudioEventDef* def = m_Table.Find(eventName);
  if (!def) {
    if (m_Unknown.insert(eventName).second)
      Log::Warning("Sound event '{0}' is not in '{1}': it plays nothing", eventName, m_Table.file());
    return 0;
  }
  Playing p;
  p.def = def;
  if (def->voice) {
    auto clip = m_Clips.find(eventName);
    if (clip == m_Clips.end()) return 0;  // a voice event plays only the clip set on it
    p.sound = Sound(m_Table.voiceFolder() + "/" + m_Language + "/" + clip->second + ".wav");
  } else {
    p.sounds = SoundsOf(*def);
    p.sound = ChooseSound(*def, *p.sounds);
  }
  p.silent = p.sound < 0 && def->loop && !def->switchGroup.empty() && p.sounds && p.sounds->empty();
  if (p.sound < 0 && !p.silent) return 0;  // an event of no sounds (a mixer event), or a broken file
  p.pitch = def->pitchMin;
  if (def->pitchMax > def->pitchMin) {
    m_Random ^= m_Random << 13, m_Random ^= m_Random >> 17, m_Random ^= m_Random << 5;
    p.pitch += (def->pitchMax - def->pitchMin) * float(m_Random % 1000u) / 999.0f;
  }
  StartVoice(p);
  if (!p.voice && !p.silent) return 0;
  const int id = p.id = m_NextId++;
  p.object = Ref<Object>(object);
  p.onObject = object != nullptr;
  p.notify = std::move(notify);
  m_Playing.push_back(std::move(p));
  const Playing& started = m_Playing.back();
  if (started.notify) {
    AudioNotify heard = started.notify;  // the handler may post again
    heard(AudioNotifyType::Started, {started.id, &def->name, object});
  }
  return id;
}

template <class Pred>
void EventAudio::EndWhere(Pred ends, bool stopVoice) {
  const size_t first = m_Ending.size();  // a handler may end more (nested passes append)
  for (size_t i = 0; i < m_Playing.size();) {
    if (!ends(m_Playing[i])) {
      ++i;
      continue;
    }
    if (stopVoice) m_Backend->Stop(m_Playing[i].voice);
    m_Ending.push_back(std::move(m_Playing[i]));
    m_Playing.erase(m_Playing.begin() + std::ptrdiff_t(i));
  }
  for (size_t i = first; i < m_Ending.size(); ++i) {
    AudioNotify notify = std::move(m_Ending[i].notify);
    const AudioNotifyInfo info{m_Ending[i].id, &m_Ending[i].def->name, m_Ending[i].object.Get()};
    if (notify) notify(AudioNotifyType::Finished, info);
  }
  m_Ending.resize(first);
}

void EventAudio::StopEventOn(const std::string& eventName, Object* object) {
  EndWhere([&](const Playing& p) { return p.def->name == eventName && (!object || p.object.Get() == object); }, true);
}

bool EventAudio::IsEventActive(const std::string& eventName, Object* object) const {
  for (const Playing& p : m_Playing)
    if (p.def->name == eventName && (!object || p.object.Get() == object)) return true;
  return false;
}

void EventAudio::PauseEvent(const std::string& eventName, bool paused) {
  for (Playing& p : m_Playing)
    if (p.def->name == eventName) {
      p.paused = paused;
      m_Backend->SetPaused(p.voice, paused);
    }
}

void EventAudio::SetEventClip(const std::string& eventName, const std::string& clipReference) {
  m_Clips[eventName] = clipReference;
}

void EventAudio::SetEventParameter(const std::string& eventName, const std::string& parameter, float value) {
  const bool pitch = parameter == AudioMiddleware::kPitchParameter;
  if (!pitch && parameter != kVolumeSuffix) return;
  for (Playing& p : m_Playing) {
    if (p.def->name != eventName) continue;
    if (pitch) {
      p.pitch = value;  // heard from the next play: the backends play at the sound's own rate
    } else {
      p.parameterGain = value > 0 ? value : 0;
      m_Backend->SetGain(p.voice, VoiceGain(p));
    }
  }
}

// ---- Switches --------------------------------------------------------------------------------------

void EventAudio::SetSwitch(const std::string& group, const std::string& value) {
  m_Switches[group] = value;
  for (Playing& p : m_Playing) {
    if (p.def->switchGroup != group || p.def->voice) continue;
    const std::vector<std::string>* sounds = SoundsOf(*p.def);
    if (sounds == p.sounds) continue;
    m_Backend->Stop(p.voice);
    p.sounds = sounds;
    p.sound = ChooseSound(*p.def, *sounds);
    StartVoice(p);
    p.silent = !p.voice;  // a value with no sounds keeps it waiting, silent
  }
}

void EventAudio::SetEventSwitch(const std::string& eventName, const std::string& value) {
  const AudioEventDef* def = m_Table.Find(eventName);
  if (def && !def->switchGroup.empty())
    SetSwitch(def->switchGroup, value);
  else if (m_Unknown.insert(eventName + "#switch").second)
    Log::Warning("Sound event '{0}' has no switch in '{1}': the value '{2}' is ignored", eventName, m_Table.file(),
                 value);
}

// ---- Mixer -----------------------------------------------------------------------------------------

int EventAudio::ParameterSlot(const std::string& parameter) const {
  if (parameter == kMasterParameter) return -1;
  if (parameter.size() <= kVolumeSuffix.size() ||
      parameter.compare(parameter.size() - kVolumeSuffix.size(), kVolumeSuffix.size(), kVolumeSuffix) != 0)
    return -2;
  const int bus = m_Table.BusIndex(parameter.substr(0, parameter.size() - kVolumeSuffix.size()));
  return bus < 0 ? -2 : bus;
}

void EventAudio::SetMixerParameter(const std::string& parameter, float decibels) {
  const int slot = ParameterSlot(parameter);
  if (slot == -2) {
    if (m_Unknown.insert(parameter + "#mixer").second)
      Log::Warning("The mixer has no volume parameter '{0}' (buses of '{1}')", parameter, m_Table.file());
    return;
  }
  if (!(decibels > AudioVolume::kFloorDecibels)) decibels = AudioVolume::kFloorDecibels;  // NaN too
  (slot == -1 ? m_MasterDecibels : m_BusDecibels[size_t(slot)]) = decibels;
  ApplyGains();
}

float EventAudio::mixerParameter(const std::string& parameter) const {
  const int slot = ParameterSlot(parameter);
  return slot == -1 ? m_MasterDecibels : slot >= 0 ? m_BusDecibels[size_t(slot)] : 0;
}

void EventAudio::TransitionToSnapshot(const std::string& snapshotName, float seconds) {
  const AudioSnapshotDef* s = m_Table.FindSnapshot(snapshotName);
  if (!s) {
    if (m_Unknown.insert(snapshotName + "#snapshot").second)
      Log::Warning("Snapshot '{0}' is not in '{1}': the mixer stays as it is", snapshotName, m_Table.file());
    return;
  }
  m_SnapshotFrom = m_SnapshotNow;
  m_SnapshotTo = s->busDecibels;
  m_SnapshotFade = seconds >= 0 ? seconds : s->fadeSeconds;
  m_SnapshotTime = 0;
  if (m_SnapshotFade <= 0) {
    m_SnapshotNow = m_SnapshotTo;
    ApplyGains();
  }
}

void EventAudio::ApplyGains() {
  for (const Playing& p : m_Playing) m_Backend->SetGain(p.voice, VoiceGain(p));
}

int EventAudio::EventId(const std::string& eventName) const {
  const AudioEventDef* def = m_Table.Find(eventName);
  return def ? int(def - m_Table.events().data()) + 1 : 0;
}

// ---- Playback --------------------------------------------------------------------------------------

const EventAudio::Playing* EventAudio::Find(int playingId) const {
  for (const Playing& p : m_Playing)
    if (p.id == playingId) return &p;
  return nullptr;
}

// A paused instance counts as not playing.
bool EventAudio::IsPlaying(int playingId) const {
  const Playing* p = Find(playingId);
  return p && !p->paused && m_Backend->IsPlaying(p->voice);
}

float EventAudio::PlaybackTime(int playingId) const {
  const Playing* p = Find(playingId);
  return p ? m_Backend->PlaybackTime(p->voice) : 0;
}

float EventAudio::PlayingLength(int playingId) const {
  const Playing* p = Find(playingId);
  return p ? m_Backend->SoundLength(p->sound) : 0;
}

float EventAudio::ClipLength(const std::string& clipReference) {
  const int sound = Sound(m_Table.voiceFolder() + "/" + m_Language + "/" + clipReference + ".wav");
  return sound < 0 ? 0 : m_Backend->SoundLength(sound);
}

void EventAudio::Update(float unscaledDt) {
  m_Backend->Advance(unscaledDt);
  if (m_SnapshotTime < m_SnapshotFade) {
    m_SnapshotTime += unscaledDt;
    const float t = m_SnapshotTime >= m_SnapshotFade ? 1 : m_SnapshotTime / m_SnapshotFade;
    for (size_t b = 0; b < m_SnapshotNow.size(); ++b)
      m_SnapshotNow[b] = m_SnapshotFrom[b] + (m_SnapshotTo[b] - m_SnapshotFrom[b]) * t;
    ApplyGains();
  }
  // An instance ends when its sound has, or when the object it was posted on is destroyed.
  EndWhere(
      [&](const Playing& p) {
        if (p.onObject && !p.object.Get()) {
          m_Backend->Stop(p.voice);
          return true;
        }
        return !p.silent && !m_Backend->IsPlaying(p.voice);
      },
      false);
}

}  // namespace engine
