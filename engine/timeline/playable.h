#pragma once
// The pieces a timeline is played with: a Playable is one node of a director's graph (a clip, or
// a track's mixer with one input per clip of the track), a PlayableBehaviour is the code a node
// runs, a PlayableAsset is the authored clip data that makes a clip's behaviour. Markers are points
// in time that deliver a notification to every INotificationReceiver component of an object.
//
// Clip assets, track types and marker types are registered like components (PF_REGISTER_TYPE with
// PlayableAsset, TrackAsset or Marker as the base) and named in timeline files by their short name;
// their authored fields are declared once with DeclareFields.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/type_registry.h"

namespace engine {

template <class C>
class Fields;
class PlayableDirector;
class Playable;
class TrackAsset;
struct TimelineClip;
struct TimelineReader;

// How an evaluation came about: the director playing on, or a one-off (a seek, Evaluate()).
enum class FrameEvaluationType { Evaluate, Playback };
enum class PlayState { Paused, Playing };

// What a behaviour is told about the frame it is evaluated in.
struct FrameData {
  double deltaTime = 0;  // timeline seconds this evaluation moved by (speed applied)
  float weight = 1;  // the clip's blend weight (1 for a mixer)
  FrameEvaluationType evaluationType = FrameEvaluationType::Playback;
  PlayState effectivePlayState = PlayState::Playing;
  double effectiveSpeed = 1;
};

// The code a node of the graph runs. Every hook has a default that does nothing.
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  virtual void OnGraphStart(Playable&) {}
  virtual void OnGraphStop(Playable&) {}
  // The clip starts playing (the time enters it, or the director resumes inside it).
  virtual void OnBehaviourPlay(Playable&, const FrameData&) {}
  // The clip stops playing: the time left it (its local time plus the frame's delta is then past
  // its duration), the director paused or stopped inside it.
  virtual void OnBehaviourPause(Playable&, const FrameData&) {}
  // Before each evaluation in which the clip plays.
  virtual void PrepareFrame(Playable&, const FrameData&) {}
  // Each evaluation in which the clip plays (a mixer: every evaluation), with the object its track
  // is bound to (null when unbound).
  virtual void ProcessFrame(Playable&, const FrameData&, Object* /*playerData*/) {}
  // The director stopped or rebuilt its graph.
  virtual void OnPlayableDestroy(Playable&) {}
};

// One node of a director's graph.
class Playable {
 public:
  PlayableBehaviour* behaviour() const { return m_Behaviour.get(); }
  template <class T>
  T* GetBehaviour() const {
    return dynamic_cast<T*>(m_Behaviour.get());
  }
  // A mixer's inputs: the clips of its track, in the track's order.
  int inputCount() const { return int(m_Inputs.size()); }
  Playable* GetInput(int i) const { return i >= 0 && i < inputCount() ? m_Inputs[size_t(i)] : nullptr; }
  float GetInputWeight(int i) const { return i >= 0 && i < inputCount() ? m_Inputs[size_t(i)]->m_Weight : 0; }
  // A clip's local time (seconds since its start) and its duration; a mixer's are the timeline's.
  double time() const { return m_Time; }
  double duration() const { return m_Duration; }
  // Whether the director has reached the end of the timeline and stops (its root is done).
  bool IsDone() const;
  const TimelineClip* clip() const { return m_Clip; }
  PlayableDirector& director() const { return *m_Director; }

 private:
  friend class PlayableDirector;
  std::unique_ptr<PlayableBehaviour> m_Behaviour;
  std::vector<Playable*> m_Inputs;
  const TimelineClip* m_Clip = nullptr;
  PlayableDirector* m_Director = nullptr;
  double m_Time = 0, m_Duration = 0;
  float m_Weight = 0;
  bool m_Playing = false;  // a clip between its OnBehaviourPlay and OnBehaviourPause
};

// Authored clip data; makes the behaviour of the clip when the director builds its graph.
class PlayableAsset : public Object {
  PF_OBJECT(PlayableAsset, Object)

 public:
  // Null plays nothing (a clip that only holds data for its track's mixer may still make one).
  virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) = 0;
  // The name a new clip of this kind shows, when the file gives none.
  virtual std::string DefaultDisplayName() const { return GetType().shortName; }
};

// A clip asset whose behaviour is a copy of its authored `template` (a value type B with
// DeclareFields). Declare it with `f.Add("template", &MyAsset::templateBehaviour)`.
template <class B>
class TemplatePlayableAsset : public PlayableAsset {
 public:
  B templateBehaviour{};
  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector&) override {
    return std::make_unique<B>(templateBehaviour);
  }
};

// What a marker delivers. The identifier of every marker here is the empty one: receivers tell
// notifications apart by their class.
class INotification {
 public:
  virtual ~INotification() = default;
  virtual std::string id() const { return {}; }
};

// Delivery options of a marker, as bits.
enum NotificationFlags : int {
  kNotifyInEditMode = 1,
  kNotifyRetroactive = 2,  // also fires when playback starts after it
  kNotifyOnce = 4,  // fires once per graph, not again on a loop or a replay
};

// A point in time on a timeline or on one of its tracks.
class Marker : public Object, public INotification {
  PF_OBJECT(Marker, Object)

 public:
  double time = 0;
  virtual int notificationFlags() const { return kNotifyInEditMode; }
  // Once the timeline is read, with the track it sits on (null for the timeline's own markers).
  virtual void OnInitialize(TrackAsset*) {}
  TrackAsset* parent() const { return m_Parent; }

 private:
  friend struct TimelineReader;
  TrackAsset* m_Parent = nullptr;
};

// A marker whose retroactive and once options are authored (`m_Retroactive`, `m_EmitOnce`); it is
// always delivered in edit mode too.
class MarkerWithOptions : public Marker {
  PF_OBJECT(MarkerWithOptions, Marker)

 public:
  bool retroactive() const { return m_Retroactive; }
  bool emitOnce() const { return m_EmitOnce; }
  void SetRetroactive(bool value) { m_Retroactive = value; }
  void SetEmitOnce(bool value) { m_EmitOnce = value; }
  int notificationFlags() const override {
    return kNotifyInEditMode | (m_Retroactive ? kNotifyRetroactive : 0) | (m_EmitOnce ? kNotifyOnce : 0);
  }

  static void DeclareFields(Fields<MarkerWithOptions>& f);

 private:
  bool m_Retroactive = false;
  bool m_EmitOnce = false;
};

// A component that hears the markers delivered to its object.
class INotificationReceiver {
 public:
  virtual ~INotificationReceiver() = default;
  // `origin` is the mixer of the marker's track (null for the timeline's own markers); `context` the
  // director that played it.
  virtual void OnNotify(Playable* origin, const INotification& notification, Object* context) = 0;
};

}  // namespace engine
