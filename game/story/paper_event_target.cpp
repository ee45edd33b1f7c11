/*
 * Measures how far the player has brought the described handles of a sheet towards a goal.
 * StartManaged lists the sheet's handles, resolves the descriptions against them and decides
 * whether the event is playable. Activation subscribes to the handles, resets the progress and
 * measures once; from then on each change of a visual offset runs ComputeProgress again. Both
 * goals gather their numbers through WalkHandles, lower the result by the folds of undescribed
 * handles and pass it to SetProgress together with whether a handle is held. Deactivation and
 * destruction end the subscriptions.
 */
#include "game/story/paper_event_target.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/serialize/reflect.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

namespace PaperEventTimeline {

PF_REGISTER_TYPE(PaperHandlesEvent, "Project.PaperEventTimeline.PaperHandlesEvent", PaperEvent)
PF_REGISTER_TYPE(PaperEventTarget, "Project.PaperEventTimeline.PaperEventTarget", PaperHandlesEvent)
PF_REGISTER_TYPE(PaperEventJoin, "Project.PaperEventTimeline.PaperEventJoin", PaperHandlesEvent)

namespace {

// At or below this length two positions count as the same, which keeps near-zero lengths out of
// the divisions below.
constexpr float kSameDistance = 0.001f;

const char* HandleTypeName(PaperHandleType type) { return type == PaperHandleType::Corner ? "corner" : "edge"; }

// A handle's offset over its full fold distance; a handle without one adds nothing.
float OffsetShare(const PaperHandle& handle) {
  const float distance = handle.GetDefaultHandleDistance();
  return distance > 0 ? handle.offset().Magnitude() / distance : 0.0f;
}

}  // namespace

void SerializedPaperHandle::DeclareFields(engine::Fields<SerializedPaperHandle>& f) {
  f.Add("handleType", &SerializedPaperHandle::handleType).Add("pointIndex", &SerializedPaperHandle::pointIndex);
}

void PaperHandlesEvent::DeclareFields(engine::Fields<PaperHandlesEvent>& f) {
  f.Add("m_PaperHandleDesc", &PaperHandlesEvent::m_PaperHandleDesc)
      .Add("m_IgnoreOtherHandles", &PaperHandlesEvent::m_IgnoreOtherHandles);
}

// Returns null when there is no sheet, no UI or no such point; StartManaged reports that and makes
// the event unplayable.
PaperHandle* PaperHandlesEvent::FindDescribedHandle(const SerializedPaperHandle& desc) const {
  PaperSheet* sheet = paperSheet();
  PaperSheetUI* ui = PaperSheetController::UIOf(sheet);
  const int count = sheet ? sheet->pointsCount() : 0;
  if (!ui || count == 0 || desc.pointIndex < 0 || desc.pointIndex >= count) return nullptr;
  if (desc.handleType == PaperHandleType::Corner) return ui->GetHandleCorner(desc.pointIndex);
  // The edge before point 0 wraps round to the last point: with 4 points, -1 % 4 is -1 in C++, and
  // adding 4 before the second modulo gives 3.
  const int previous = ((desc.pointIndex - 1) % count + count) % count;
  return ui->GetHandleEdge(desc.pointIndex, previous);
}

// Can run again on the same event: old subscriptions and lists go first, and the event stays
// unplayable until each check has passed, so the early return leaves it unplayable too.
void PaperHandlesEvent::StartManaged() {
  PaperEvent::StartManaged();
  StopListening();
  m_PaperHandles.clear();
  m_DescriptionOfHandle.clear();
  SetPlayable(false);
  PaperSheet* sheet = paperSheet();
  PaperSheetUI* ui = PaperSheetController::UIOf(sheet);
  if (!ui) return;  // the director names the event without a sheet
  for (int i = 0; i < ui->cornerCount(); ++i) m_PaperHandles.emplace_back(ui->GetHandleCornerByIndex(i));
  for (int i = 0; i < ui->edgeCount(); ++i) m_PaperHandles.emplace_back(ui->GetHandleEdgeByIndex(i));
  bool playable = !m_PaperHandleDesc.empty();
  if (!playable) engine::Log::Error("Paper event '{0}' names no handle; the event is skipped", Name());
  std::vector<PaperHandle*> described;
  for (const SerializedPaperHandle& desc : m_PaperHandleDesc) {
    PaperHandle* handle = FindDescribedHandle(desc);
    // Null results are stored as well, so that an index into `described` remains the index of its
    // description.
    described.push_back(handle);
    if (!handle) {
      engine::Log::Error("Paper event '{0}': sheet '{1}' has no {2} handle at point {3}; the event is skipped", Name(),
                         PaperEventSheetName(sheet), HandleTypeName(desc.handleType), desc.pointIndex);
      playable = false;
    }
  }
  // Builds a list parallel to m_PaperHandles. For handles A, B, C and descriptions naming C then
  // A, it holds 1, -1, 0. If two descriptions name the same handle, the first one wins.
  for (const auto& handle : m_PaperHandles) {
    int index = -1;
    for (size_t k = 0; k < described.size() && index < 0; ++k)
      if (described[k] && described[k] == handle.Get()) index = int(k);
    m_DescriptionOfHandle.push_back(index);
  }
  // The authored lists are checked only when all handles were found.
  SetPlayable(playable && CheckAuthoredLists());
}

int PaperHandlesEvent::DescriptionIndex(int handleIndex) const {
  return handleIndex >= 0 && handleIndex < int(m_DescriptionOfHandle.size())
             ? m_DescriptionOfHandle[size_t(handleIndex)]
             : -1;
}

// Drops earlier subscriptions first, so activating twice does not run the handler twice per
// change. The handler ignores the offset it receives because progress depends on all handles
// together. Subscribing measures nothing, so the callers run ComputeProgress afterwards.
void PaperHandlesEvent::ListenToHandles() {
  StopListening();
  for (size_t i = 0; i < m_PaperHandles.size(); ++i)
    if (PaperHandle* handle = m_PaperHandles[i].Get())
      m_HandleSubscriptions.Add(handle->onVisualOffsetChange, [this](engine::Vector2) { ComputeProgress(); });
}

void PaperHandlesEvent::StopListening() { m_HandleSubscriptions.Clear(); }

void PaperHandlesEvent::OnDeactivatedEvent() { StopListening(); }

// An active event is deactivated while its handles are still listed; the lists are cleared after
// that and the base class goes last.
void PaperHandlesEvent::DestroyManaged() {
  if (active()) {
    SetActive(false);
    Deactivated();
  }
  StopListening();
  m_PaperHandles.clear();
  m_DescriptionOfHandle.clear();
  PaperEvent::DestroyManaged();
}

template <class Described>
void PaperHandlesEvent::WalkHandles(Described described, OtherHandles& others, bool& held) const {
  held = false;
  for (size_t i = 0; i < m_PaperHandles.size(); ++i) {
    const PaperHandle* handle = m_PaperHandles[i].Get();
    if (!handle) continue;
    // Any live handle counts as held here, including undescribed ones that are ignored or blocked.
    held = held || handle->isHolding();
    if (const int d = DescriptionIndex(int(i)); d >= 0) {
      described(*handle, d);
    } else if (!m_IgnoreOtherHandles && !handle->isPointVisualBlocked()) {
      // Apply later averages these shares. Two other handles with shares 0.5 and 0 give 0.5 / 2 =
      // 0.25, so a progress of 0.8 drops to 0.8 * 0.75 = 0.6.
      others.offsets += OffsetShare(*handle);
      ++others.count;
    }
  }
}

void PaperEventTarget::DeclareFields(engine::Fields<PaperEventTarget>& f) {
  f.Add("m_TargetOffsets", &PaperEventTarget::m_TargetOffsets)
      .Add("m_OverrideStartOffsets", &PaperEventTarget::m_OverrideStartOffsets)
      .Add("m_StartOffsets", &PaperEventTarget::m_StartOffsets)
      .Add("m_WeightedProgress", &PaperEventTarget::m_WeightedProgress);
}

// Both lists are indexed by description number without further checks, so their sizes must match
// it. The start offsets are needed even when activation overwrites them.
bool PaperEventTarget::CheckAuthoredLists() {
  if (m_TargetOffsets.size() == m_PaperHandleDesc.size() && m_StartOffsets.size() == m_PaperHandleDesc.size())
    return true;
  engine::Log::Error(
      "Paper event '{0}' has {1} handles, {2} target offsets and {3} start offsets: one of each per handle; the event "
      "is skipped",
      Name(), m_PaperHandleDesc.size(), m_TargetOffsets.size(), m_StartOffsets.size());
  return false;
}

// The distances are sized after the base has run; ComputeProgress fills them in before it reads
// them.
void PaperEventTarget::StartManaged() {
  PaperHandlesEvent::StartManaged();
  m_TargetDistances.assign(m_StartOffsets.size(), 0.0f);
}

void PaperEventTarget::OnActivatedEvent() {
  if (!playable()) return;
  // The start offsets must be taken before the first ComputeProgress, which measures each handle's
  // full way from them.
  if (m_OverrideStartOffsets)
    for (size_t i = 0; i < m_PaperHandles.size(); ++i)
      if (const int d = DescriptionIndex(int(i)); d >= 0 && m_PaperHandles[i])
        m_StartOffsets[size_t(d)] = m_PaperHandles[i]->offset();
  ListenToHandles();
  SetProgress(0, false);
  ComputeProgress();
}

// Progress is 1 minus the average share of the way still to go. A handle pulled away from its
// target can push it below 0: at 150 from a target whose full way is 100, a lone handle gives 1 -
// 1.5 = -0.5.
void PaperEventTarget::ComputeProgress() {
  float sum = 0;
  for (size_t i = 0; i < m_PaperHandles.size(); ++i) {
    const int d = DescriptionIndex(int(i));
    if (d < 0 || !m_PaperHandles[i]) continue;
    float distance = engine::Vector2::Distance(m_StartOffsets[size_t(d)], m_TargetOffsets[size_t(d)]);
    // A handle that starts on its target still measures its way back to it over its fold distance.
    if (distance <= kSameDistance) distance = m_PaperHandles[i]->GetDefaultHandleDistance();
    m_TargetDistances[size_t(d)] = distance;
    sum += distance;
  }
  const float count = float(m_PaperHandleDesc.size());
  float error = 0;
  bool held = false;
  OtherHandles others;
  WalkHandles(
      [&](const PaperHandle& handle, int d) {
        const float distance = m_TargetDistances[size_t(d)];
        if (distance <= 0) return;  // a handle without a fold distance cannot measure
        float e = engine::Vector2::Distance(m_TargetOffsets[size_t(d)], handle.offset()) / distance;
        // Weighting makes long ways count for more. With ways of 100 and 300, the first done and
        // the second untouched, the error is 300 / 400 * 2 = 1.5 and the progress 1 - 1.5 / 2 =
        // 0.25; unweighted it would be 0.5.
        if (m_WeightedProgress && sum > 0) e *= distance / sum * count;
        error += e;
      },
      others, held);
  SetProgress(others.Apply(1 - error / count), held);
}

void PaperEventJoin::DeclareFields(engine::Fields<PaperEventJoin>& f) {
  f.Add("m_JoinPosition", &PaperEventJoin::m_JoinPosition).Add("m_MinDistance", &PaperEventJoin::m_MinDistance);
}

void PaperEventJoin::OnActivatedEvent() {
  if (!playable()) return;
  ListenToHandles();
  SetProgress(0, false);
  ComputeProgress();
}

// Progress is closeness times place, so handles that meet in the wrong spot, or stay apart around
// the right one, score low.
void PaperEventJoin::ComputeProgress() {
  const PaperSheet* sheet = paperSheet();
  if (!sheet) return;
  // The join position is an offset from the centre of the sheet's bounds, not an absolute point.
  const engine::Vector2 target = sheet->boundsRect_raw().center() + engine::Vector2(m_JoinPosition);
  // The described handles form a ring, the last joined back to the first: the ring's length against
  // its length at the start is how close together they are.
  float startLength = 0, length = 0;
  engine::Vector2 positions;
  int described = 0;
  const PaperHandle* first = nullptr;
  const PaperHandle* previous = nullptr;
  bool held = false;
  OtherHandles others;
  WalkHandles(
      [&](const PaperHandle& handle, int) {
        if (previous) {
          startLength += engine::Vector2::Distance(handle.startPosition(), previous->startPosition());
          length += engine::Vector2::Distance(handle.handlePosition(), previous->handlePosition());
        } else {
          first = &handle;
        }
        positions += handle.handlePosition();
        previous = &handle;
        ++described;
      },
      others, held);
  // With no live described handle the last progress stands, and the centroid below is never
  // divided by zero.
  if (described == 0) return;
  // Closes the ring. If sides of 30, 40 and 50 shrink to a total of 60, closeness is 1 - 60 / 120
  // = 0.5. A single handle has no ring: both lengths stay 0, closeness is 1 and only the place
  // counts.
  if (described > 1) {
    startLength += engine::Vector2::Distance(first->startPosition(), previous->startPosition());
    length += engine::Vector2::Distance(first->handlePosition(), previous->handlePosition());
  }
  // Handles that start together are joined while they stay together.
  const float closeness = startLength > kSameDistance ? 1 - engine::Mathf::Clamp01(length / startLength)
                                                      : (length <= kSameDistance ? 1.0f : 0.0f);
  const engine::Vector2 centroid = positions / float(described);
  // Place falls from 1 to 0 over one unit beyond the minimum distance: with a minimum of 2, a
  // centroid 2.25 away gives 0.75, and one 3 or more away gives 0.
  const float place = 1 - engine::Mathf::Clamp01(engine::Vector2::Distance(centroid, target) - m_MinDistance);
  SetProgress(others.Apply(closeness * place), held);
}

}  // namespace PaperEventTimeline
