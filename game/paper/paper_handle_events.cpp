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
  if (!sheet || sheet->pointsCount() == 0) return nullptr;
  if (type == PaperHandleType::Corner) return ui->GetHandleCorner(pointIndex);
  const int n = sheet->pointsCount();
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

void PaperHandleEvents::OnEnable() {
  m_PaperHandle = paper_handle_events::FindHandle(m_LevelSection.Get(), *this, m_HandleType, m_PointIndex);
  PaperHandle* h = m_PaperHandle.Get();
  if (!h) return;
  m_Tokens = {
      h->onHighlight.Add([this] { onHighlighted.Raise(); }, this),
      h->onFold.Add([this](Vector2Int) { onFold.Raise(); }, this), h->onGrab.Add([this] { onGrab.Raise(); }, this),
      h->onStartGrab.Add([this] { onStartGrab.Raise(); }, this), h->onUnfold.Add([this] { onUnfold.Raise(); }, this)};
}

void PaperHandleEvents::OnDisable() {
  if (PaperHandle* h = m_PaperHandle.Get(); h && m_Tokens.size() == 5) {
    h->onHighlight.Remove(m_Tokens[0]);
    h->onFold.Remove(m_Tokens[1]);
    h->onGrab.Remove(m_Tokens[2]);
    h->onStartGrab.Remove(m_Tokens[3]);
    h->onUnfold.Remove(m_Tokens[4]);
  }
  m_Tokens.clear();
}

// ---- PaperHandleOffsetEvents --------------------------------------------------------------------

void PaperHandleOffsetEvents::DeclareFields(engine::Fields<PaperHandleOffsetEvents>& f) {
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
  m_Tokens = {h->onFold.Add([this](Vector2Int o) { OnPaperHandleFold(o); }, this),
              h->onGrab.Add(
                  [this] {
                    if (!m_OnPlace) return;
                    onRelease.Raise();
                    m_OnPlace = false;
                  },
                  this),
              h->onUnfold.Add([this] { OnPaperHandleFold({}); }, this),
              h->onVisualOffsetChange.Add([this](Vector2 o) { OnPaperHandleVisualFoldChange(o); }, this)};
  OnPaperHandleVisualFoldChange(h->offset());
}

void PaperHandleOffsetEvents::OnDisable() {
  if (PaperHandle* h = m_PaperHandle.Get(); h && m_Tokens.size() == 4) {
    h->onFold.Remove(m_Tokens[0]);
    h->onGrab.Remove(m_Tokens[1]);
    h->onUnfold.Remove(m_Tokens[2]);
    h->onVisualOffsetChange.Remove(m_Tokens[3]);
  }
  m_Tokens.clear();
}

void PaperHandleOffsetEvents::ReportMoved(float progress) {
  m_LastReported = progress;
  onMovedOffset.Raise(progress);
}

void PaperHandleOffsetEvents::OnPaperHandleVisualFoldChange(Vector2 offset) {
  onMoved.Raise();
  const Vector2 target = Vector2(m_FireOffset) + startVisualOffset;
  const float d = Vector2::Dot(offset, target);
  const float length = Vector2::Dot(target, target);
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

void PaperHandleJoinEvents::SetHandles(std::vector<SerializedPaperHandle> handles, float minOffsetDistance) {
  m_PaperHandleDesc = std::move(handles);
  m_MinOffsetDistance = minOffsetDistance;
  Resolve();
}

void PaperHandleJoinEvents::Awake() { Resolve(); }

void PaperHandleJoinEvents::Resolve() {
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
  m_Tokens.assign(m_PaperHandles.size(), {});
  for (size_t i = 0; i < m_PaperHandles.size(); ++i) {
    PaperHandle* h = m_PaperHandles[i].Get();
    if (!h) continue;
    m_Tokens[i] = h->onVisualOffsetChange.Add([this, i](Vector2) { OnPaperHandleVisualOffsetChange(int(i)); }, this);
    OnPaperHandleVisualOffsetChange(int(i));
  }
}

void PaperHandleJoinEvents::OnDisable() {
  for (size_t i = 0; i < m_PaperHandles.size() && i < m_Tokens.size(); ++i)
    if (PaperHandle* h = m_PaperHandles[i].Get()) h->onVisualOffsetChange.Remove(m_Tokens[i]);
  m_Tokens.clear();
}

void PaperHandleJoinEvents::OnPaperHandleVisualOffsetChange(int i) {
  if (PaperHandle* h = m_PaperHandles[size_t(i)].Get()) m_Positions[size_t(i)] = h->handlePosition();
  // A missing handle is left out of the join: only the handles that exist meet.
  for (const auto& h : m_PaperHandles) {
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
    if (any) spread = std::max(spread, (m_Positions[k] - previous).Magnitude());
    previous = m_Positions[k];
    any = true;
  }
  if (spread < 0.01f) SetJoined(true);
}

void PaperHandleJoinEvents::SetJoined(bool value) {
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
  m_Token = ui->onPaperVisualChange.Add([this] { OnPaperChange(false); }, this);
  OnPaperChange(!m_Awaken);
  m_Awaken = true;
}

void PaperHandleFoldEvents::OnDisable() {
  if (PaperSheetUI* ui = m_PaperSheetUI.Get()) ui->onPaperVisualChange.Remove(m_Token);
  m_Token = {};
}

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
  m_Tokens.assign(m_OffsetEvents.size(), {});
  for (size_t i = 0; i < m_OffsetEvents.size(); ++i)
    if (PaperHandleOffsetEvents* e = m_OffsetEvents[i].Get())
      m_Tokens[i] = e->onMoved.Add([this] { m_EventsDirty = true; }, this);
  m_EventsDirty = true;
}

void AccumulateHandleOffsets::OnDisable() {
  for (size_t i = 0; i < m_OffsetEvents.size() && i < m_Tokens.size(); ++i)
    if (PaperHandleOffsetEvents* e = m_OffsetEvents[i].Get()) e->onMoved.Remove(m_Tokens[i]);
  m_Tokens.clear();
}

void AccumulateHandleOffsets::Update() {
  if (!m_EventsDirty) return;
  onMovedOffset.Raise(EvaluateEvents());
  m_EventsDirty = false;
}

float AccumulateHandleOffsets::EvaluateEvents() const {
  if (m_OffsetEvents.empty()) return 0;
  float sum = 0;
  for (const auto& e : m_OffsetEvents)
    if (e) sum += e->evalTime();
  return sum / float(m_OffsetEvents.size());
}
