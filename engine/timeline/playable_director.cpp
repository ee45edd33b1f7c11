/*
 * Plays a timeline's clips, track mixers and markers for one component. Update or Tick hands a
 * delta to Step, which moves m_Time, lets EvaluateAt run the behaviours at the new time and then
 * has FireRange deliver the markers passed. Behaviours and receivers may stop, seek or rebuild the
 * director from inside these calls. So Step, SetTime, Evaluate, Play and Pause raise m_Busy while
 * they call out, and the loops compare their graph with m_Graph to see whether it was replaced. A
 * replaced graph waits in m_Retired until EndBusy counts back to zero.
 */
#include "engine/timeline/playable_director.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(PlayableDirector, "Engine.PlayableDirector", Component)

struct PlayableDirector::Graph {
  struct Track {
    const TrackAsset* asset = nullptr;
    Ref<Object> binding;
    Playable mixer;
    // Held by pointer so that each Playable keeps its address while the vector grows; the mixer's
    // m_Inputs point at them.
    std::vector<std::unique_ptr<Playable>> clips;
  };
  struct MarkerEntry {
    // Points into the asset, as do the track and clip pointers, so the asset must outlive the
    // graph.
    const Marker* marker = nullptr;
    int track = -1;  // -1: the timeline's own marker
    bool fired = false;  // a once marker that fired
  };
  const TimelineAsset* asset = nullptr;
  std::vector<Track> tracks;
  std::vector<MarkerEntry> markers;  // by time
};

// True only while a Step that reached the end of a None timeline is running, so a behaviour can
// tell in OnBehaviourPause a natural end from an early stop.
bool Playable::IsDone() const { return m_Director && m_Director->rootDone(); }

void PlayableDirector::DeclareFields(Fields<PlayableDirector>& f) {
  f.Add("m_PlayableAsset", &PlayableDirector::m_PlayableAsset)
      .Add("playOnAwake", &PlayableDirector::playOnAwake)
      .Add("timeUpdateMode", &PlayableDirector::timeUpdateMode)
      .Add("extrapolationMode", &PlayableDirector::extrapolationMode)
      .Add("initialTime", &PlayableDirector::initialTime)
      .Method("Play", &PlayableDirector::Play)
      .Method("Pause", &PlayableDirector::Pause)
      .Method("Resume", &PlayableDirector::Resume)
      .Method("Stop", &PlayableDirector::Stop);
}

PlayableDirector::PlayableDirector() = default;
// Defined here because destroying the unique_ptr members needs the complete Graph type, which the
// header only declares.
PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::SetPlayableAssetPath(std::string path) {
  // The graph points into the old asset, so it has to go before the asset is swapped.
  Stop();
  m_PlayableAsset = std::move(path);
  m_CodeAsset = nullptr;
  m_Asset = nullptr;
  m_AssetLooked = false;
}

// The data path is left as it is, so passing null goes back to the timeline named by the path.
void PlayableDirector::SetPlayableAsset(const TimelineAsset* asset) {
  Stop();
  m_CodeAsset = asset;
  m_Asset = nullptr;
  m_AssetLooked = false;
}

const TimelineAsset* PlayableDirector::playableAsset() {
  if (m_CodeAsset) return m_CodeAsset;
  if (!m_AssetLooked) {
    // Set before the search, so a path that finds nothing is not looked up again on each call;
    // both setters clear the flag.
    m_AssetLooked = true;
    m_Asset = m_PlayableAsset.empty() ? nullptr : TimelineAsset::Find(m_PlayableAsset);
  }
  return m_Asset;
}

double PlayableDirector::duration() {
  const TimelineAsset* a = playableAsset();
  return a ? a->duration() : 0;
}

void PlayableDirector::Awake() {
  // A director added by code has no timeline yet: it plays when given one and told to.
  if (playOnAwake && (m_CodeAsset || !m_PlayableAsset.empty())) Play();
}

void PlayableDirector::Update() {
  if (m_State != DirectorState::Playing || timeUpdateMode == DirectorUpdateMode::Manual) return;
  Step(timeUpdateMode == DirectorUpdateMode::GameTime ? Time::deltaTime() : Time::unscaledDeltaTime());
}

void PlayableDirector::OnDestroy() { Stop(); }

// Checks the state but not the update mode: in the other two modes a tick comes on top of the
// frame's own step.
void PlayableDirector::Tick(double seconds) {
  if (m_State == DirectorState::Playing) Step(seconds);
}

// --- bindings ---------------------------------------------------------------------------------------

namespace {
// The object at a path of names from a root ("Cutscene/Camera"), or else the first of that name.
GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path) {
  // For "Cutscene/Camera" the root must be named "Cutscene"; the rest becomes "Camera", a child of
  // that name is taken, and with no slash left it is returned. A root that fails part way gives
  // way to the next root, but among children of the same name only the first is followed.
  for (GameObject* root : roots) {
    GameObject* at = root;
    std::string_view rest = path;
    while (at) {
      const size_t slash = rest.find('/');
      const std::string_view head = rest.substr(0, slash);
      if (at->Name() != head) {
        at = nullptr;
        break;
      }
      if (slash == std::string_view::npos) return at;
      rest = rest.substr(slash + 1);
      GameObject* next = nullptr;
      const size_t nextSlash = rest.find('/');
      const std::string_view childName = rest.substr(0, nextSlash);
      for (Transform* child : at->transform().children())
        if (child->gameObject()->Name() == childName) {
          next = child->gameObject();
          break;
        }
      at = next;
    }
  }
  return nullptr;
}
}  // namespace

// An override wins even when its target is null, which is how code unbinds a track without an
// error. Otherwise the name is tried as a path in the director's scene, then, if it has no slash,
// across the world. A track with a binding type gets that component of the object, not the object
// itself.
Object* PlayableDirector::ResolveBinding(const TrackAsset& track) {
  for (const Override& o : m_Overrides)
    if (o.track == &track) return o.target.Get();
  if (track.bindingName().empty()) return nullptr;
  GameObject* object = nullptr;
  if (Scene* scene = gameObject()->scene()) object = FindByPath(scene->GetRootGameObjects(), track.bindingName());
  if (!object && track.bindingName().find('/') == std::string::npos) object = World::Get().Find(track.bindingName());
  Object* target = object;
  if (object && track.bindingType()) target = object->GetComponent(*track.bindingType());
  if (!target) {
    const TimelineAsset* a = playableAsset();
    if (object)
      Log::Error("Timeline '{0}': track '{1}' is bound to '{2}', which has no {3}; the track plays unbound",
                 a ? a->name() : std::string(), track.name(), track.bindingName(), track.bindingType()->shortName);
    else
      Log::Error("Timeline '{0}': track '{1}' is bound to '{2}', which is not in the scene; the track plays unbound",
                 a ? a->name() : std::string(), track.name(), track.bindingName());
  }
  return target;
}

void PlayableDirector::SetGenericBinding(const TrackAsset* track, Object* target) {
  if (!track) return;
  auto it = std::find_if(m_Overrides.begin(), m_Overrides.end(), [&](const Override& o) { return o.track == track; });
  if (it == m_Overrides.end())
    m_Overrides.push_back({track, Ref<Object>(target)});
  else
    it->target = Ref<Object>(target);
  // A live graph holds its own copy of the binding, so it is changed too and the next evaluation
  // uses the new target.
  if (m_Graph)
    for (Graph::Track& t : m_Graph->tracks)
      if (t.asset == track) t.binding = Ref<Object>(target);
}

Object* PlayableDirector::GetGenericBinding(const TrackAsset* track) const {
  // The graph also knows the bindings resolved from the file; without one, only those set in code
  // can be found.
  if (m_Graph)
    for (const Graph::Track& t : m_Graph->tracks)
      if (t.asset == track) return t.binding.Get();
  for (const Override& o : m_Overrides)
    if (o.track == track) return o.target.Get();
  return nullptr;
}

// --- the graph -------------------------------------------------------------------------------------

void PlayableDirector::Build() {
  const TimelineAsset* asset = playableAsset();
  if (!asset) return;
  // Filled as a local and moved to m_Graph at the end, so asset code called on the way does not
  // meet a half-built graph.
  auto g = std::make_unique<Graph>();
  g->asset = asset;
  // Sized once, muted tracks included: mixers keep their addresses, and index i means the same
  // track here and in the asset, which MarkerEntry::track relies on.
  g->tracks.resize(asset->tracks().size());
  for (size_t i = 0; i < asset->tracks().size(); ++i) {
    const TrackAsset& track = *asset->tracks()[i];
    Graph::Track& t = g->tracks[i];
    t.asset = &track;
    t.binding = Ref<Object>(ResolveBinding(track));
    t.mixer.m_Director = this;
    t.mixer.m_Duration = asset->duration();
    t.mixer.m_Behaviour = const_cast<TrackAsset&>(track).CreateTrackMixer(*this, int(track.clips().size()));
    for (const TimelineClip& clip : track.clips()) {
      auto p = std::make_unique<Playable>();
      p->m_Director = this;
      p->m_Clip = &clip;
      p->m_Duration = clip.duration;
      p->m_Behaviour = clip.asset->CreatePlayable(*this);
      t.mixer.m_Inputs.push_back(p.get());
      t.clips.push_back(std::move(p));
    }
    for (const auto& m : track.markers()) g->markers.push_back({m.get(), int(i)});
  }
  for (const auto& m : asset->markers()) g->markers.push_back({m.get(), -1});
  // FireRange and FireRetroactive end their loops early on this order. Being stable, the sort puts
  // track markers, in track order, before the timeline's own at an equal time.
  std::stable_sort(g->markers.begin(), g->markers.end(), [](const Graph::MarkerEntry& a, const Graph::MarkerEntry& b) {
    return a.marker->time < b.marker->time;
  });
  m_Speed = 1;
  m_Graph = std::move(g);
}

void PlayableDirector::DestroyGraph(bool keepTime) {
  if (!m_Graph) return;
  ++m_Busy;
  // Taken out of m_Graph first, so a callback that calls Stop or DestroyGraph again finds no graph
  // and does not repeat this work.
  std::unique_ptr<Graph> g = std::move(m_Graph);
  FrameData frame;
  frame.effectivePlayState = PlayState::Paused;
  frame.deltaTime = 0;
  for (Graph::Track& t : g->tracks)
    for (auto& c : t.clips)
      if (c->m_Playing) {
        c->m_Playing = false;
        if (c->m_Behaviour) c->m_Behaviour->OnBehaviourPause(*c, frame);
      }
  // Each stage runs over the whole graph before the next starts, so no playable is told of its
  // destruction while another still waits for OnGraphStop.
  for (Graph::Track& t : g->tracks) {
    for (auto& c : t.clips)
      if (c->m_Behaviour) c->m_Behaviour->OnGraphStop(*c);
    if (t.mixer.m_Behaviour) t.mixer.m_Behaviour->OnGraphStop(t.mixer);
  }
  for (Graph::Track& t : g->tracks) {
    for (auto& c : t.clips)
      if (c->m_Behaviour) c->m_Behaviour->OnPlayableDestroy(*c);
    if (t.mixer.m_Behaviour) t.mixer.m_Behaviour->OnPlayableDestroy(t.mixer);
  }
  // Kept rather than freed, since a Step further up the stack may still hold a reference to it.
  m_Retired.push_back(std::move(g));
  if (!keepTime) m_Time = initialTime;
  EndBusy();
}

// If a behaviour stops the director during Step, m_Busy goes 1, 2 in DestroyGraph, then back to 1,
// and the old graph stays; Step's own EndBusy reaches 0 and frees it.
void PlayableDirector::EndBusy() {
  if (--m_Busy == 0) m_Retired.clear();
}

// The new clips start as not playing and the new markers as not fired, so the next evaluation
// sends OnBehaviourPlay again for clips under the current time. OnGraphStart is sent only if a
// graph was replaced while playing or paused.
void PlayableDirector::RebuildGraph() {
  const bool had = m_Graph != nullptr;
  DestroyGraph(true);
  Build();
  if (had && m_Graph && m_State != DirectorState::Stopped) {
    for (Graph::Track& t : m_Graph->tracks) {
      for (auto& c : t.clips)
        if (c->m_Behaviour) c->m_Behaviour->OnGraphStart(*c);
      if (t.mixer.m_Behaviour) t.mixer.m_Behaviour->OnGraphStart(t.mixer);
    }
  }
}

// --- playing ---------------------------------------------------------------------------------------

void PlayableDirector::Play() {
  if (m_State == DirectorState::Playing) return;
  if (m_State == DirectorState::Paused) {
    Resume();
    return;
  }
  // Evaluate or RebuildGraph may have left a graph on a stopped director; it is used as it is.
  if (!m_Graph) Build();
  if (!m_Graph) {
    Log::Warning("PlayableDirector on '{0}' has no timeline to play", gameObject() ? gameObject()->Name() : "");
    return;
  }
  // An initial time of 12 on a 10 second timeline starts at 10. Nothing is evaluated here; the
  // first Step does that.
  m_Time = std::clamp(initialTime, 0.0, m_Graph->asset->duration());
  m_State = DirectorState::Playing;
  m_FirstStep = true;
  ++m_Busy;
  Graph* g = m_Graph.get();
  for (Graph::Track& t : g->tracks) {
    for (auto& c : t.clips)
      if (c->m_Behaviour && g == m_Graph.get()) c->m_Behaviour->OnGraphStart(*c);
    if (t.mixer.m_Behaviour && g == m_Graph.get()) t.mixer.m_Behaviour->OnGraphStart(t.mixer);
  }
  EndBusy();
  played.Raise(*this);
}

void PlayableDirector::Pause() {
  if (m_State != DirectorState::Playing) return;
  m_State = DirectorState::Paused;
  if (m_Graph) {
    ++m_Busy;
    Graph* g = m_Graph.get();
    FrameData frame;
    frame.effectivePlayState = PlayState::Paused;
    frame.deltaTime = 0;
    for (Graph::Track& t : g->tracks)
      for (auto& c : t.clips)
        if (c->m_Playing && g == m_Graph.get()) {
          // Cleared so that the first evaluation after Resume sees the clip as newly entered and
          // sends OnBehaviourPlay; Resume itself sends nothing to the clips.
          c->m_Playing = false;
          if (c->m_Behaviour) c->m_Behaviour->OnBehaviourPause(*c, frame);
        }
    EndBusy();
  }
  paused.Raise(*this);
}

void PlayableDirector::Resume() {
  if (m_State != DirectorState::Paused) return;
  m_State = DirectorState::Playing;
  played.Raise(*this);
}

void PlayableDirector::Stop() {
  // A stopped director can still own a graph made by Evaluate. That graph is destroyed, but
  // without a stopped event.
  if (m_State == DirectorState::Stopped && !m_Graph) return;
  const bool wasStopped = m_State == DirectorState::Stopped;
  m_State = DirectorState::Stopped;
  DestroyGraph(false);
  // DestroyGraph returns early when there is no graph, so the time is reset here as well.
  m_Time = initialTime;
  if (!wasStopped) stopped.Raise(*this);
}

void PlayableDirector::Evaluate() {
  if (!m_Graph) Build();
  if (!m_Graph) return;
  ++m_Busy;
  EvaluateAt(*m_Graph, m_Time, 0, FrameEvaluationType::Evaluate);
  EndBusy();
}

void PlayableDirector::SetTime(double time) {
  const double end = duration();
  // NaN and infinity go to 0; with no timeline the end is 0, so the result is 0 too.
  const double t = std::isfinite(time) ? std::clamp(time, 0.0, end) : 0.0;
  const double from = m_Time;
  m_Time = t;
  if (!m_Graph) return;
  ++m_Busy;
  Graph* g = m_Graph.get();
  EvaluateAt(*g, t, 0, FrameEvaluationType::Evaluate);
  // A seek from 1 to 3 delivers markers after 1 up to and including 3. FireRange leaves at once on
  // a stopped director, so seeking a graph made by Evaluate delivers nothing.
  if (g == m_Graph.get() && t > from) FireRange(*g, from, t, false);
  EndBusy();
}

void PlayableDirector::Step(double dt) {
  if (!m_Graph || m_State != DirectorState::Playing) return;
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  ++m_Busy;
  Graph* g = m_Graph.get();
  const double end = g->asset->duration();
  // A negative speed gives a move of 0: the time stands still rather than running backward.
  const double move = std::max(0.0, dt * m_Speed);
  const double from = m_Time;
  const bool first = m_FirstStep;
  m_FirstStep = false;
  double to = from + move;
  bool wrapped = false, finished = false;
  if (to >= end) {
    // The check on end keeps fmod from dividing by zero; an empty looping timeline stays at 0.
    // With an end of 10, a step of 1 from 9.5 reaches 10.5 and wraps to 0.5.
    if (extrapolationMode == DirectorWrapMode::Loop && end > 0) {
      to = std::fmod(to, end);
      wrapped = true;
    } else {
      to = end;
      finished = extrapolationMode == DirectorWrapMode::None;
    }
  }
  // Stored before any callback, so behaviours and receivers that ask for the time get the new one.
  m_Time = to;
  if (finished) m_Done = true;
  EvaluateAt(*g, to, move, FrameEvaluationType::Playback);
  if (g == m_Graph.get() && first) FireRetroactive(*g, from);
  // In the wrap from 9.5 to 0.5 this covers the markers after 9.5 up to 10; the next call covers 0
  // to 0.5, with 0 included because the new lap starts on it.
  if (g == m_Graph.get()) FireRange(*g, from, wrapped ? end : to, first);
  if (g == m_Graph.get() && wrapped) FireRange(*g, 0, to, true);
  // A receiver that paused the director at the end keeps it from being stopped here. m_Done is
  // still set during the Stop, and cleared after it.
  if (finished && g == m_Graph.get() && m_State == DirectorState::Playing) Stop();
  m_Done = false;
  EndBusy();
}

void PlayableDirector::EvaluateAt(Graph& g, double t, double dt, FrameEvaluationType type) {
  const double end = g.asset->duration();
  FrameData frame;
  frame.deltaTime = dt;
  frame.evaluationType = type;
  frame.effectiveSpeed = m_Speed;
  frame.effectivePlayState = m_State == DirectorState::Playing ? PlayState::Playing : PlayState::Paused;
  const bool live = m_State == DirectorState::Playing || type == FrameEvaluationType::Evaluate;
  for (Graph::Track& track : g.tracks) {
    if (track.asset->muted()) continue;
    Object* bound = track.binding.Get();
    for (auto& c : track.clips) {
      // The end is exclusive, so where one clip ends at 2 and the next starts at 2, only the
      // second is active at 2.
      const TimelineClip& clip = *c->m_Clip;
      // A clip that ends with the timeline stays on at its end, so a held end shows its last frame.
      const bool active = live && t >= clip.start && (t < clip.end() || (t >= end && clip.end() >= end));
      // Set for inactive clips too, so it can be negative or beyond the clip's duration.
      c->m_Time = t - clip.start;
      // The time can lie past the clip's end when Evaluate runs at an initial time beyond the
      // timeline; WeightAt would give 0 there without the min.
      c->m_Weight = active ? clip.WeightAt(std::min(t, clip.end())) : 0;
      if (active && !c->m_Playing) {
        c->m_Playing = true;
        if (c->m_Behaviour) c->m_Behaviour->OnBehaviourPlay(*c, frame);
      } else if (!active && c->m_Playing) {
        c->m_Playing = false;
        FrameData left = frame;
        left.effectivePlayState = PlayState::Paused;
        if (c->m_Behaviour) c->m_Behaviour->OnBehaviourPause(*c, left);
      }
      if (&g != m_Graph.get()) return;
    }
    // A second pass, so all of the track's clips have their new times, weights and play states
    // before one of them processes.
    for (auto& c : track.clips)
      if (c->m_Playing && c->m_Behaviour) {
        FrameData own = frame;
        own.weight = c->m_Weight;
        c->m_Behaviour->PrepareFrame(*c, own);
        if (&g != m_Graph.get()) return;
        c->m_Behaviour->ProcessFrame(*c, own, bound);
        if (&g != m_Graph.get()) return;
      }
    // Runs after the clips, so the mixer can read what they prepared through its inputs.
    if (track.mixer.m_Behaviour) {
      track.mixer.m_Time = t;
      track.mixer.m_Behaviour->PrepareFrame(track.mixer, frame);
      if (&g != m_Graph.get()) return;
      track.mixer.m_Behaviour->ProcessFrame(track.mixer, frame, bound);
      if (&g != m_Graph.get()) return;
    }
  }
}

void PlayableDirector::FireRetroactive(Graph& g, double before) {
  for (size_t i = 0; i < g.markers.size() && &g == m_Graph.get(); ++i) {
    const Marker& m = *g.markers[i].marker;
    // Markers exactly at the start time are left to FireRange, which includes them on the first
    // step, so none is delivered by both.
    if (m.time >= before) break;
    if (m.notificationFlags() & kNotifyRetroactive) Deliver(g, i);
  }
}

void PlayableDirector::FireRange(Graph& g, double from, double to, bool includeFrom) {
  // After a wrap m_Time is already small, such as 0.5, while markers near 10 are being delivered.
  // Comparing with the time on entry tells a receiver's seek from that wrap.
  const double now = m_Time;
  for (size_t i = 0; i < g.markers.size(); ++i) {
    // Only a stop or a new graph ends the delivery; after a pause the remaining markers of the
    // step still go out.
    if (&g != m_Graph.get() || m_State == DirectorState::Stopped) return;
    const double at = g.markers[i].marker->time;
    if (at > to) return;
    if (at < from || (at == from && !includeFrom)) continue;
    // A receiver that sought back before this marker took the timeline away from it.
    if (m_Time != now && m_Time < at) return;
    Deliver(g, i);
  }
}

void PlayableDirector::Deliver(Graph& g, size_t entry) {
  Graph::MarkerEntry& e = g.markers[entry];
  if (e.fired) return;
  // Set before the receivers run, so a seek made by one of them cannot deliver the marker a second
  // time.
  if (e.marker->notificationFlags() & kNotifyOnce) e.fired = true;
  Object* target = e.track < 0 ? static_cast<Object*>(gameObject()) : g.tracks[size_t(e.track)].binding.Get();
  Playable* origin = e.track < 0 ? nullptr : &g.tracks[size_t(e.track)].mixer;
  GameObject* object = nullptr;
  // A track may be bound to a component or to an object; either way the receivers are looked for
  // on the whole object.
  if (auto* c = dynamic_cast<Component*>(target)) object = c->gameObject();
  if (auto* o = dynamic_cast<GameObject*>(target)) object = o;
  if (!IsAlive(object)) return;
  Ref<GameObject> keep(object);
  const Marker& marker = *e.marker;
  // The object and the component count are tested again each turn, since a receiver may destroy
  // the object or change its components.
  for (size_t i = 0; keep && i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (c->IsPendingDestroy()) continue;
    if (auto* receiver = dynamic_cast<INotificationReceiver*>(c)) receiver->OnNotify(origin, marker, this);
  }
}

}  // namespace engine
