/*
 * Drives a list of paper events one at a time alongside a timeline. Awake and Start give the
 * events their sheets, Play makes the first playable one active, and a watch routine polls it
 * until it completes. Completion marks the binding, raises onCompleteEvent (which resumes a
 * timeline that OnNotify has paused), paces the timeline against the voice-overs and then moves on
 * to the next event or ends the sequence. Drags and state changes go to the active event and to a
 * listener list shared by all directors.
 */
#include "game/story/paper_event_director.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/list_pool.h"
#include "game/core/routine_starter.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/paper_event_analytics.h"
#include "game/story/paper_event_listener.h"
#include "game/story/paper_event_voiceovers.h"

namespace PaperEventTimeline {

PF_REGISTER_TYPE(PaperEventDirector, "Project.PaperEventTimeline.PaperEventDirector", engine::Component)

std::vector<engine::Ref<PaperEventListener>> PaperEventDirector::s_Listeners;

namespace {

// Runs `call` on each registered listener, in order, over a copy of the list: a listener that
// registers or goes during the relay changes the next relay, not this one.
template <class Call>
void Relay(const std::vector<engine::Ref<PaperEventListener>>& listeners, Call call) {
  // The copy comes from a pool and must be handed back after the loop. Listeners that have gone by
  // the time their turn comes are skipped.
  auto copy = ListPool<engine::Ref<PaperEventListener>>::Get();
  copy->assign(listeners.begin(), listeners.end());
  for (const auto& listener : *copy)
    if (PaperEventListener* l = listener.Get()) call(*l);
  ListPool<engine::Ref<PaperEventListener>>::Release(copy);
}

}  // namespace

// m_Completed is not declared: it is progress of the running sequence, set when an event completes
// or is skipped.
void PaperEventDirector::EventBindings::DeclareFields(engine::Fields<EventBindings>& f) {
  f.Add("paperEvent", &EventBindings::paperEvent)
      .Add("paperSheet", &EventBindings::paperSheet)
      .Add("section", &EventBindings::section);
}

void PaperEventDirector::DeclareFields(engine::Fields<PaperEventDirector>& f) {
  f.Add("m_EventsAsset", &PaperEventDirector::m_EventsAsset)
      .Add("m_PlayableDirector", &PaperEventDirector::m_PlayableDirector)
      .Add("m_PlayOnStart", &PaperEventDirector::m_PlayOnStart)
      .Add("m_Bindings", &PaperEventDirector::m_Bindings)
      .Method("Play", &PaperEventDirector::Play);
}

void PaperEventDirector::RegisterListener(PaperEventListener* listener) {
  // Held once: a listener registered by its enable and again by a level load would otherwise hear
  // every notification twice (an icon's animation started twice, a flash played twice).
  for (const auto& l : s_Listeners)
    if (l.Get() == listener) return;
  s_Listeners.emplace_back(listener);
}

// Rebuilding the list also drops listeners that no longer exist, so a call with null only prunes.
void PaperEventDirector::RemoveListener(PaperEventListener* listener) {
  std::vector<engine::Ref<PaperEventListener>> kept;
  for (const auto& l : s_Listeners)
    if (l && l.Get() != listener) kept.push_back(l);
  s_Listeners = std::move(kept);
}

std::vector<PaperEventListener*> PaperEventDirector::GetListeners() {
  std::vector<PaperEventListener*> out;
  for (const auto& l : s_Listeners)
    if (l) out.push_back(l.Get());
  return out;
}

// A direct sheet reference wins over the section name. If any step of the section lookup finds
// nothing the result is null, which Awake accepts and Start reports after a second try.
PaperSheet* PaperEventDirector::ResolveSheet(const EventBindings& binding) {
  if (PaperSheet* sheet = binding.paperSheet.Get()) return sheet;
  if (binding.section.empty()) return nullptr;
  LevelManager* levels = GlobalManagers::levelManager();
  const LevelSectionReference* section = levels ? levels->GetLevelSectionReferenceByName(binding.section) : nullptr;
  const PaperSheetController* controller = section ? PaperSheetController::Of(section) : nullptr;
  return controller ? controller->paperSheet() : nullptr;
}

// The pointer leads into m_Bindings, so it must not be kept across an insertion. Pass a real
// event: null would match a binding whose reference is empty.
PaperEventDirector::EventBindings* PaperEventDirector::FindBinding(const PaperEvent* event) {
  for (EventBindings& binding : m_Bindings)
    if (binding.paperEvent.Get() == event) return &binding;
  return nullptr;
}

void PaperEventDirector::Awake() {
  if (!m_PlayableDirector) m_PlayableDirector = gameObject()->GetComponent<engine::PlayableDirector>();
  PaperEventTimeline* asset = m_EventsAsset.Get();
  if (!asset) {
    engine::Log::Error("Paper event director '{0}' has no paper event timeline; it plays nothing",
                       gameObject()->Name());
    return;
  }
  for (const auto& event : asset->events()) {
    if (!event) continue;
    // Gives each listed event a binding, which lets Start use FindBinding without a null check.
    // The lookup is repeated on the next line because the insertion may have moved the elements.
    if (!FindBinding(event.Get())) m_Bindings.emplace_back(event.Get());
    event->AwakeManaged(ResolveSheet(*FindBinding(event.Get())));
  }
}

void PaperEventDirector::OnEnable() {
  if (PaperManager* paper = GlobalManagers::paperManager()) {
    m_Subscriptions.Add(paper->onPaperHandleBeginDrag,
                        [this](PaperSheet* sheet, PaperHandle* handle) { OnBeginDrag(sheet, handle); });
    m_Subscriptions.Add(paper->onPaperHandleEndDrag,
                        [this](PaperSheet* sheet, PaperHandle* handle) { OnEndDrag(sheet, handle); });
  }
  if (PaperEventTimeline* asset = m_EventsAsset.Get())
    for (const auto& event : asset->events())
      if (event) event->EnableManaged();
}

void PaperEventDirector::Start() {
  if (PaperEventTimeline* asset = m_EventsAsset.Get()) {
    for (const auto& event : asset->events()) {
      if (!event) continue;
      EventBindings& binding = *FindBinding(event.Get());
      // A section's sheet may belong to a scene that woke after this one.
      if (!event->paperSheet()) event->AwakeManaged(ResolveSheet(binding));
      if (!event->paperSheet())
        engine::Log::Error("Paper event '{0}' of director '{1}' has no paper sheet{2}; the event is skipped",
                           event->Name(), gameObject()->Name(),
                           binding.section.empty() ? std::string() : " (no section '" + binding.section + "')");
      // Called even without a sheet, since this is where an event settles whether it is playable.
      event->StartManaged();
    }
  }
  // Must follow the loop: NextPlayableEvent reads the playable flags that StartManaged settles.
  if (m_PlayOnStart) Play();
}

void PaperEventDirector::Update() {
  if (PaperEvent* event = m_ActiveEvent.Get())
    Relay(s_Listeners, [event](PaperEventListener& l) { l.NotifyUpdate(event); });
}

void PaperEventDirector::OnDisable() {
  m_Subscriptions.Clear();
  if (PaperEventTimeline* asset = m_EventsAsset.Get())
    for (const auto& event : asset->events())
      if (event) event->DisableManaged();
  // Comes after the events were disabled, so the active event gets DisableManaged before
  // Deactivated.
  ClearActiveEvent();
}

void PaperEventDirector::OnDestroy() {
  StopRoutines();
  if (PaperEventTimeline* asset = m_EventsAsset.Get())
    for (const auto& event : asset->events())
      if (event) event->DestroyManaged();
}

// The fallback of GetNextMarkerTime when no marker lies ahead; 0 without a playable director.
double PaperEventDirector::TimelineDuration() const {
  engine::PlayableDirector* director = m_PlayableDirector.Get();
  return director ? director->duration() : 0.0;
}

void PaperEventDirector::Play() {
  if (m_Playing) {
    engine::Log::Info("Paper Event Director already playing...");
    return;
  }
  PaperEventTimeline* asset = m_EventsAsset.Get();
  if (!asset) return;
  // Set before the timeline starts, so a marker notification that arrives from here on does not
  // make OnNotify call Play again.
  m_Playing = true;
  // Gathers the two marker kinds that GetNextMarkerTime stops at. The pointers are not owning, so
  // the timeline asset has to outlive the list.
  m_Markers.clear();
  if (engine::PlayableDirector* director = m_PlayableDirector.Get()) {
    director->Play();
    if (const engine::TimelineAsset* timeline = director->playableAsset())
      for (const auto& marker : timeline->markers())
        if (dynamic_cast<const PaperEventMarker*>(marker.get()) ||
            dynamic_cast<const CompleteCutsceneMarker*>(marker.get()))
          m_Markers.push_back(marker.get());
  }
  Relay(s_Listeners, [asset](PaperEventListener& l) { l.NotifyStartPlay(asset); });
  if (PaperEvent* first = NextPlayableEvent(0)) {
    ChangeActiveEvent(first);
    return;
  }
  // Nothing to fold (no events, or none that can be played): the sequence is over at once.
  engine::Log::Info("Paper event timeline '{0}' has no event to play", asset->Name());
  m_Playing = false;
  Relay(s_Listeners, [asset](PaperEventListener& l) { l.NotifyEndPlay(asset); });
}

// Reads m_EventsAsset unchecked, so callers must know the asset is there. Returns null when the
// list runs out, which callers take as the end of the sequence.
PaperEvent* PaperEventDirector::NextPlayableEvent(size_t index) {
  const auto& events = m_EventsAsset->events();
  for (; index < events.size(); ++index) {
    PaperEvent* event = events[index].Get();
    if (!event) continue;
    if (event->playable()) return event;
    // Skipped (its error was told when it started): its markers hold nothing.
    if (EventBindings* binding = FindBinding(event)) binding->m_Completed = true;
  }
  return nullptr;
}

void PaperEventDirector::StopRoutines() {
  StopRoutine(m_WatchRoutine);
  StopRoutine(m_PacingRoutine);
  m_WatchRoutine = m_PacingRoutine = {};
}

void PaperEventDirector::ClearActiveEvent() {
  PaperEvent* current = m_ActiveEvent.Get();
  if (current) {
    // Listeners hear of the deactivation while the event is still active and still m_ActiveEvent;
    // the flag, the event's own Deactivated and the pointer follow.
    Relay(s_Listeners, [current](PaperEventListener& l) { l.NotifyDeactivated(current); });
    if (current->active()) {
      current->SetActive(false);
      current->Deactivated();
    }
  }
  StopRoutines();
  m_ActiveEvent = nullptr;
}

void PaperEventDirector::ChangeActiveEvent(PaperEvent* event) {
  // Choosing the event that is already active keeps its start time, its fold count and its running
  // watch.
  if (event == m_ActiveEvent.Get()) return;
  m_StartEventTime = float(engine::Time::time());
  m_FoldCount = 0;
  ClearActiveEvent();
  m_ActiveEvent = event;
  if (!event) {
    // With no event left, this still waits out the remaining voice-overs and then puts the
    // timeline back to normal speed. It starts after ClearActiveEvent, which would otherwise stop
    // it.
    m_PacingRoutine = StartRoutine(SolvePlayableDirectorSpeed(true), this);
    return;
  }
  if (!event->active()) {
    event->SetActive(true);
    event->Activated();
  }
  Relay(s_Listeners, [event](PaperEventListener& l) { l.NotifyActivated(event); });
  m_WatchRoutine = StartRoutine(WatchCompletion(engine::Ref<PaperEvent>(event)), this);
}

// Checks once per frame and ends quietly if the event goes away. The reference is taken by value
// so that it lives in the coroutine across its suspensions.
engine::Routine PaperEventDirector::WatchCompletion(engine::Ref<PaperEvent> event) {
  while (event && !event->Completed()) co_await engine::NextFrame{};
  if (!event) co_return;
  PaperEvent* completed = event.Get();
  // Marked before onCompleteEvent is raised, so a timeline resumed by it is not held again at a
  // marker of this event.
  if (EventBindings* binding = FindBinding(completed)) binding->m_Completed = true;
  engine::Log::Info("Paper event '{0}' completed", completed->Name());
  Relay(s_Listeners, [completed](PaperEventListener& l) { l.NotifyCompleted(completed); });
  onCompleteEvent.Raise(m_ActiveEvent.Get());
  co_await SolvePlayableDirectorSpeed(completed->waitForVoiceovers());
  // Comes last because changing the active event stops this very routine. The next event therefore
  // becomes active only once the pacing above is over.
  OnCompleteEvent();
}

// Sets the timeline's speed and, when asked to wait, lasts as long as the voice-overs do. With the
// timeline at 10, the next marker at 14 and 8 seconds of voice left, the speed is 4 / 8 = 0.5, so
// the marker is reached as the voice ends. With 2 seconds left the marker is far enough away: the
// speed stays 1 and the routine waits 2 seconds.
engine::Routine PaperEventDirector::SolvePlayableDirectorSpeed(bool waitForVoiceovers) {
  engine::PlayableDirector* director = m_PlayableDirector.Get();
  if (!waitForVoiceovers) {
    if (director && director->graphValid()) director->SetSpeed(1);
    co_return;
  }
  const double now = director ? director->time() : 0.0;
  const double next = GetNextMarkerTime<PaperEventMarker>(now);
  const double distance = next - now;
  double voiceTime = PaperEventVoiceovers::RemainingSeconds();
  engine::Log::Info("{0}: {1}, {2} {3} ", "markerDistanceTime", distance, "voiceoverDistanceTime", voiceTime);
  // The timeline slows so that it reaches its next pause no sooner than the voice-overs end. With
  // nothing to hear, or no way left to the next pause (at or past the end), it keeps its pace.
  if (director && director->graphValid())
    director->SetSpeed(voiceTime > 0 && distance > 0 && distance <= voiceTime ? distance / voiceTime : 1.0);
  if (voiceTime > 0) co_await engine::WaitForSeconds{float(voiceTime)};
  // Fetched again because the playable director may have gone during the wait.
  director = m_PlayableDirector.Get();
  if (director && director->graphValid()) director->SetSpeed(1);
}

void PaperEventDirector::OnCompleteEvent() {
  PaperEvent* active = m_ActiveEvent.Get();
  const auto& events = m_EventsAsset->events();
  // Starts past the end, so an active event that is not in the list ends the sequence. The loop
  // keeps the last match, so an event should be listed only once.
  size_t index = events.size();
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].Get() == active) index = i;
  if (PaperEvent* next = index < events.size() ? NextPlayableEvent(index + 1) : nullptr) {
    // Reported before ChangeActiveEvent, which resets the start time and the fold count used here.
    // The time is rounded to the nearest second: 12.6 becomes 13.
    if (PaperEventAnalytics* analytics = PaperEventAnalytics::Bound()) {
      const int playTime = int(std::nearbyint(engine::Time::time() - double(m_StartEventTime)));
      analytics->PushCompletePaperTimelineEventEvent(PaperEventSheetName(active->paperSheet()) + "*" + active->Name(),
                                                     playTime, m_FoldCount);
    }
    ChangeActiveEvent(next);
    return;
  }
  // Cleared first, so listeners told of the deactivation and of the end already see playing() as
  // false.
  m_Playing = false;
  ChangeActiveEvent(nullptr);
  PaperEventTimeline* asset = m_EventsAsset.Get();
  Relay(s_Listeners, [asset](PaperEventListener& l) { l.NotifyEndPlay(asset); });
}

void PaperEventDirector::OnNotify(engine::Playable*, const engine::INotification& notification, engine::Object*) {
  const auto* marker = dynamic_cast<const PaperEventMarker*>(&notification);
  if (!marker) return;
  // A marker reached while the sequence is not running starts it, so that an event is active that
  // can complete and release the timeline.
  if (!m_Playing) Play();
  // The direct reference comes first. If it is empty, the name the marker kept is compared with
  // the events of the bindings.
  PaperEvent* event = marker->paperEvent.Get();
  if (!event)
    for (const EventBindings& b : m_Bindings)
      if (b.paperEvent && !marker->paperEventName().empty() && b.paperEvent->Name() == marker->paperEventName())
        event = b.paperEvent.Get();
  EventBindings* binding = event ? FindBinding(event) : nullptr;
  engine::PlayableDirector* director = m_PlayableDirector.Get();
  // Only an event with a binding that is not yet complete holds the timeline; skipped events count
  // as complete and let it pass.
  if (!binding || binding->isCompleted() || !director) return;
  engine::Log::Info("Paper event director '{0}' holds the timeline at {1} until '{2}' is complete",
                    gameObject()->Name(), marker->time, event->Name());
  // Steps just past the marker: GetNextMarkerTime includes markers at the current time, so from
  // 5.0 it would find this one again, while from 5.001 it looks ahead to the next.
  director->SetTime(marker->time + 0.001);
  director->Pause();
  // The handler needs its own token to unsubscribe, but the token exists only once Add returns.
  // Sharing it lets the handler read the value assigned afterwards.
  auto token = std::make_shared<engine::EventToken>();
  engine::Ref<engine::PlayableDirector> held(director);
  engine::Ref<PaperEvent> awaited(event);
  *token = onCompleteEvent.Add(
      [this, token, held, awaited](PaperEvent* completed) {
        // Completions of other events leave the timeline paused and the handler subscribed.
        if (completed != awaited.Get()) return;
        if (engine::PlayableDirector* d = held.Get()) {
          engine::Log::Info("Paper event director '{0}' resumes the timeline: '{1}' is complete", gameObject()->Name(),
                            completed->Name());
          d->Resume();
        }
        onCompleteEvent.Remove(*token);
      },
      this);
}

void PaperEventDirector::OnBeginDrag(PaperSheet* sheet, PaperHandle* handle) {
  PaperEvent* event = m_ActiveEvent.Get();
  if (!event || !handle) return;
  const int point = handle->paperPointIndex();
  event->BeginDrag(sheet, point, handle);
  // Unlike the event, which ignores other sheets, listeners hear of drags on any sheet while an
  // event is active, and only after the event has handled them.
  Relay(s_Listeners, [&](PaperEventListener& l) { l.NotifyBeginFold(event, sheet, point, handle); });
}

void PaperEventDirector::OnEndDrag(PaperSheet* sheet, PaperHandle* handle) {
  PaperEvent* event = m_ActiveEvent.Get();
  if (!event || !handle) return;
  // Counts releases on any sheet while an event is active; ChangeActiveEvent sets it back to 0.
  ++m_FoldCount;
  const int point = handle->paperPointIndex();
  event->EndDrag(sheet, point, handle);
  Relay(s_Listeners, [&](PaperEventListener& l) { l.NotifyEndFold(event, sheet, point, handle); });
}

}  // namespace PaperEventTimeline
