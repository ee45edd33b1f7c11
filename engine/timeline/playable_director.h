#pragma once
// PlayableDirector: the component that plays a TimelineAsset (timeline_asset.h) on its scene.
//
// Playing builds a graph: one Playable per clip, made by its asset, and per track a mixer (the
// track's, or none) with the clips as inputs, bound to the track's object. Each step moves the
// time by the frame's delta (game time, unscaled time, or only when ticked by hand) times the
// director's speed, evaluates every track at the new time (clips entering or leaving are told so;
// the playing clips prepare and process; the mixer processes with each clip's weight), then
// delivers the markers the step passed, in time order, to every INotificationReceiver component of
// the object they go to (the track's bound object; the director's own object for the timeline's
// markers). Each marker is delivered once per pass over it: a step that jumps over several delivers
// them all; a seek forward delivers those between the old and the new time, a seek backward none
// (they fire again when played over). The first step after Play also delivers the markers at the
// start time, and the retroactive ones before it; a marker marked once fires once per graph.
// A receiver that seeks back or stops the director during a delivery cancels the markers of the
// step that now lie ahead.
//
// At the end: None stops (the clips are paused with the root done, then destroyed), Hold keeps the
// last time, Loop wraps to the start. Stop() destroys the graph (OnPlayableDestroy on every
// playable) and goes back to the initial time. A track bound to an object that is not there is one
// error naming the timeline, the track and the object; the track plays unbound and the rest plays.
// Once built, stepping allocates nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

enum class DirectorUpdateMode { GameTime, UnscaledGameTime, Manual };
enum class DirectorWrapMode { Hold, Loop, None };
enum class DirectorState { Stopped, Playing, Paused };

class PlayableDirector : public Component {
  PF_OBJECT(PlayableDirector, Component)

 public:
  PlayableDirector();
  ~PlayableDirector() override;

  // Authored.
  bool playOnAwake = true;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  double initialTime = 0;

  // The timeline: by data path ("Cutscenes/Intro.timeline"), read when first needed, or one made by
  // code (kept by the caller while the director uses it). Either change stops the director.
  const std::string& playableAssetPath() const { return m_PlayableAsset; }
  void SetPlayableAssetPath(std::string path);
  void SetPlayableAsset(const TimelineAsset* asset);
  const TimelineAsset* playableAsset();

  void Play();  // from the initial time when stopped; resumes when paused
  void Pause();
  void Resume();
  void Stop();
  // Builds the graph when there is none and evaluates it at the current time (no markers).
  void Evaluate();
  // Destroys the graph (as Stop does, keeping the time and state) and builds it again.
  void RebuildGraph();
  // Moves the time by `seconds` now, as a frame step would (speed applies); for the manual mode.
  void Tick(double seconds);

  DirectorState state() const { return m_State; }
  double time() const { return m_Time; }
  // A seek: clamped to the timeline; evaluates at once when there is a graph (see above for markers).
  void SetTime(double time);
  double duration();
  bool graphValid() const { return m_Graph != nullptr; }
  // The root playable's speed; 1 whenever a graph is built.
  double speed() const { return m_Speed; }
  void SetSpeed(double speed) { m_Speed = speed; }
  // Whether the time reached the end of a timeline that stops there (during the stop).
  bool rootDone() const { return m_Done; }

  // The object a track is bound to; set in code, it overrides the file's binding from the next build
  // (and at once when a graph exists). Null unbinds.
  void SetGenericBinding(const TrackAsset* track, Object* target);
  Object* GetGenericBinding(const TrackAsset* track) const;

  Event<PlayableDirector&> played;
  Event<PlayableDirector&> paused;
  Event<PlayableDirector&> stopped;

  static void DeclareFields(Fields<PlayableDirector>& f);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Graph;
  struct Override {
    const TrackAsset* track;
    Ref<Object> target;
  };

  void Build();
  void DestroyGraph(bool keepTime);
  void Step(double dt);
  void EvaluateAt(Graph& g, double t, double dt, FrameEvaluationType type);
  void FireRange(Graph& g, double from, double to, bool includeFrom);
  void FireRetroactive(Graph& g, double before);
  void Deliver(Graph& g, size_t entry);
  Object* ResolveBinding(const TrackAsset& track);
  // Keeps retired graphs alive until the outermost call that may be using them returns.
  void EndBusy();

  std::string m_PlayableAsset;
  const TimelineAsset* m_CodeAsset = nullptr;
  const TimelineAsset* m_Asset = nullptr;
  bool m_AssetLooked = false;
  std::unique_ptr<Graph> m_Graph;
  std::vector<std::unique_ptr<Graph>> m_Retired;
  std::vector<Override> m_Overrides;
  DirectorState m_State = DirectorState::Stopped;
  double m_Time = 0;
  double m_Speed = 1;
  bool m_FirstStep = false;
  bool m_Done = false;
  int m_Busy = 0;
};

}  // namespace engine
