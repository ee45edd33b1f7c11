/*
 * Measures how far a fold goal has come and fires the marks along the way. A derived goal feeds
 * SetProgress, which stores the value, lets UpdateMarks fire what lies between the old and the new
 * progress, and notes whether the goal is met. The director then polls Completed, which also asks
 * the marks. The Managed methods hand lifecycle calls on to the marks, and AwakeManaged has to
 * bring the sheet before a drag can be matched to the event.
 */
#include "game/story/paper_event.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/paper/paper_sheet.h"
#include "game/story/paper_event_voiceovers.h"

PF_REGISTER_TYPE(PaperEventMark, "Project.PaperEventMark", engine::Asset)
PF_REGISTER_TYPE(PaperEventVoiceoverMark, "Project.PaperEventVoiceoverMark", PaperEventMark)

std::string PaperEventSheetName(const PaperSheet* sheet) {
  if (!engine::IsAlive(sheet)) return "none";
  const engine::Transform* parent = sheet->gameObject()->transform().parent();
  return parent ? parent->gameObject()->Name() : sheet->gameObject()->Name();
}

// m_Emmited is left out because it is run state: Emmit sets it and the base DisableManaged clears
// it, which arms the mark again.
void PaperEventMark::DeclareFields(engine::Fields<PaperEventMark>& f) {
  f.Add("m_TimeStamp", &PaperEventMark::m_TimeStamp)
      .Add("m_Order", &PaperEventMark::m_Order)
      .Add("m_EmmitOnce", &PaperEventMark::m_EmmitOnce);
}

void PaperEventMark::Emmit() {
  // Stops only marks that fire once. A repeating mark fires on every call, so UpdateMarks has to
  // decide when it is due again.
  if (m_Emmited && m_EmmitOnce) return;
  m_Emmited = true;
  OnEmmit();
}

void PaperEventVoiceoverMark::DeclareFields(engine::Fields<PaperEventVoiceoverMark>& f) {
  f.Add("m_PlayMode", &PaperEventVoiceoverMark::m_PlayMode).Add("m_VoicePath", &PaperEventVoiceoverMark::m_VoicePath);
}

void PaperEventVoiceoverMark::OnEmmit() { PaperEventVoiceovers::Play(m_VoicePath, m_PlayMode == PlayMode::Force); }

namespace PaperEventTimeline {

PF_REGISTER_TYPE(PaperEvent, "Project.PaperEventTimeline.PaperEvent", engine::Asset)
PF_REGISTER_TYPE(PaperEventMarker, "Project.PaperEventTimeline.PaperEventMarker", engine::MarkerWithOptions)
PF_REGISTER_TYPE(PaperEventTimeline, "Project.PaperEventTimeline.PaperEventTimeline", engine::Asset)

void PaperEvent::DeclareFields(engine::Fields<PaperEvent>& f) {
  // The sheet is not a field of the asset; the director resolves it from its binding and passes it
  // to AwakeManaged.
  f.Add("m_StartTime", &PaperEvent::m_StartTime)
      .Add("m_Duration", &PaperEvent::m_Duration)
      .Add("m_WaitForVoiceovers", &PaperEvent::m_WaitForVoiceovers)
      .Add("m_EventMarks", &PaperEvent::m_EventMarks);
}

// Can run twice: the director calls it again from Start when its Awake found no sheet, so the
// marks may also get a second AwakeManaged.
void PaperEvent::AwakeManaged(PaperSheet* paperSheet) {
  m_PaperSheet = paperSheet;
  for (const auto& mark : m_EventMarks)
    if (mark) mark->AwakeManaged();
}

void PaperEvent::EnableManaged() {
  for (const auto& mark : m_EventMarks)
    if (mark) mark->EnableManaged();
}

void PaperEvent::StartManaged() {
  for (const auto& mark : m_EventMarks)
    if (mark) mark->StartManaged();
}

void PaperEvent::DisableManaged() {
  for (const auto& mark : m_EventMarks)
    if (mark) mark->DisableManaged();
}

void PaperEvent::DestroyManaged() {
  for (const auto& mark : m_EventMarks)
    if (mark) mark->DestroyManaged();
}

void PaperEvent::UpdateMarks(float prev, float current) {
  const float d = m_Duration;
  for (const auto& mark : m_EventMarks) {
    if (!mark) continue;
    const float s = mark->timeStamp();
    // Time stamps are in units of the duration, so the progress is scaled first. With duration
    // 100, going from 0.2 to 0.5 covers 20 to 50, and a mark at 40 fires. When the progress falls
    // the range is empty and nothing fires. Both ends count, so a mark at 0 fires even on a first
    // step from 0 to 0.
    if (!(d * prev <= s && s <= d * current)) continue;
    // A mark that fires more than once fires again only when the progress comes up from below it.
    if (!mark->emmited() || (s > d * prev && !mark->emmitOnce())) mark->Emmit();
  }
}

void PaperEvent::BeginDrag(PaperSheet* paperSheet, int paperPointIndex, PaperHandle* paperHandle) {
  // The director forwards drags from whichever sheet they happen on; those on another sheet end
  // here.
  if (paperSheet == m_PaperSheet.Get()) OnBeginDragEvent(paperPointIndex, paperHandle);
}

void PaperEvent::EndDrag(PaperSheet* paperSheet, int paperPointIndex, PaperHandle* paperHandle) {
  if (paperSheet == m_PaperSheet.Get()) OnEndDragEvent(paperPointIndex, paperHandle);
}

// Not a plain query: OnComplete runs on each call that returns true, so a caller should stop
// polling after the first success.
bool PaperEvent::Completed() {
  bool marks = true;
  for (const auto& mark : m_EventMarks)
    if (mark && !mark->Completed()) marks = false;
  if (!m_ProgressCompleted || !marks) return false;
  OnComplete();
  return true;
}

void PaperEvent::AddMark(PaperEventMark* mark) { m_EventMarks.emplace_back(mark); }

void PaperEvent::RemoveMark(PaperEventMark* mark) {
  // Compares by target, so every entry for the mark goes, and a null argument clears out the empty
  // entries.
  std::erase_if(m_EventMarks, [mark](const engine::Ref<PaperEventMark>& m) { return m.Get() == mark; });
}

void PaperEvent::SetProgress(float progress, bool anyHandleHeld) {
  // A progress that is not a number (a handle without a fold distance) reads as no progress, so it
  // can neither fire marks nor complete the goal.
  if (std::isnan(progress)) progress = 0;
  // The old value is read before it is overwritten, since UpdateMarks needs both ends of the step.
  const float previous = m_CompletionProgress;
  m_CompletionProgress = progress;
  UpdateMarks(previous, progress);
  // The tolerance absorbs float error: 0.9995 counts as complete, 0.99 and 1.01 do not. The result
  // is recomputed on each call, so a goal reached with a handle still held completes only if
  // progress is set again after the release.
  MarkAsComplete(std::abs(progress - 1) <= 0.001f && !anyHandleHeld);
}

void PaperEventBindings::Vector4::DeclareFields(engine::Fields<Vector4>& f) {
  f.Add("x", &Vector4::x).Add("y", &Vector4::y).Add("z", &Vector4::z).Add("w", &Vector4::w);
}

void PaperEventBindings::DeclareFields(engine::Fields<PaperEventBindings>& f) {
  f.Add("eventNotification", &PaperEventBindings::eventNotification)
      .Add("paperEvent", &PaperEventBindings::paperEvent)
      .Add("eventObject", &PaperEventBindings::eventObject)
      .Add("eventString", &PaperEventBindings::eventString)
      .Add("eventVector4", &PaperEventBindings::eventVector4);
}

void PaperEventMarker::DeclareFields(engine::Fields<PaperEventMarker>& f) {
  f.Add("paperEvent", &PaperEventMarker::paperEvent);
}

void PaperEventMarker::OnInitialize(engine::TrackAsset*) {
  // Without an event the name stays empty, and the director's lookup by name ignores empty names.
  if (const PaperEvent* event = paperEvent.Get()) m_PaperEventName = event->Name();
}

void PaperEventTimeline::DeclareFields(engine::Fields<PaperEventTimeline>& f) {
  f.Add("m_Duration", &PaperEventTimeline::m_Duration).Add("m_PaperEvents", &PaperEventTimeline::m_PaperEvents);
}

void PaperEventTimeline::AddEvent(PaperEvent* event) { m_PaperEvents.emplace_back(event); }

void PaperEventTimeline::RemoveEvent(PaperEvent* event) {
  std::erase_if(m_PaperEvents, [event](const engine::Ref<PaperEvent>& e) { return e.Get() == event; });
}

}  // namespace PaperEventTimeline
