#include "game/paper/ui_paper_handle.h"

#include <algorithm>
#include <array>

#include "engine/serialize/reflect.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/paper/ui_paper_handle_highlighter.h"

PF_REGISTER_TYPE(UIPaperHandle, "Project.UIPaperHandle", UIPaperHandleVisual)

namespace {
// How far along each paper edge a corner's outline reaches, in cells.
constexpr float kCornerOutlineLength = 3;
// Squared distance under which two outline points are one.
constexpr float kSamePoint = 1e-6f;
}  // namespace

void UIPaperHandle::DeclareFields(engine::Fields<UIPaperHandle>& f) {
  f.Add("fadeSpeed", &UIPaperHandle::fadeSpeed).Add("selectTransforms", &UIPaperHandle::selectTransforms);
}

void UIPaperHandle::Awake() {
  UIPaperHandleVisual::Awake();
  m_Highlighter = gameObject()->GetComponentInParent<UIPaperHandleHighlighter>();
  m_LevelSectionReference = gameObject()->GetComponentInParent<LevelSectionReference>();
  UIPaperHandleHighlighter* h = m_Highlighter.Get();
  if (!h) return;
  if (h->paperHandle()) {
    TakeHandle();
  } else {
    m_Subscriptions.Add(h->onSetup, [this] { TakeHandle(); });
  }
}

void UIPaperHandle::OnDestroy() { m_Subscriptions.Clear(); }

void UIPaperHandle::TakeHandle() {
  UIPaperHandleHighlighter* h = m_Highlighter.Get();
  PaperHandle* handle = h ? h->paperHandle() : nullptr;
  m_PaperSheet = handle ? handle->paperSheet() : nullptr;
  m_PaperHandleCorner = dynamic_cast<PaperHandleCorner*>(handle);
  m_PaperHandleEdge = dynamic_cast<PaperHandleEdge*>(handle);
  // The section is found now too: a template placed before its sheet was parented finds it late.
  if (!m_LevelSectionReference) m_LevelSectionReference = gameObject()->GetComponentInParent<LevelSectionReference>();
}

void UIPaperHandle::SetSelectedObjectsActive(bool active) {
  for (auto& o : selectTransforms)
    if (engine::GameObject* object = o.Get()) object->SetActive(active);
}

void UIPaperHandle::LateUpdate() {
  FrameState frame;
  if (!BeginFrame(frame)) return;
  const float s = frame.size;
  float opacity = 0;
  if (isHighlighted() || isGrabbed()) {
    PaperHandle* handle = m_PaperHandleCorner ? static_cast<PaperHandle*>(m_PaperHandleCorner.Get())
                                              : static_cast<PaperHandle*>(m_PaperHandleEdge.Get());
    const float m = std::min(s, handle ? handle->GetWorldDistance(frame.cursor) : s);
    opacity = isGrabbed() ? 1 : fadeSpeed * (1 - 0.5f * m / s);
  }
  if (isSelected())
    for (auto& o : selectTransforms)
      if (engine::GameObject* object = o.Get()) PlaceSelected(object->transform(), s * 0.16f * 0.9f);
  ApplyOpacity(opacity, s, frame.t);
  m_Opacity = opacity;
  if (opacity > 0) SetOutline();
}

void UIPaperHandle::SetOutline() {
  engine::LineRenderer* line = m_LineRenderer.Get();
  if (!line) return;
  std::array<engine::Vector2, 5> points;
  size_t count = 0;
  if (!m_PaperSheet) {
    count = 0;
  } else if (const PaperHandleEdge* edge = m_PaperHandleEdge.Get()) {
    bool isIntersection = false;
    const bool found = edge->GetEdgeFoldedPoints(points[0], points[1], isIntersection);
    count = 2;
    const PaperPoint* other = edge->nonActivePoint();
    if (found && isIntersection && other) points[count++] = engine::Vector2(other->startPosition());
  } else if (const PaperHandleCorner* corner = m_PaperHandleCorner.Get()) {
    corner->GetCornerFoldedPoints(points, kCornerOutlineLength);
    count = points.size();
  }
  // Sheet cells to the world through the section's own placement.
  const LevelSectionReference* section = m_LevelSectionReference.Get();
  const engine::Quaternion turn = section ? section->transform().localRotation : engine::Quaternion::identity();
  const engine::Vector3 move = section ? section->transform().localPosition : engine::Vector3();
  line->useWorldSpace = true;
  // A corner's outline repeats points (its unfolded point, a side cut to its end); the line draws
  // each once, since a repeat has no direction to turn the line's width by.
  line->positions.clear();
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && (points[i] - points[i - 1]).SqrMagnitude() < kSamePoint) continue;
    const engine::Vector3 p = turn * engine::Vector3(points[i].x, points[i].y, 0) + move;
    line->positions.push_back({p.x, p.y});
  }
}
