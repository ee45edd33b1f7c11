#pragma once
// TimelineAsset: a sequence of tracks of clips, and markers, read from a "*.timeline" YAML file in
// data/. A PlayableDirector plays it (playable_director.h).
//
//   duration: 6                  # optional: the end of the last clip or marker when omitted
//   markers:                     # the timeline's own markers: delivered to the director's object
//     - {type: CompleteCutsceneMarker, time: 5.5}
//   tracks:
//     - type: PlayerVirtualCameraTrack    # a registered TrackAsset type
//       name: Camera                       # names the track for bindings (default: its type)
//       binding: Cutscene/VirtualCamera    # optional: an object of the director's scene, by path or name
//       muted: false
//       clips:                             # a registered PlayableAsset type each, with its own fields
//         - {type: PlayerVirtualCameraClip, start: 0, duration: 2, easeIn: 0.5, easeOut: 0.5,
//            template: {positionPercentage: 1}}
//       markers:                           # delivered to the track's bound object
//         - {type: RenderFadingMarker, time: 1, visible: false}
//
// A clip's weight rises linearly over its ease in and falls over its ease out; where two clips of a
// track overlap, the overlap is their blend (the larger of it and the authored ease). A file that is
// not a timeline, or a clip, track or marker of a type no one registered (or of the wrong kind), is
// one error naming the file and the name; a bad record is skipped and the rest is kept.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/timeline/playable.h"

namespace YAML {
class Node;
}

namespace engine {

struct TimelineClip {
  double start = 0, duration = 0;
  double easeIn = 0, easeOut = 0;  // as authored
  double blendIn = 0, blendOut = 0;  // the overlaps with the clips before and after
  std::string displayName;
  std::unique_ptr<PlayableAsset> asset;

  double end() const { return start + duration; }
  // 0 outside the clip; inside it the ramp of its ease in and out (the blend where larger).
  float WeightAt(double time) const;
};

// A track: clips of the kinds it accepts, markers, and optionally a mixer that blends its clips.
class TrackAsset : public Object {
  PF_OBJECT(TrackAsset, Object)

 public:
  const std::string& name() const { return Name(); }
  const std::string& bindingName() const { return m_Binding; }
  bool muted() const { return m_Muted; }
  const std::vector<TimelineClip>& clips() const { return m_Clips; }
  const std::vector<std::unique_ptr<Marker>>& markers() const { return m_Markers; }

  // The component type the track binds to (the director binds the first one on the named object);
  // null binds the object itself.
  virtual const TypeInfo* bindingType() const { return nullptr; }
  // Whether clips of this asset type may sit on the track.
  virtual bool Accepts(const TypeInfo& /*clipType*/) const { return true; }
  // The track's mixer, with one input per clip; null mixes nothing (each clip processes alone).
  virtual std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector&, int /*inputCount*/) { return nullptr; }

 private:
  friend class TimelineAsset;
  friend struct TimelineReader;
  std::string m_Binding;
  bool m_Muted = false;
  std::vector<TimelineClip> m_Clips;
  std::vector<std::unique_ptr<Marker>> m_Markers;
};

// A track that only carries markers (and clips of no behaviour): any file may use it by name.
class MarkerTrack : public TrackAsset {
  PF_OBJECT(MarkerTrack, TrackAsset)
};

class TimelineAsset {
 public:
  // Reads a file (messages name `name`, its data path, when given). Bad records are skipped with one
  // line each in `warnings`; a file that is not a timeline gives null and the reason in `error`.
  static std::unique_ptr<TimelineAsset> Load(const std::string& path, std::string& error,
                                             std::vector<std::string>& warnings, const std::string& name = {});
  static std::unique_ptr<TimelineAsset> Parse(const std::string& text, const std::string& file, std::string& error,
                                              std::vector<std::string>& warnings);
  // The timeline of a data path, read on first use and kept for the run; its problems are logged
  // once. Null when it is missing or not a timeline.
  static const TimelineAsset* Find(std::string_view dataPath);

  const std::string& name() const { return m_Name; }
  double duration() const { return m_Duration; }
  const std::vector<std::unique_ptr<TrackAsset>>& tracks() const { return m_Tracks; }
  // The markers of the timeline itself, in time order.
  const std::vector<std::unique_ptr<Marker>>& markers() const { return m_Markers; }
  // The track of that name, or null.
  TrackAsset* FindTrack(std::string_view name) const;

 private:
  friend struct TimelineReader;
  std::string m_Name;
  double m_Duration = 0;
  std::vector<std::unique_ptr<TrackAsset>> m_Tracks;
  std::vector<std::unique_ptr<Marker>> m_Markers;
};

}  // namespace engine
