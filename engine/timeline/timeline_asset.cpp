/*
 * Reads timelines from YAML into TimelineAsset objects and computes the weight of a clip at a
 * given time. Parse and Load differ only in where the text comes from; both pass the root node to
 * TimelineReader::Read, which builds the markers, tracks and clips, works out the duration and
 * then initializes the markers. Failure has two levels: a bad root sets the error and gives no
 * asset, while a bad item inside adds a warning and is left out. Find is the cached way in and
 * logs both kinds of message.
 */
#include "engine/timeline/timeline_asset.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/runtime/data_file_cache.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"

namespace engine {

PF_DEFINE_TYPE(PlayableAsset, "Engine.PlayableAsset", Object)
PF_DEFINE_TYPE(Marker, "Engine.Marker", Object)
PF_REGISTER_TYPE(MarkerWithOptions, "Engine.MarkerWithOptions", Marker)
PF_DEFINE_TYPE(TrackAsset, "Engine.TrackAsset", Object)
PF_DEFINE_TYPE(MarkerTrack, "Engine.MarkerTrack", TrackAsset)

void MarkerWithOptions::DeclareFields(Fields<MarkerWithOptions>& f) {
  f.Add("m_Retroactive", &MarkerWithOptions::m_Retroactive).Add("m_EmitOnce", &MarkerWithOptions::m_EmitOnce);
}

// Rises from 0 at the start, falls to 0 at the end and is 1 between, with the lower ramp winning
// where the two meet. A clip from 2 to 6 with an easeIn of 1 has weight 0.5 at 2.5. Outside the
// clip, or for a clip without length, the weight is 0.
float TimelineClip::WeightAt(double t) const {
  // Written as a negated test so that a NaN time also gives 0.
  if (!(t >= start && t <= end()) || duration <= 0) return 0;
  double w = 1;
  // An authored ease and an overlap blend do not add up; the longer one sets the ramp.
  const double in = std::max(easeIn, blendIn), out = std::max(easeOut, blendOut);
  if (in > 0 && t - start < in) w = std::min(w, (t - start) / in);
  if (out > 0 && end() - t < out) w = std::min(w, (end() - t) / out);
  return float(std::clamp(w, 0.0, 1.0));
}

// With several tracks of one name the first in the file's order is found. The asset keeps
// ownership.
TrackAsset* TimelineAsset::FindTrack(std::string_view name) const {
  for (const auto& t : m_Tracks)
    if (t->name() == name) return t.get();
  return nullptr;
}

// Holds references to the caller's file name and warning list, so an instance must not outlive the
// Read call that makes it. Its methods add a warning and return null or false on bad input, and
// their callers then skip just that item.
struct TimelineReader {
  const std::string& file;
  std::vector<std::string>& warnings;

  static std::unique_ptr<TimelineAsset> Read(const YAML::Node& root, const std::string& file, std::string& error,
                                             std::vector<std::string>& warnings);

  // A registered, concrete type of kind `base` named `name`; null with a warning otherwise.
  const TypeInfo* TypeNamed(const YAML::Node& node, const TypeInfo& base, const char* kind, const std::string& where) {
    std::string name;
    if (!node["type"] || !ReadScalar(node["type"], name) || name.empty()) {
      warnings.push_back(Format("Timeline '{0}': {1} has no type; skipped", file, where));
      return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(name);
    // Callers cast the result of create() to the base type without a further check, so a type of
    // another kind or an abstract one has to be refused here.
    if (!type || !type->IsA(base) || type->IsAbstract()) {
      warnings.push_back(Format("Timeline '{0}': {1} names the {2} type '{3}', which no one registered; skipped", file,
                                where, kind, name));
      return nullptr;
    }
    return type;
  }

  // Reads the declared fields of a made object; false (with a warning) when any is bad.
  bool Fill(Object& o, const YAML::Node& node, std::initializer_list<std::string_view> reserved,
            const std::string& where) {
    // The reserved keys are those the caller reads itself, such as "type" or "start", and are
    // passed on so that they are not treated as fields of the object.
    ReadContext ctx;
    ctx.file = file;
    ctx.object = where;
    ctx.component = o.GetType().shortName;
    ctx.resolveAsset = [](const TypeInfo& t, const std::string& n) {
      return AssetLinks::resolve ? AssetLinks::resolve(t, n) : nullptr;
    };
    ReadObjectFields(o, node, ctx, reserved);
    // Warnings from the field reader are passed on and the object is kept; only an error rejects
    // it, and of several errors the first is reported.
    for (const std::string& w : ctx.warnings) warnings.push_back(w);
    if (ctx.errors.empty()) return true;
    warnings.push_back(Format("Timeline '{0}': {1} skipped: {2}", file, where, ctx.errors.front()));
    return false;
  }

  // A missing key is fine and leaves the default in place. A value is read into a local first, so
  // a bad one, such as -1, leaves the output untouched.
  bool Number(const YAML::Node& node, const char* key, double& out, const std::string& where) {
    if (!node[key]) return true;
    double v;
    if (!ReadScalar(node[key], v) || !std::isfinite(v) || v < 0 || v > 1e9) {
      warnings.push_back(
          Format("Timeline '{0}': {1} has a bad '{2}' (a number of seconds, 0 or more); skipped", file, where, key));
      return false;
    }
    out = v;
    return true;
  }

  std::unique_ptr<Marker> ReadMarker(const YAML::Node& node, const std::string& where) {
    if (!node.IsMap()) {
      warnings.push_back(Format("Timeline '{0}': {1} is not a map; skipped", file, where));
      return nullptr;
    }
    const TypeInfo* type = TypeNamed(node, TypeOf<Marker>(), "marker", where);
    if (!type) return nullptr;
    // Owned from the start, so the early returns below free a marker that turns out bad.
    std::unique_ptr<Marker> m(static_cast<Marker*>(type->create()));
    if (!Number(node, "time", m->time, where)) return nullptr;
    if (!Fill(*m, node, {"type", "time"}, where)) return nullptr;
    return m;
  }

  void ReadMarkers(const YAML::Node& list, std::vector<std::unique_ptr<Marker>>& out, const std::string& owner) {
    if (!list) return;
    if (!list.IsSequence()) {
      warnings.push_back(Format("Timeline '{0}': the markers of {1} are not a list; skipped", file, owner));
      return;
    }
    // The number in a message is the marker's place in the file's list, as sorting comes after.
    for (size_t i = 0; i < list.size(); ++i)
      if (auto m = ReadMarker(list[i], Format("marker {0} of {1}", i, owner))) out.push_back(std::move(m));
    // Markers with the same time keep the order they have in the file.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->time < b->time; });
  }

  // On false the clip may be partly filled; the caller drops it. The track is needed to ask
  // whether it takes this type, which is settled before an asset is created.
  bool ReadClip(const YAML::Node& node, TrackAsset& track, TimelineClip& clip, const std::string& where) {
    if (!node.IsMap()) {
      warnings.push_back(Format("Timeline '{0}': {1} is not a map; skipped", file, where));
      return false;
    }
    const TypeInfo* type = TypeNamed(node, TypeOf<PlayableAsset>(), "clip", where);
    if (!type) return false;
    if (!track.Accepts(*type)) {
      warnings.push_back(Format("Timeline '{0}': {1} is a '{2}', which a '{3}' does not take; skipped", file, where,
                                type->shortName, track.GetType().shortName));
      return false;
    }
    clip.asset.reset(static_cast<PlayableAsset*>(type->create()));
    if (!Number(node, "start", clip.start, where) || !Number(node, "duration", clip.duration, where) ||
        !Number(node, "easeIn", clip.easeIn, where) || !Number(node, "easeOut", clip.easeOut, where))
      return false;
    // An unreadable name does not cost the clip: it falls back to the asset's default name, as an
    // empty one does.
    if (node["name"] && !ReadScalar(node["name"], clip.displayName)) clip.displayName.clear();
    if (clip.displayName.empty()) clip.displayName = clip.asset->DefaultDisplayName();
    return Fill(*clip.asset, node, {"type", "start", "duration", "easeIn", "easeOut", "name"}, where);
  }

  std::unique_ptr<TrackAsset> ReadTrack(const YAML::Node& node, size_t index) {
    const std::string where = Format("track {0}", index);
    if (!node.IsMap()) {
      warnings.push_back(Format("Timeline '{0}': {1} is not a map; skipped", file, where));
      return nullptr;
    }
    const TypeInfo* type = TypeNamed(node, TypeOf<TrackAsset>(), "track", where);
    if (!type) return nullptr;
    std::unique_ptr<TrackAsset> t(static_cast<TrackAsset*>(type->create()));
    // Stands in when the file gives no name, so messages and FindTrack have something to go by.
    std::string name = type->shortName;
    if (node["name"]) ReadScalar(node["name"], name);
    t->SetName(name);
    const std::string owner = Format("track '{0}'", name);
    // A bad binding or muted value costs only a warning, whereas a bad field of the track's own
    // type, found by Fill below, drops the track with its clips and markers.
    if (node["binding"] && !ReadScalar(node["binding"], t->m_Binding))
      warnings.push_back(Format("Timeline '{0}': the binding of {1} is not a text; the track is unbound", file, owner));
    if (node["muted"] && !ReadScalar(node["muted"], t->m_Muted))
      warnings.push_back(Format("Timeline '{0}': 'muted' of {1} is not true or false; taken as false", file, owner));
    if (!Fill(*t, node, {"type", "name", "binding", "muted", "clips", "markers"}, owner)) return nullptr;
    if (const YAML::Node clips = node["clips"]) {
      if (!clips.IsSequence()) {
        warnings.push_back(Format("Timeline '{0}': the clips of {1} are not a list; skipped", file, owner));
      } else {
        for (size_t i = 0; i < clips.size(); ++i) {
          TimelineClip clip;
          if (ReadClip(clips[i], *t, clip, Format("clip {0} of {1}", i, owner))) t->m_Clips.push_back(std::move(clip));
        }
      }
    }
    // The overlap loop needs this order: with j before i, clip a starts no later than clip b, so
    // the overlap can be measured from b's start.
    std::stable_sort(t->m_Clips.begin(), t->m_Clips.end(),
                     [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
    // Overlapping clips blend over their overlap.
    for (size_t i = 0; i < t->m_Clips.size(); ++i)
      for (size_t j = 0; j < i; ++j) {
        // With a from 0 to 4 and b from 3 to 6, the overlap is min(4, 6) - 3 = 1, so a fades out
        // and b fades in over that second; at 3.5 both weigh 0.5. Clips that only touch give 0 and
        // do not blend. The outer max keeps the longest blend when a clip overlaps several others.
        TimelineClip &a = t->m_Clips[j], &b = t->m_Clips[i];
        const double overlap = std::min(a.end(), b.end()) - b.start;
        if (overlap <= 0) continue;
        b.blendIn = std::max(b.blendIn, std::min(overlap, b.duration));
        a.blendOut = std::max(a.blendOut, std::min(overlap, a.duration));
      }
    ReadMarkers(node["markers"], t->m_Markers, owner);
    return t;
  }
};

std::unique_ptr<TimelineAsset> TimelineAsset::Parse(const std::string& text, const std::string& file,
                                                    std::string& error, std::vector<std::string>& warnings) {
  YAML::Node root;
  std::string why;
  if (!ParseYaml(text, file, root, why)) {
    error = Format("Timeline '{0}' not loaded: {1}", file, why);
    return nullptr;
  }
  return TimelineReader::Read(root, file, error, warnings);
}

std::unique_ptr<TimelineAsset> TimelineAsset::Load(const std::string& path, std::string& error,
                                                   std::vector<std::string>& warnings, const std::string& name) {
  // The name replaces the path in messages and becomes the asset's own name.
  const std::string shown = name.empty() ? path : name;
  YAML::Node root;
  std::string why;
  if (!ParseYamlFile(path, root, why)) {
    error = Format("Timeline '{0}' not loaded: {1}", shown, why);
    return nullptr;
  }
  return TimelineReader::Read(root, shown, error, warnings);
}

std::unique_ptr<TimelineAsset> TimelineReader::Read(const YAML::Node& root, const std::string& file, std::string& error,
                                                    std::vector<std::string>& warnings) {
  if (!root.IsMap()) {
    error = Format("Timeline '{0}' not loaded: the file is not a map of tracks and markers", file);
    return nullptr;
  }
  // One unknown key rejects the whole file, so a misspelt "tracks" is an error and not an empty
  // timeline.
  for (const auto& kv : root) {
    std::string key;
    if (!ReadScalar(kv.first, key) || (key != "duration" && key != "markers" && key != "tracks")) {
      error = Format("Timeline '{0}' not loaded: unknown key '{1}' (duration, markers and tracks are known)", file,
                     kv.first.IsScalar() ? kv.first.Scalar() : std::string("?"));
      return nullptr;
    }
  }
  auto asset = std::unique_ptr<TimelineAsset>(new TimelineAsset());
  asset->m_Name = file;
  TimelineReader reader{file, warnings};
  // -1 means no usable duration was given; 0 cannot serve, as it is a valid one.
  double authored = -1;
  if (root["duration"]) {
    double d;
    if (ReadScalar(root["duration"], d) && std::isfinite(d) && d >= 0)
      authored = d;
    else
      warnings.push_back(Format("Timeline '{0}': 'duration' is not a number of seconds, 0 or more; ignored", file));
  }
  reader.ReadMarkers(root["markers"], asset->m_Markers, "the timeline");
  if (const YAML::Node tracks = root["tracks"]) {
    // Fatal here, unlike a bad list of markers or clips, which is skipped with a warning.
    if (!tracks.IsSequence()) {
      error = Format("Timeline '{0}' not loaded: 'tracks' is not a list", file);
      return nullptr;
    }
    for (size_t i = 0; i < tracks.size(); ++i)
      if (auto t = reader.ReadTrack(tracks[i], i)) asset->m_Tracks.push_back(std::move(t));
  }
  // Without an authored duration the timeline lasts until its latest clip end or marker: a clip
  // ending at 6 and a marker at 7.5 give 7.5. An authored 5 would be used as it is, even though it
  // cuts both off.
  double end = 0;
  for (const auto& m : asset->m_Markers) end = std::max(end, m->time);
  for (const auto& t : asset->m_Tracks) {
    for (const TimelineClip& c : t->m_Clips) end = std::max(end, c.end());
    for (const auto& m : t->m_Markers) end = std::max(end, m->time);
  }
  asset->m_Duration = authored >= 0 ? authored : end;
  // Left until everything is read, so that rejected items are not initialized and the duration is
  // already set.
  for (const auto& m : asset->m_Markers) m->OnInitialize(nullptr);
  for (const auto& t : asset->m_Tracks)
    for (const auto& m : t->m_Markers) {
      // Set before OnInitialize, so a marker can already reach its track from there. The
      // timeline's own markers are given null instead.
      m->m_Parent = t.get();
      m->OnInitialize(t.get());
    }
  return asset;
}

const TimelineAsset* TimelineAsset::Find(std::string_view dataPath) {
  // One cache for the whole program, created on the first call.
  static DataFileCache<TimelineAsset> s_Loaded;
  return s_Loaded.Find(dataPath, "Timeline", [](const std::string& file, const std::string& name) {
    std::string error;
    std::vector<std::string> warnings;
    // Messages are collected and logged here because Find returns only the pointer. Warnings are
    // logged even when the load fails.
    auto asset = Load(file, error, warnings, name);
    if (!asset) Log::Error("{0}", error);
    for (const std::string& w : warnings) Log::Warning("{0}", w);
    return asset;
  });
}

}  // namespace engine
