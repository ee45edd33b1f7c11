#pragma once
// The listeners of the paper event director: each holds bindings that tie one paper event to a
// scene object hearing it (IPaperEventNotification) and forwards the director's notifications to
// the bound objects of that event; a binding whose object is gone, or does not hear paper events,
// is skipped. PaperEventListenerBinder holds bindings authored in a scene; PaperEventSheetBinder
// binds every event of its sheet to the sheet's own notification target. PlayableDirectorManipulator
// is a bound object that scrubs a timeline by its event's progress.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/timeline/playable_director.h"
#include "game/paper/paper_event_notification.h"
#include "game/story/paper_event.h"

class PaperSheetController;

class PaperEventListener : public engine::Component {
  PF_OBJECT(PaperEventListener, engine::Component)

 public:
  using PaperEvent = PaperEventTimeline::PaperEvent;
  using PaperEventBindings = PaperEventTimeline::PaperEventBindings;
  using PaperEventTimelineAsset = PaperEventTimeline::PaperEventTimeline;

  // Appends the bindings of the event to `list`.
  virtual void GetBindings(const PaperEvent* paperEvent, std::vector<PaperEventBindings*>& list) = 0;
  virtual void NotifyStartPlay(PaperEventTimelineAsset* timeline) = 0;
  virtual void NotifyEndPlay(PaperEventTimelineAsset* timeline) = 0;
  virtual void NotifyBeginFold(PaperEvent* paperEvent, PaperSheet* sheet, int paperPointIndex, PaperHandle* handle);
  virtual void NotifyEndFold(PaperEvent* paperEvent, PaperSheet* sheet, int paperPointIndex, PaperHandle* handle);
  virtual void NotifyActivated(PaperEvent* paperEvent);
  virtual void NotifyDeactivated(PaperEvent* paperEvent);
  virtual void NotifyCompleted(PaperEvent* paperEvent);
  virtual void NotifyUpdate(PaperEvent* paperEvent);

 protected:
  void OnEnable() override;
  void OnDisable() override;

  // Calls `call` on the object of each binding of the event that hears paper events.
  template <class Call>
  void Forward(const PaperEvent* paperEvent, Call call);
  // The bindings of `list` whose event is `paperEvent`.
  static void BindingsOf(std::vector<PaperEventBindings>& list, const PaperEvent* paperEvent,
                         std::vector<PaperEventBindings*>& out);
};

// Bindings authored in the scene.
class PaperEventListenerBinder : public PaperEventListener {
  PF_OBJECT(PaperEventListenerBinder, PaperEventListener)

 public:
  void GetBindings(const PaperEvent* paperEvent, std::vector<PaperEventBindings*>& list) override;
  void NotifyStartPlay(PaperEventTimelineAsset*) override {}
  void NotifyEndPlay(PaperEventTimelineAsset*) override {}
  std::vector<PaperEventBindings>& bindings() { return m_Bindings; }

  static void DeclareFields(engine::Fields<PaperEventListenerBinder>& f);

 private:
  std::vector<PaperEventBindings> m_Bindings;
};

// Beside a sheet's controller: from each start of play to its end, every event of the timeline on
// this sheet is bound to the first component of the controller's object that hears paper events:
// the sheet's paper material, which flashes the sheet when an event completes.
class PaperEventSheetBinder : public PaperEventListener {
  PF_OBJECT(PaperEventSheetBinder, PaperEventListener)

 public:
  void GetBindings(const PaperEvent* paperEvent, std::vector<PaperEventBindings*>& list) override;
  void NotifyStartPlay(PaperEventTimelineAsset* timeline) override;
  void NotifyEndPlay(PaperEventTimelineAsset* timeline) override;
  const std::vector<PaperEventBindings>& bindings() const { return m_Bindings; }

 protected:
  void Awake() override;

 private:
  engine::Ref<PaperSheetController> m_PaperSheetController;
  std::vector<PaperEventBindings> m_Bindings;
};

// Scrubs its timeline by the bound event's progress: activation sets the timeline the binding names
// (its `eventString`, a timeline's data path; none when empty), each update places the timeline at
// the progress (0 to 1) of its length, deactivation takes the timeline away.
class PlayableDirectorManipulator : public engine::Component, public IPaperEventNotification {
  PF_OBJECT(PlayableDirectorManipulator, engine::Component)

 public:
  engine::PlayableDirector* playableDirector() const { return m_PlayableDirector.Get(); }
  void PlayAsset(const engine::TimelineAsset* asset);
  void ChangeTimelineAsset(const engine::TimelineAsset* asset);
  // Places the timeline at `t` of its length (clamped to 0..1) and evaluates it there.
  void SetAtRelativeTime(float t);

  void OnActivatedEvent(PaperEventBindings& eventBindings) override;
  void OnDeactivatedEvent(PaperEventBindings& eventBindings) override;
  void OnCompletedEvent(PaperEventBindings&) override {}
  void OnUpdateEvent(PaperEventBindings& eventBindings) override;
  void OnBeginFoldEvent(PaperEventBindings&, PaperSheet*, int, PaperHandle*) override {}
  void OnEndFoldEvent(PaperEventBindings&, PaperSheet*, int, PaperHandle*) override {}

  static void DeclareFields(engine::Fields<PlayableDirectorManipulator>& f);

 protected:
  void Awake() override;

 private:
  static void SetAsset(engine::PlayableDirector& director, const engine::TimelineAsset* asset);
  engine::Ref<engine::PlayableDirector> m_PlayableDirector;
};
