#pragma once
// PaperEventDirector: runs a level's scripted fold sequence. It plays a timeline and makes the
// first paper event of its list active; the timeline is held at each paper event marker whose
// event is not complete yet, and once the player's folds complete the active event the timeline
// resumes (paced against the voice-overs still to be heard), the next event becomes active and the
// completed one is reported to analytics. Every step is relayed to the registered listeners
// (paper_event_listener.h), in registration order; the listener list is shared by all directors.
//
// A binding names the sheet its event watches: a sheet of the director's own scene, or the sheet
// of a level section by the section's name (a sheet in another scene of the level). An event whose
// sheet or handles are missing is named in one error and skipped; the sequence goes on.

#include <string>
#include <vector>

#include "engine/async/routine_runner.h"
#include "engine/base/event.h"
#include "engine/base/log.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable_director.h"
#include "game/story/cutscene_timeline.h"
#include "game/story/paper_event.h"

class PaperEventListener;
class PaperSheet;
class PaperHandle;

namespace PaperEventTimeline {

class PaperEventDirector : public engine::Component, public engine::INotificationReceiver {
  PF_OBJECT(PaperEventDirector, engine::Component)

 public:
  class EventBindings {
   public:
    EventBindings() = default;
    explicit EventBindings(PaperEvent* event) : paperEvent(event) {}
    engine::Ref<PaperEvent> paperEvent;
    engine::Ref<PaperSheet> paperSheet;
    // The level section whose sheet the event watches, when `paperSheet` is not in this scene.
    std::string section;
    bool isCompleted() const { return m_Completed; }
    static void DeclareFields(engine::Fields<EventBindings>& f);

   private:
    friend class PaperEventDirector;
    bool m_Completed = false;
  };

  engine::Event<PaperEvent*> onCompleteEvent;

  PaperEventTimeline* events() const { return m_EventsAsset.Get(); }
  PaperEvent* activeEvent() const { return m_ActiveEvent.Get(); }
  bool playing() const { return m_Playing; }
  int foldCount() const { return m_FoldCount; }
  const std::vector<EventBindings>& bindings() const { return m_Bindings; }
  engine::PlayableDirector* playableDirector() const { return m_PlayableDirector.Get(); }

  void Play();
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;

  // A listener is held once, however often it registers; removal keeps the others in order.
  static void RegisterListener(PaperEventListener* listener);
  static void RemoveListener(PaperEventListener* listener);
  static std::vector<PaperEventListener*> GetListeners();

  // The time of the nearest marker of kind K (or a cutscene end) at or after `currentTime`; the
  // timeline's duration when there is none.
  template <class K>
  double GetNextMarkerTime(double currentTime) const;
  // The time of the nearest marker of kind K at or before `currentTime`; 0 when there is none.
  template <class K>
  double GetPrevMarkerTime(double currentTime) const;
  // Appends the markers of kind K from `start` to `end`, both included, in timeline order.
  template <class K>
  void GetMarkersBetween(double start, double end, std::vector<const K*>& list) const;

  static void DeclareFields(engine::Fields<PaperEventDirector>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  EventBindings* FindBinding(const PaperEvent* event);
  // The sheet of a binding: its own, else its section's; null when neither is there.
  static PaperSheet* ResolveSheet(const EventBindings& binding);
  // The first event from `index` on that can be played; the ones before it are marked completed.
  PaperEvent* NextPlayableEvent(size_t index);
  void ChangeActiveEvent(PaperEvent* event);
  void ClearActiveEvent();
  void StopRoutines();
  engine::Routine WatchCompletion(engine::Ref<PaperEvent> event);
  engine::Routine SolvePlayableDirectorSpeed(bool waitForVoiceovers);
  void OnCompleteEvent();
  void OnBeginDrag(PaperSheet* sheet, PaperHandle* handle);
  void OnEndDrag(PaperSheet* sheet, PaperHandle* handle);
  double TimelineDuration() const;

  static std::vector<engine::Ref<PaperEventListener>> s_Listeners;

  engine::Ref<PaperEventTimeline> m_EventsAsset;
  engine::Ref<engine::PlayableDirector> m_PlayableDirector;
  bool m_PlayOnStart = true;
  std::vector<EventBindings> m_Bindings;
  std::vector<const engine::Marker*> m_Markers;
  bool m_Playing = false;
  int m_FoldCount = 0;
  float m_StartEventTime = 0;
  engine::Ref<PaperEvent> m_ActiveEvent;
  engine::RoutineHandle m_WatchRoutine, m_PacingRoutine;
  engine::Subscriptions m_Subscriptions{this};
};

template <class K>
double PaperEventDirector::GetNextMarkerTime(double currentTime) const {
  const engine::Marker* best = nullptr;
  for (const engine::Marker* m : m_Markers) {
    if (m->time < currentTime || !(dynamic_cast<const K*>(m) || dynamic_cast<const CompleteCutsceneMarker*>(m)))
      continue;
    if (!best || m->time - currentTime < best->time - currentTime) best = m;
  }
  if (!best) return TimelineDuration();
  engine::Log::Info("Next paper event marker at {0}", best->time);
  return best->time;
}

template <class K>
double PaperEventDirector::GetPrevMarkerTime(double currentTime) const {
  const engine::Marker* best = nullptr;
  for (const engine::Marker* m : m_Markers) {
    if (m->time > currentTime || !dynamic_cast<const K*>(m)) continue;
    if (!best || currentTime - m->time < currentTime - best->time) best = m;
  }
  return best ? best->time : 0.0;
}

template <class K>
void PaperEventDirector::GetMarkersBetween(double start, double end, std::vector<const K*>& list) const {
  for (const engine::Marker* m : m_Markers)
    if (const K* k = dynamic_cast<const K*>(m); k && start <= m->time && m->time <= end) list.push_back(k);
}

}  // namespace PaperEventTimeline
