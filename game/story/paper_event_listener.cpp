/*
 * Carries the director's notifications about a paper event to the objects bound to it. Listeners
 * register with the director while enabled. A Notify call then passes through Forward, which asks
 * the concrete listener's GetBindings for the event's bindings and calls the matching
 * IPaperEventNotification method on the bound objects. One binder keeps a lasting list, while the
 * other fills its list when play starts and empties it when play ends. The manipulator is on the
 * receiving end and turns activation, updates and deactivation into setting, scrubbing and
 * removing a timeline.
 */
#include "game/story/paper_event_listener.h"

#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/list_pool.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/story/paper_event_director.h"

// The types that are defined rather than registered, the abstract listener and the sheet binder,
// have no DeclareFields; the registered ones do.
PF_DEFINE_TYPE(PaperEventListener, "Project.PaperEventListener", engine::Component)
PF_REGISTER_TYPE(PaperEventListenerBinder, "Project.PaperEventListenerBinder", PaperEventListener)
PF_DEFINE_TYPE(PaperEventSheetBinder, "Project.PaperEventSheetBinder", PaperEventListener)
PF_REGISTER_TYPE(PlayableDirectorManipulator, "Project.PlayableDirectorManipulator", engine::Component)

using PaperEventTimeline::PaperEventDirector;

void PaperEventListener::OnEnable() { PaperEventDirector::RegisterListener(this); }

void PaperEventListener::OnDisable() { PaperEventDirector::RemoveListener(this); }

// The body of this template is in this source file, so a subclass defined elsewhere reaches it
// through the base Notify methods instead of calling it directly.
template <class Call>
void PaperEventListener::Forward(const PaperEvent* paperEvent, Call call) {
  auto list = ListPool<PaperEventBindings*>::Get();
  // The collected pointers lead into the listener's own binding vector. A called object must
  // therefore not make this listener add or clear bindings before the loop ends.
  GetBindings(paperEvent, *list);
  for (PaperEventBindings* binding : *list)
    if (auto* target = dynamic_cast<IPaperEventNotification*>(binding->eventNotification.Get()))
      call(*target, *binding);
  ListPool<PaperEventBindings*>::Release(list);
}

// Matches by event identity and keeps the order of the list. It only appends, so whatever `out`
// already holds stays, and an event bound twice is notified twice.
void PaperEventListener::BindingsOf(std::vector<PaperEventBindings>& list, const PaperEvent* paperEvent,
                                    std::vector<PaperEventBindings*>& out) {
  for (PaperEventBindings& binding : list)
    if (binding.paperEvent.Get() == paperEvent) out.push_back(&binding);
}

void PaperEventListener::NotifyBeginFold(PaperEvent* paperEvent, PaperSheet* sheet, int paperPointIndex,
                                         PaperHandle* handle) {
  Forward(paperEvent, [&](IPaperEventNotification& t, PaperEventBindings& b) {
    t.OnBeginFoldEvent(b, sheet, paperPointIndex, handle);
  });
}

void PaperEventListener::NotifyEndFold(PaperEvent* paperEvent, PaperSheet* sheet, int paperPointIndex,
                                       PaperHandle* handle) {
  Forward(paperEvent, [&](IPaperEventNotification& t, PaperEventBindings& b) {
    t.OnEndFoldEvent(b, sheet, paperPointIndex, handle);
  });
}

void PaperEventListener::NotifyActivated(PaperEvent* paperEvent) {
  Forward(paperEvent, [](IPaperEventNotification& t, PaperEventBindings& b) { t.OnActivatedEvent(b); });
}

void PaperEventListener::NotifyDeactivated(PaperEvent* paperEvent) {
  Forward(paperEvent, [](IPaperEventNotification& t, PaperEventBindings& b) { t.OnDeactivatedEvent(b); });
}

void PaperEventListener::NotifyCompleted(PaperEvent* paperEvent) {
  Forward(paperEvent, [](IPaperEventNotification& t, PaperEventBindings& b) { t.OnCompletedEvent(b); });
}

void PaperEventListener::NotifyUpdate(PaperEvent* paperEvent) {
  Forward(paperEvent, [](IPaperEventNotification& t, PaperEventBindings& b) { t.OnUpdateEvent(b); });
}

void PaperEventListenerBinder::DeclareFields(engine::Fields<PaperEventListenerBinder>& f) {
  f.Add("m_Bindings", &PaperEventListenerBinder::m_Bindings);
}

// These bindings last from one play to the next, because this class does nothing when play starts
// or ends.
void PaperEventListenerBinder::GetBindings(const PaperEvent* paperEvent, std::vector<PaperEventBindings*>& list) {
  BindingsOf(m_Bindings, paperEvent, list);
}

void PaperEventSheetBinder::Awake() { m_PaperSheetController = gameObject()->GetComponent<PaperSheetController>(); }

void PaperEventSheetBinder::GetBindings(const PaperEvent* paperEvent, std::vector<PaperEventBindings*>& list) {
  BindingsOf(m_Bindings, paperEvent, list);
}

// With no timeline, controller or hearing component, the bindings stay as they were. If a timeline
// holds events A and B on this sheet and C on another, only A and B are bound.
void PaperEventSheetBinder::NotifyStartPlay(PaperEventTimelineAsset* timeline) {
  PaperSheetController* controller = m_PaperSheetController.Get();
  if (!timeline || !controller) return;
  engine::Object* target = nullptr;
  // Component order decides the target: the first one that hears paper events and is not about to
  // be destroyed takes all the bindings.
  for (const auto& component : controller->gameObject()->components())
    if (dynamic_cast<IPaperEventNotification*>(component.get()) && !component->IsPendingDestroy()) {
      target = component.get();
      break;
    }
  if (!target) return;
  for (const auto& event : timeline->events()) {
    if (!event || event->paperSheet() != controller->paperSheet()) continue;
    // A second start without an end in between must not bind an event again, or the target would
    // hear each notification twice.
    bool bound = false;
    for (const PaperEventBindings& binding : m_Bindings) bound = bound || binding.paperEvent == event;
    if (bound) continue;
    PaperEventBindings& binding = m_Bindings.emplace_back(event.Get());
    binding.eventNotification = target;
  }
}

void PaperEventSheetBinder::NotifyEndPlay(PaperEventTimelineAsset*) { m_Bindings.clear(); }

void PlayableDirectorManipulator::DeclareFields(engine::Fields<PlayableDirectorManipulator>& f) {
  f.Add("m_PlayableDirector", &PlayableDirectorManipulator::m_PlayableDirector);
}

// A director that is already set wins; the one on the same object is only a fallback.
void PlayableDirectorManipulator::Awake() {
  if (!m_PlayableDirector) m_PlayableDirector = gameObject()->GetComponent<engine::PlayableDirector>();
}

// The asset is set before Play, and the jump to 0 comes last so that the first frame is evaluated
// at once.
void PlayableDirectorManipulator::PlayAsset(const engine::TimelineAsset* asset) {
  engine::PlayableDirector* director = m_PlayableDirector.Get();
  if (!director) return;
  SetAsset(*director, asset);
  director->Play();
  SetAtRelativeTime(0);
}

// Unlike PlayAsset this does not call Play, since the position is driven by SetAtRelativeTime.
void PlayableDirectorManipulator::ChangeTimelineAsset(const engine::TimelineAsset* asset) {
  engine::PlayableDirector* director = m_PlayableDirector.Get();
  if (!director) return;
  SetAsset(*director, asset);
  SetAtRelativeTime(0);
}

void PlayableDirectorManipulator::SetAsset(engine::PlayableDirector& director, const engine::TimelineAsset* asset) {
  // None takes the authored timeline away too.
  if (!asset) director.SetPlayableAssetPath({});
  director.SetPlayableAsset(asset);
}

// With a duration of 8, a `t` of 0.25 gives time 2, -0.5 gives 0 and 1.2 gives 8. Without an asset
// there is nothing to place.
void PlayableDirectorManipulator::SetAtRelativeTime(float t) {
  engine::PlayableDirector* director = m_PlayableDirector.Get();
  if (!director || !director->playableAsset()) return;
  // A target's progress may fall below 0 (handles moved away beyond their start): the timeline
  // stays at its start then, and never runs past its end.
  director->SetTime(director->duration() * double(engine::Mathf::Clamp01(t)));
  director->Evaluate();
}

void PlayableDirectorManipulator::OnActivatedEvent(PaperEventBindings& eventBindings) {
  ChangeTimelineAsset(eventBindings.eventString.empty() ? nullptr
                                                        : engine::TimelineAsset::Find(eventBindings.eventString));
}

void PlayableDirectorManipulator::OnDeactivatedEvent(PaperEventBindings&) {
  if (engine::PlayableDirector* director = m_PlayableDirector.Get()) SetAsset(*director, nullptr);
}

// If the event is gone, the timeline stays where the last update put it.
void PlayableDirectorManipulator::OnUpdateEvent(PaperEventBindings& eventBindings) {
  if (const PaperEventTimeline::PaperEvent* event = eventBindings.paperEvent.Get())
    SetAtRelativeTime(event->completionProgress());
}
