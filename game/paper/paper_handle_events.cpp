/*
 * Turns what happens to paper handles and sheets into scene events. When enabled, a component
 * subscribes to its source through m_Subscriptions, and it drops those subscriptions when
 * disabled. Sources are found through FindHandle or FindHandleSet: the join component does this in
 * Awake or SetHandles, the other handle and sheet components on each enable. Placement, joining
 * and the unfolded state are remembered in flags, so their events fire on a change rather than at
 * every movement. AccumulateHandleOffsets sits one step further on: it listens to offset
 * components, marks itself dirty and averages their progress in Update.
 */
#include "game/paper/paper_handle_events.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

using engine::Vector2;
using engine::Vector2Int;

PF_REGISTER_TYPE(PaperHandleEvents, "Project.PaperHandleEvents", engine::Component)
PF_REGISTER_TYPE(PaperHandleOffsetEvents, "Project.PaperHandleOffsetEvents", engine::Component)
PF_REGISTER_TYPE(PaperHandleJoinEvents, "Project.PaperHandleJoinEvents", engine::Component)
PF_REGISTER_TYPE(PaperHandleFoldEvents, "Project.PaperHandleFoldEvents", engine::Component)
PF_REGISTER_TYPE(AccumulateHandleOffsets, "Project.AccumulateHandleOffsets", engine::Component)

// ---- Finding the handle -------------------------------------------------------------------------

PaperSheetUI* paper_handle_events::FindHandleSet(LevelSection* section, const engine::Component& self) {
  PaperSheetController* controller = nullptr;
  // A given section decides alone: if it yields no controller the result is null, and the parents
  // are not searched instead.
  if (section) {
    controller = PaperSheetController::Of(section->levelSectionReference());
  } else if (self.gameObject()) {
    controller = self.gameObject()->GetComponentInParent<PaperSheetController>();
  }
  return controller ? controller->UI() : nullptr;
}

PaperHandle* paper_handle_events::FindHandle(LevelSection* section, const engine::Component& self, PaperHandleType type,
                                             int pointIndex) {
  PaperSheetUI* ui = FindHandleSet(section, self);
  PaperSheet* sheet = ui ? ui->paperSheet() : nullptr;
  // The empty-sheet test applies to corners too, and it keeps n from being zero in the modulo
  // below.
  if (!sheet || sheet->pointsCount() == 0) return nullptr;
  if (type == PaperHandleType::Corner) return ui->GetHandleCorner(pointIndex);
  const int n = sheet->pointsCount();
  // The remainder of a negative number is negative in C++, hence the added n. With 4 points, index
  // 0 gives -1 and then 3, while index 3 gives 2. Only the previous index is wrapped; pointIndex
  // is passed on as it stands.
  const int previous = ((pointIndex - 1) % n + n) % n;
  return ui->GetHandleEdge(pointIndex, previous);
}

LevelSection* PaperHandleEvents::levelSection() const { return m_LevelSection.Get(); }
LevelSection* PaperHandleOffsetEvents::levelSection() const { return m_LevelSection.Get(); }
LevelSection* PaperHandleJoinEvents::levelSection() const { return m_LevelSection.Get(); }

// ---- PaperHandleEvents --------------------------------------------------------------------------

void PaperHandleEvents::DeclareFields(engine::Fields<PaperHandleEvents>& f) {
  f.Add("m_LevelSection", &PaperHandleEvents::m_LevelSection)
      .Add("m_HandleType", &PaperHandleEvents::m_HandleType)
      .Add("m_PointIndex", &PaperHandleEvents::m_PointIndex)
      .Add("onFold", &PaperHandleEvents::onFold)
      .Add("onUnfold", &PaperHandleEvents::onUnfold)
      .Add("onGrab", &PaperHandleEvents::onGrab)
      .Add("onStartGrab", &PaperHandleEvents::onStartGrab)
      .Add("onHighlighted", &PaperHandleEvents::onHighlighted);
}

// The handle is looked up again on every enable, so values given to SetHandle take effect at the
// next one.
void PaperHandleEvents::OnEnable() {
  m_PaperHandle = paper_handle_events::FindHandle(m_LevelSection.Get(), *this, m_HandleType, m_PointIndex);
  PaperHandle* h = m_PaperHandle.Get();
  if (!h) return;
  m_Subscriptions.Add(h->onHighlight, [this] { onHighlighted.Raise(); });
  m_Subscriptions.Add(h->onFold, [this](Vector2Int) { onFold.Raise(); });
  m_Subscriptions.Add(h->onGrab, [this] { onGrab.Raise(); });
  m_Subscriptions.Add(h->onStartGrab, [this] { onStartGrab.Raise(); });
  m_Subscriptions.Add(h->onUnfold, [this] { onUnfold.Raise(); });
}

void PaperHandleEvents::OnDisable() { m_Subscriptions.Clear(); }

// ---- PaperHandleOffsetEvents --------------------------------------------------------------------

void PaperHandleOffsetEvents::DeclareFields(engine::Fields<PaperHandleOffsetEvents>& f) {
  // onMoved is not declared here: it is a plain engine::Event for code such as
  // AccumulateHandleOffsets.
  f.Add("m_LevelSection", &PaperHandleOffsetEvents::m_LevelSection)
      .Add("m_HandleType", &PaperHandleOffsetEvents::m_HandleType)
      .Add("m_PointIndex", &PaperHandleOffsetEvents::m_PointIndex)
      .Add("m_FireOffset", &PaperHandleOffsetEvents::m_FireOffset)
      .Add("startVisualOffset", &PaperHandleOffsetEvents::startVisualOffset)
      .Add("invertTime", &PaperHandleOffsetEvents::invertTime)
      .Add("onPlace", &PaperHandleOffsetEvents::onPlace)
      .Add("onRelease", &PaperHandleOffsetEvents::onRelease)
      .Add("onMovedOffset", &PaperHandleOffsetEvents::onMovedOffset);
}

void PaperHandleOffsetEvents::OnEnable() {
  m_PaperHandle = paper_handle_events::FindHandle(m_LevelSection.Get(), *this, m_HandleType, m_PointIndex);
  PaperHandle* h = m_PaperHandle.Get();
  if (!h) return;
  m_Subscriptions.Add(h->onFold, [this](Vector2Int o) { OnPaperHandleFold(o); });
  // A grab ends the placement at once, before the handle has moved. The flag is cleared after the
  // raise, so onRelease listeners still see isOnPlace() as true.
  m_Subscriptions.Add(h->onGrab, [this] {
    if (!m_OnPlace) return;
    onRelease.Raise();
    m_OnPlace = false;
  });
  // An unfold is treated as a fold to offset zero, so it places the component only when
  // m_FireOffset is zero.
  m_Subscriptions.Add(h->onUnfold, [this] { OnPaperHandleFold({}); });
  m_Subscriptions.Add(h->onVisualOffsetChange, [this](Vector2 o) { OnPaperHandleVisualFoldChange(o); });
  // Reports the present offset at once, so listeners need not wait for the first movement.
  // Placement is not tested here; that waits for a fold or unfold.
  OnPaperHandleVisualFoldChange(h->offset());
}

void PaperHandleOffsetEvents::OnDisable() { m_Subscriptions.Clear(); }

// The value is stored before the raise, so a listener that calls lastReported() gets the new
// progress.
void PaperHandleOffsetEvents::ReportMoved(float progress) {
  m_LastReported = progress;
  onMovedOffset.Raise(progress);
}

void PaperHandleOffsetEvents::OnPaperHandleVisualFoldChange(Vector2 offset) {
  // Raised before the progress is worked out, so a listener that reads evalTime() at this moment
  // gets the earlier value.
  onMoved.Raise();
  const Vector2 target = Vector2(m_FireOffset) + startVisualOffset;
  // Progress is the offset projected on the target, as a fraction of it; sideways movement does
  // not count. length is the squared length, which saves a square root: for target (3, 4) and
  // offset (3, 0), d is 9, length is 25 and the progress 0.36, or 0.64 when inverted.
  const float d = Vector2::Dot(offset, target);
  const float length = Vector2::Dot(target, target);
  // This branch also takes a zero target, where d is 0, so the division below never meets a zero
  // length.
  if (d <= 0) {
    ReportMoved(invertTime ? 1.0f : 0.0f);
  } else if (d >= length) {
    ReportMoved(invertTime ? 0.0f : 1.0f);
  } else {
    const float p = invertTime ? 1 - d / length : d / length;
    m_LastEvalTime = p;
    ReportMoved(p);
  }
}

void PaperHandleOffsetEvents::OnPaperHandleFold(Vector2Int offset) {
  // Arrival needs the exact integer offset, and a repeated fold to the same place raises nothing
  // until a grab has cleared m_OnPlace.
  if (m_OnPlace || offset != m_FireOffset) return;
  onPlace.Raise();
  m_OnPlace = true;
}

// ---- PaperHandleJoinEvents ----------------------------------------------------------------------

void PaperHandleJoinEvents::SerializedPaperHandle::DeclareFields(engine::Fields<SerializedPaperHandle>& f) {
  f.Add("handleType", &SerializedPaperHandle::handleType).Add("pointIndex", &SerializedPaperHandle::pointIndex);
}

void PaperHandleJoinEvents::DeclareFields(engine::Fields<PaperHandleJoinEvents>& f) {
  f.Add("m_LevelSection", &PaperHandleJoinEvents::m_LevelSection)
      .Add("m_PaperHandleDesc", &PaperHandleJoinEvents::m_PaperHandleDesc)
      .Add("m_MinOffsetDistance", &PaperHandleJoinEvents::m_MinOffsetDistance)
      .Add("onJoined", &PaperHandleJoinEvents::onJoined)
      .Add("onReleased", &PaperHandleJoinEvents::onReleased);
}

// Replaces the descriptions and looks the handles up at once. Subscriptions to them are made in
// OnEnable, not here.
void PaperHandleJoinEvents::SetHandles(std::vector<SerializedPaperHandle> handles, float minOffsetDistance) {
  m_PaperHandleDesc = std::move(handles);
  m_MinOffsetDistance = minOffsetDistance;
  Resolve();
}

void PaperHandleJoinEvents::Awake() { Resolve(); }

void PaperHandleJoinEvents::Resolve() {
  // Both lists stay parallel to m_PaperHandleDesc, with an empty entry for a handle that is not
  // found, so one index serves all three.
  m_PaperHandles.assign(m_PaperHandleDesc.size(), {});
  m_Positions.assign(m_PaperHandleDesc.size(), {});
  for (size_t i = 0; i < m_PaperHandleDesc.size(); ++i) {
    const SerializedPaperHandle& d = m_PaperHandleDesc[i];
    m_PaperHandles[i] = paper_handle_events::FindHandle(m_LevelSection.Get(), *this, d.handleType, d.pointIndex);
    if (!m_PaperHandles[i])
      engine::Log::Warning("PaperHandleJoinEvents '{0}': no handle {1} to join; skipped", gameObject()->Name(), i);
  }
}

void PaperHandleJoinEvents::OnEnable() {
  for (size_t i = 0; i < m_PaperHandles.size(); ++i) {
    PaperHandle* h = m_PaperHandles[i].Get();
    if (!h) continue;
    // The index is captured rather than the handle, because the handler needs it to find the
    // matching entry in m_Positions.
    m_Subscriptions.Add(h->onVisualOffsetChange, [this, i](Vector2) { OnPaperHandleVisualOffsetChange(int(i)); });
    OnPaperHandleVisualOffsetChange(int(i));
  }
}

void PaperHandleJoinEvents::OnDisable() { m_Subscriptions.Clear(); }

void PaperHandleJoinEvents::OnPaperHandleVisualOffsetChange(int i) {
  // Only the handle that changed has its position refreshed; the others keep the one from their
  // own last change.
  if (PaperHandle* h = m_PaperHandles[size_t(i)].Get()) m_Positions[size_t(i)] = h->handlePosition();
  // A missing handle is left out of the join: only the handles that exist meet.
  for (const auto& h : m_PaperHandles) {
    // One handle short of the minimum is enough to end the join, wherever the handles are. An
    // offset exactly at the minimum passes.
    if (h && h->offset().Magnitude() < m_MinOffsetDistance) {
      SetJoined(false);
      return;
    }
  }
  float spread = 0;
  bool any = false;
  Vector2 previous;
  for (size_t k = 0; k < m_PaperHandles.size(); ++k) {
    if (!m_PaperHandles[k]) continue;
    // Measures the largest step between successive existing handles, not between all pairs.
    // Positions (2, 3), (2, 3) and (2, 4) give steps 0 and 1, so the spread is 1. A single handle
    // has spread 0.
    if (any) spread = std::max(spread, (m_Positions[k] - previous).Magnitude());
    previous = m_Positions[k];
    any = true;
  }
  // The small tolerance absorbs floating-point differences between positions that should coincide.
  if (spread < 0.01f) SetJoined(true);
}

void PaperHandleJoinEvents::SetJoined(bool value) {
  // Makes the events fire on transitions only, since the handler above calls this repeatedly while
  // nothing changes.
  if (value == m_Joined) return;
  m_Joined = value;
  if (value)
    onJoined.Raise();
  else
    onReleased.Raise();
}

// ---- PaperHandleFoldEvents ----------------------------------------------------------------------

void PaperHandleFoldEvents::DeclareFields(engine::Fields<PaperHandleFoldEvents>& f) {
  f.Add("m_LevelSection", &PaperHandleFoldEvents::m_LevelSection)
      .Add("onUnfolded", &PaperHandleFoldEvents::onUnfolded)
      .Add("onFold", &PaperHandleFoldEvents::onFold);
}

void PaperHandleFoldEvents::OnEnable() {
  m_PaperSheetUI = paper_handle_events::FindHandleSet(m_LevelSection.Get(), *this);
  PaperSheetUI* ui = m_PaperSheetUI.Get();
  if (!ui) return;
  m_Subscriptions.Add(ui->onPaperVisualChange, [this] { OnPaperChange(false); });
  // The first enable raises one of the two events whatever the state, so listeners get a starting
  // point. Later enables raise only if the sheet changed while the component was disabled.
  OnPaperChange(!m_Awaken);
  m_Awaken = true;
}

void PaperHandleFoldEvents::OnDisable() { m_Subscriptions.Clear(); }

void PaperHandleFoldEvents::OnPaperChange(bool uniqueEvent) {
  const bool unfolded = m_PaperSheetUI->IsCompletlyUnfolded();
  if (!uniqueEvent && unfolded == m_Unfolded) return;
  m_Unfolded = unfolded;
  if (unfolded)
    onUnfolded.Raise();
  else
    onFold.Raise();
}

// ---- AccumulateHandleOffsets --------------------------------------------------------------------

void AccumulateHandleOffsets::DeclareFields(engine::Fields<AccumulateHandleOffsets>& f) {
  f.Add("m_OffsetEvents", &AccumulateHandleOffsets::m_OffsetEvents)
      .Add("onMovedOffset", &AccumulateHandleOffsets::onMovedOffset);
}

void AccumulateHandleOffsets::OnEnable() {
  for (const auto& events : m_OffsetEvents)
    if (PaperHandleOffsetEvents* e = events.Get()) m_Subscriptions.Add(e->onMoved, [this] { m_EventsDirty = true; });
  // Forces a report at the first Update after enabling, even if no component has moved.
  m_EventsDirty = true;
}

void AccumulateHandleOffsets::OnDisable() { m_Subscriptions.Clear(); }

void AccumulateHandleOffsets::Update() {
  // Several moves in one frame are merged into a single report.
  if (!m_EventsDirty) return;
  onMovedOffset.Raise(EvaluateEvents());
  m_EventsDirty = false;
}

float AccumulateHandleOffsets::EvaluateEvents() const {
  if (m_OffsetEvents.empty()) return 0;
  float sum = 0;
  // Missing components add nothing but still count in the divisor: 0.5, 0.7 and a missing one give
  // 1.2 / 3 = 0.4.
  for (const auto& e : m_OffsetEvents)
    if (e) sum += e->evalTime();
  return sum / float(m_OffsetEvents.size());
}
