#pragma once
// Paper events: a fold goal on one sheet that measures its progress from 0 to 1 whenever a handle
// of the sheet moves, with marks that fire as the progress passes them. The director
// (paper_event_director.h) tells each event its sheet and drives it; a timeline marker names the
// event that must be complete before the timeline may pass it; bindings tie scene objects to an
// event for the listeners (paper_event_listener.h). The concrete goals are in paper_event_target.h.

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/object.h"
#include "engine/timeline/playable.h"

namespace engine {
template <class C>
class Fields;
}
class PaperSheet;
class PaperHandle;

// How messages and analytics name a sheet: its section, the object the sheet's own object sits
// under ("Demo_SectionA"), else the sheet's own object; "none" without a sheet.
std::string PaperEventSheetName(const PaperSheet* sheet);

// A point along an event's progress, at `m_TimeStamp` / the event's duration.
class PaperEventMark : public engine::Asset {
  PF_OBJECT(PaperEventMark, engine::Asset)

 public:
  float timeStamp() const { return m_TimeStamp; }
  int order() const { return m_Order; }
  bool emmitOnce() const { return m_EmmitOnce; }
  bool emmited() const { return m_Emmited; }

  virtual void AwakeManaged() {}
  virtual void EnableManaged() {}
  virtual void StartManaged() {}
  virtual void DisableManaged() { m_Emmited = false; }
  virtual void DestroyManaged() {}
  virtual void OnEmmit() = 0;
  // Whether the mark lets its event complete.
  virtual bool Completed() = 0;

  // Fires the mark, unless it has fired and fires once.
  void Emmit();

  static void DeclareFields(engine::Fields<PaperEventMark>& f);

 private:
  float m_TimeStamp = 0;
  int m_Order = 0;
  bool m_EmmitOnce = true;
  bool m_Emmited = false;
};

// Starts a voice-over when the progress passes it; never holds its event back.
class PaperEventVoiceoverMark : public PaperEventMark {
  PF_OBJECT(PaperEventVoiceoverMark, PaperEventMark)

 public:
  // As the audio manager's voice-over modes: wait in the queue, or cut in.
  enum class PlayMode : int { Enqueue = 0, Force = 1 };

  void OnEmmit() override;
  bool Completed() override { return true; }
  const std::string& voicePath() const { return m_VoicePath; }

  static void DeclareFields(engine::Fields<PaperEventVoiceoverMark>& f);

 private:
  PlayMode m_PlayMode = PlayMode::Enqueue;
  std::string m_VoicePath;
};

namespace PaperEventTimeline {

class PaperEvent : public engine::Asset {
  PF_OBJECT(PaperEvent, engine::Asset)

 public:
  float startTime() const { return m_StartTime; }
  float endTime() const { return m_StartTime + m_Duration; }
  float duration() const { return m_Duration; }
  bool waitForVoiceovers() const { return m_WaitForVoiceovers; }
  const std::vector<engine::Ref<PaperEventMark>>& marks() const { return m_EventMarks; }
  bool active() const { return m_Active; }
  void SetActive(bool active) { m_Active = active; }
  PaperSheet* paperSheet() const { return m_PaperSheet.Get(); }
  float completionProgress() const { return m_CompletionProgress; }
  // Whether the event can measure its goal on its sheet: it has a sheet and every handle it names
  // is there (told once, when it starts; an event that cannot is skipped by its director).
  bool playable() const { return m_Playable; }

  virtual void AwakeManaged(PaperSheet* paperSheet);
  virtual void EnableManaged();
  virtual void StartManaged();
  virtual void DisableManaged();
  virtual void DestroyManaged();
  // Fires the marks the progress passed going up from `prev` to `current`.
  virtual void UpdateMarks(float prev, float current);
  virtual void BeginDrag(PaperSheet* paperSheet, int paperPointIndex, PaperHandle* paperHandle);
  virtual void EndDrag(PaperSheet* paperSheet, int paperPointIndex, PaperHandle* paperHandle);
  virtual void Activated() { OnActivatedEvent(); }
  virtual void Deactivated() { OnDeactivatedEvent(); }

  // The progress is complete, no handle of the sheet is held and every mark lets it complete.
  bool Completed();

  void AddMark(PaperEventMark* mark);
  void RemoveMark(PaperEventMark* mark);

  static void DeclareFields(engine::Fields<PaperEvent>& f);

 protected:
  virtual void OnBeginDragEvent(int paperPointIndex, PaperHandle* paperHandle) = 0;
  virtual void OnEndDragEvent(int paperPointIndex, PaperHandle* paperHandle) = 0;
  virtual void OnActivatedEvent() = 0;
  virtual void OnDeactivatedEvent() = 0;
  virtual void OnComplete() {}
  void MarkAsComplete(bool completed) { m_ProgressCompleted = completed; }
  // Stores a new progress, fires the marks it passed and notes whether it completes the goal.
  void SetProgress(float progress, bool anyHandleHeld);
  void SetPlayable(bool playable) { m_Playable = playable; }

  engine::Ref<PaperSheet> m_PaperSheet;

 private:
  float m_StartTime = 0;
  float m_Duration = 100;
  bool m_WaitForVoiceovers = false;
  std::vector<engine::Ref<PaperEventMark>> m_EventMarks;
  bool m_Active = false;
  float m_CompletionProgress = 0;
  bool m_ProgressCompleted = false;
  bool m_Playable = false;
};

// Ties a scene object (or asset) that hears paper events to one event, with free data for it.
class PaperEventBindings {
 public:
  struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    static void DeclareFields(engine::Fields<Vector4>& f);
  };

  PaperEventBindings() = default;
  explicit PaperEventBindings(PaperEvent* event) : paperEvent(event) {}

  engine::Ref<engine::Object> eventNotification;
  engine::Ref<PaperEvent> paperEvent;
  engine::Ref<engine::Object> eventObject;
  std::string eventString;
  Vector4 eventVector4;

  static void DeclareFields(engine::Fields<PaperEventBindings>& f);
};

// On a timeline: the timeline may not pass it before its event is complete.
class PaperEventMarker : public engine::MarkerWithOptions {
  PF_OBJECT(PaperEventMarker, engine::MarkerWithOptions)

 public:
  engine::Ref<PaperEvent> paperEvent;
  // The event's name as the timeline was read: a timeline file is read once per run, and its
  // marker still names the event when the level's assets are loaded again.
  const std::string& paperEventName() const { return m_PaperEventName; }
  void OnInitialize(engine::TrackAsset* track) override;
  static void DeclareFields(engine::Fields<PaperEventMarker>& f);

 private:
  std::string m_PaperEventName;
};

// The paper events of a level's scripted fold sequence, in play order.
class PaperEventTimeline : public engine::Asset {
  PF_OBJECT(PaperEventTimeline, engine::Asset)

 public:
  float duration() const { return m_Duration; }
  const std::vector<engine::Ref<PaperEvent>>& events() const { return m_PaperEvents; }
  void AddEvent(PaperEvent* event);
  void RemoveEvent(PaperEvent* event);

  static void DeclareFields(engine::Fields<PaperEventTimeline>& f);

 private:
  float m_Duration = 0;
  std::vector<engine::Ref<PaperEvent>> m_PaperEvents;
};

}  // namespace PaperEventTimeline
