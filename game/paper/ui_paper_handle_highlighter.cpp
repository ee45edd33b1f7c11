/*
 * Joins one paper handle to its cursor target and its visuals. The public Setup stores the handle,
 * raises the events and then calls the virtual Setup, where the corner and edge classes keep the
 * handle as their own kind. Show records the shown, blocked and highlighted state, from which
 * OnShow and OnHide choose the group to fade in. Selection and highlight changes travel back to
 * the handle, and highlight changes also reach the linked highlighter.
 */
#include "game/paper/ui_paper_handle_highlighter.h"

#include <climits>

#include "engine/serialize/reflect.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/host/global_managers.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_ui.h"

PF_REGISTER_TYPE(UIPaperHandleHighlighter, "Project.UIPaperHandleHighlighter", UIHighlighter)
PF_REGISTER_TYPE(UIPaperHandleCornerHighlighter, "Project.UIPaperHandleCornerHighlighter", UIPaperHandleHighlighter)
PF_REGISTER_TYPE(UIPaperHandleEdgeHighlighter, "Project.UIPaperHandleEdgeHighlighter", UIPaperHandleHighlighter)

void UIPaperHandleHighlighter::DeclareFields(engine::Fields<UIPaperHandleHighlighter>& f) {
  // The registered names are separate from the member names: lineHandle and pointHandle are
  // registered as m_LineHandle and m_PointHandle. Renaming a member does not require changing its
  // string.
  f.Add("m_UnblockedFadeComponent", &UIPaperHandleHighlighter::m_UnblockedFadeComponent)
      .Add("m_BlockedFadeComponent", &UIPaperHandleHighlighter::m_BlockedFadeComponent)
      .Add("m_LineHandle", &UIPaperHandleHighlighter::lineHandle)
      .Add("m_PointHandle", &UIPaperHandleHighlighter::pointHandle)
      .Add("onSelected", &UIPaperHandleHighlighter::onSelected)
      .Add("onDeselected", &UIPaperHandleHighlighter::onDeselected)
      .Add("onGrabbed", &UIPaperHandleHighlighter::onGrabbed)
      .Add("onReleased", &UIPaperHandleHighlighter::onReleased)
      .Add("onFolded", &UIPaperHandleHighlighter::onFolded)
      .Add("onUnfolded", &UIPaperHandleHighlighter::onUnfolded)
      .Add("onGrabRefused", &UIPaperHandleHighlighter::onGrabRefused);
}

Multiple2DRenderFading* UIPaperHandleHighlighter::unblockedFadeComponent() const {
  return m_UnblockedFadeComponent.Get();
}
Multiple2DRenderFading* UIPaperHandleHighlighter::blockedFadeComponent() const { return m_BlockedFadeComponent.Get(); }

// Without a handle or a sheet it counts as not visible.
bool UIPaperHandleHighlighter::isVisible() const {
  PaperHandle* handle = m_PaperHandle.Get();
  PaperSheet* sheet = handle ? handle->paperSheet() : nullptr;
  return sheet && sheet->isVisibleByPlayerCamera();
}

const engine::Component* UIPaperHandleHighlighter::foldHandle() const { return m_PaperHandle.Get(); }

int UIPaperHandleHighlighter::priority() const {
  const int base = UIHighlighter::priority();
  // A highlighter that cannot be hovered keeps the lowest priority rather than wrapping round.
  if (base == INT_MIN) return base;
  PaperManager* paper = GlobalManagers::paperManager();
  // Without a paper manager the boost is 100, so a base of 5 becomes 105; an immovable handle then
  // drops back to 5.
  int p = base + (paper ? paper->handleHighlightPriority() : 100);
  PaperHandle* handle = m_PaperHandle.Get();
  if (handle && !handle->isMovable()) p -= 100;
  return p;
}

void UIPaperHandleHighlighter::SetSelectionRect(engine::Rect boundsRect, engine::Vector2 position) {
  UIHighlighter::SetSelectionRect(boundsRect, position);
  // Moved in the plane only: its handle takes its depth from it, so a depth set here would come
  // back to it through the handle at the next refresh.
  const float depth = transform().localPosition.z;
  // The zero depth is temporary. The local depth has to be read before this call, which overwrites
  // it, and is put back below.
  transform().SetPosition(engine::Vector3(position.x, position.y, 0));
  engine::Vector3 local = transform().localPosition;
  local.z = depth;
  transform().localPosition = local;
}

// The handle and fold state are stored before any event goes out, because listeners read them:
// UIPaperHandle takes paperHandle() when onSetup is raised. The fold event is raised even if the
// state is the same as before, so the visuals match the new handle. A null handle counts as
// unfolded.
void UIPaperHandleHighlighter::Setup(PaperSheetUI* sheetUI, PaperHandle* paperHandle) {
  m_PaperHandle = paperHandle;
  m_SheetUI = sheetUI;
  m_IsFolded = paperHandle && paperHandle->isFolded();
  if (m_IsFolded) {
    onFolded.Raise();
  } else {
    onUnfolded.Raise();
  }
  // Raised before the virtual Setup runs, so a listener cannot yet rely on paperHandleCorner() or
  // paperHandleEdge() for the new handle.
  onSetup.Raise();
  Setup(paperHandle);
  UpdateHandleType();
}

// Clears the blocked state and replays the fade directly, since Show would return early if the
// state it was given had not changed.
void UIPaperHandleHighlighter::Setup(PaperHandle*) {
  m_IsBlocked = false;
  if (m_IsShowing) {
    OnShow();
  } else {
    OnHide();
  }
}

// The guard means a handle may report its state repeatedly; listeners hear only the changes.
void UIPaperHandleHighlighter::SetFolded(bool folded) {
  if (folded == m_IsFolded) return;
  m_IsFolded = folded;
  if (folded) {
    onFolded.Raise();
  } else {
    onUnfolded.Raise();
  }
}

void UIPaperHandleHighlighter::Show(bool value, bool interactable, bool isHighlighted) {
  // Repeating the same state starts no new fades. All three values are compared, so a highlight
  // change alone still gets through, which a blocked handle needs to show its visuals.
  if (m_IsShowing == value && m_IsBlocked == !interactable && m_IsHighlighted == isHighlighted) return;
  m_IsShowing = value;
  m_IsBlocked = !interactable;
  m_IsHighlighted = isHighlighted;
  if (value) {
    OnShow();
  } else {
    OnHide();
  }
}

void UIPaperHandleHighlighter::Fade(bool unblocked, bool blocked) {
  if (Multiple2DRenderFading* fade = m_UnblockedFadeComponent.Get()) unblocked ? fade->FadeIn() : fade->FadeOut();
  if (Multiple2DRenderFading* fade = m_BlockedFadeComponent.Get()) blocked ? fade->FadeIn() : fade->FadeOut();
}

void UIPaperHandleHighlighter::OnShow() {
  if (!m_IsBlocked) {
    Fade(true, false);
  } else {
    // A blocked handle that is not highlighted fades both groups out, so isShowing() can be true
    // with neither group faded in.
    Fade(false, m_IsHighlighted);
  }
}

void UIPaperHandleHighlighter::OnHide() { Fade(false, false); }

// The two settings are applied independently, so both objects or neither may be active. They are
// read once per call: a later change in the manager takes effect only when this runs again.
// Without a manager the objects keep their current state.
void UIPaperHandleHighlighter::UpdateHandleType() {
  PaperManager* paper = GlobalManagers::paperManager();
  if (!paper) return;
  if (engine::GameObject* line = lineHandle.Get()) line->SetActive(paper->useLineHandle());
  if (engine::GameObject* point = pointHandle.Get()) point->SetActive(paper->usePointHandle());
}

void UIPaperHandleHighlighter::SetScale(float scale) { transform().localScale = engine::Vector3(scale, scale, 1); }

// Listeners of onSelected run before the handle hears of the selection.
void UIPaperHandleHighlighter::OnSelect() {
  onSelected.Raise();
  if (PaperHandle* handle = m_PaperHandle.Get()) handle->OnHighlighterSelected();
}

void UIPaperHandleHighlighter::OnDeselect() { onDeselected.Raise(); }

void UIPaperHandleHighlighter::OnHighlight() {
  if (UIPaperHandleHighlighter* linked = m_LinkedHighlight.Get()) linked->SoftHighlight();
  UIHighlighter::OnHighlight();
  if (PaperHandle* handle = m_PaperHandle.Get()) {
    handle->OnHighlighterHighlighted();
    handle->SetHighlightDirty();
  }
}

// Releases the linked highlighter as well, so the echo begun in OnHighlight does not outlast this
// highlight.
void UIPaperHandleHighlighter::OnDehighlight() {
  if (UIPaperHandleHighlighter* linked = m_LinkedHighlight.Get()) linked->Dehighlight();
  UIHighlighter::OnDehighlight();
  if (PaperHandle* handle = m_PaperHandle.Get()) handle->SetHighlightDirty();
}

// The cast gives null for a null handle or one of another kind. SetFolded raises nothing when the
// public Setup has just stored the same state; it matters if the fold state differs by now.
void UIPaperHandleCornerHighlighter::Setup(PaperHandle* paperHandle) {
  UIPaperHandleHighlighter::Setup(paperHandle);
  m_PaperHandleCorner = dynamic_cast<PaperHandleCorner*>(paperHandle);
  if (paperHandle) SetFolded(paperHandle->isFolded());
}

// The base call runs the fades before the edge is stored, so an OnShow or OnHide override reached
// from here would still see the previous paperHandleEdge().
void UIPaperHandleEdgeHighlighter::Setup(PaperHandle* paperHandle) {
  UIPaperHandleHighlighter::Setup(paperHandle);
  m_PaperHandleEdge = dynamic_cast<PaperHandleEdge*>(paperHandle);
  if (paperHandle) SetFolded(paperHandle->isFolded());
}
