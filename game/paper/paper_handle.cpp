/*
 * Carries one fold handle from the press of the pointer to a committed fold. Drag events and
 * LateUpdate turn the pointer into a constrained target, m_GrabPointer, and the highlighter
 * refresh eases the drawn offset towards it. Release commits a whole-cell offset to gameplay at
 * once, while a routine moves the drawing the rest of the way. The easing and that routine both
 * write m_HandleOffset, so a grab stops the routine before the hold begins. A hold passed on from
 * a linked sheet has its own flag and subscriptions and leaves the player's fold lock and cursor
 * alone.
 */
#include "game/paper/paper_handle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "engine/ui/pointer_event_data.h"
#include "game/core/math_utils.h"
#include "game/core/routine_starter.h"
#include "game/core/scene_object_utils.h"
#include "game/paper/linked_paper_sections.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/paper/ui_paper_handle_highlighter.h"

using engine::Vector2;
using engine::Vector2Int;

PF_REGISTER_TYPE(PaperHandle, "Project.PaperHandle", engine::Component)

namespace {
// 99 % of the way to the grab pointer in 0.15 s: ln(100) / 0.15.
constexpr float kVisualEaseRate = 30.70114f;
constexpr float kDegrees = engine::Mathf::kRad2Deg;
constexpr float kRadians = engine::Mathf::kDeg2Rad;
}  // namespace

// ---- Settings and spaces ------------------------------------------------------------------------

float PaperHandle::minFoldMagnitude() const {
  // The fallback values here and below let a handle work where no paper manager exists.
  PaperManager* paper = GlobalManagers::paperManager();
  return paper ? paper->handleMinFoldMagnitude() : 1.5f;
}

float PaperHandle::handleSize() const {
  PaperManager* paper = GlobalManagers::paperManager();
  return paper ? paper->GetPaperHandleSize() : 0.5f;
}

PaperSheet* PaperHandle::paperSheet() const {
  PaperSheetUI* ui = m_PaperUI.Get();
  return ui ? ui->paperSheet() : nullptr;
}

Vector2 PaperHandle::WorldToSheet(Vector2 world) const {
  PaperSheet* sheet = paperSheet();
  // Without a sheet the point passes through unchanged, so world and sheet coordinates count as
  // the same.
  if (!sheet) return world;
  const engine::Vector3 local = sheet->transform().InverseTransformPoint(engine::Vector3(world.x, world.y, 0));
  return {local.x, local.y};
}

Vector2 PaperHandle::SheetToWorld(Vector2 local) const {
  PaperSheet* sheet = paperSheet();
  if (!sheet) return local;
  const engine::Vector3 world = sheet->transform().TransformPoint(engine::Vector3(local.x, local.y, 0));
  return {world.x, world.y};
}

Vector2 PaperHandle::EventToSheet(const engine::PointerEventData& eventData) const {
  // The camera that took the press comes first, so a whole drag is measured through one camera.
  // With no camera at all the event position is taken as a world position already.
  engine::Camera* camera = eventData.pressEventCamera.Get();
  if (!camera) camera = PaperLinks::PlayerCamera();
  if (!camera) return WorldToSheet(eventData.position);
  return WorldToSheet(engine::CameraScreenToWorld(*camera, eventData.position));
}

// ---- State --------------------------------------------------------------------------------------

bool PaperHandle::isFolded() const {
  // The offset must have a positive part along the fold angle. At angle 0, (2, 1) gives 2 and can
  // count as folded, while (-1, 3) gives -1 and a zero offset gives 0, so neither does.
  const float a = foldAngle();
  return Vector2::Dot(m_HandleOffset, Vector2(std::cos(a), std::sin(a))) > 0 && isPointVisualFolded();
}

bool PaperHandle::isGrabBlocked() const {
  PaperSheetUI* ui = m_PaperUI.Get();
  return userBlocked || (ui && ui->isBlocked()) || isPointVisualBlocked() || isLocked();
}

bool PaperHandle::isInteractuable() const { return !m_BlockedByOtherFold && PaperLinks::CanFoldInteract(); }

bool PaperHandle::isMovable() const { return !isBlocked() && !m_BlockedByOtherFold && PaperLinks::CanFoldInteract(); }

bool PaperHandle::isVisible() const {
  PaperSheet* sheet = paperSheet();
  PaperSheetUI* ui = m_PaperUI.Get();
  // Holding stands in for the camera test alone: a held handle stays visible when its sheet leaves
  // the view, but the blocks below still hide it.
  const bool seen = (sheet && sheet->isVisibleByPlayerCamera()) || m_IsHolding;
  return seen && ui && !ui->isBlocked() && !isTutorialLocked() && !isPointGameplayBlocked() &&
         !ui->IsHandleBlocked(*this);
}

// ---- Locks --------------------------------------------------------------------------------------

void PaperHandle::Lock(PaperLocksFlags locks) {
  // Lock reasons are flags, not counts: setting the same one twice is undone by a single Unlock.
  m_LockFlags = m_LockFlags | locks;
  SetColliderDirty();
}

void PaperHandle::Unlock(PaperLocksFlags locks) {
  m_LockFlags = m_LockFlags & ~locks;
  SetColliderDirty();
}

void PaperHandle::LockByActor(GameActor* actor) {
  // Unlike the flags, entries add up: an actor that locks twice is listed twice and has to unlock
  // twice.
  m_ActorsBlockingFold.push_back(actor);
  m_ActorBlockingFoldCount = int(m_ActorsBlockingFold.size());
  SetColliderDirty();
}

void PaperHandle::UnlockByActor(GameActor* actor) {
  // Takes out one entry at most; an actor that isn't listed changes nothing in the list.
  auto it = std::find(m_ActorsBlockingFold.begin(), m_ActorsBlockingFold.end(), actor);
  if (it != m_ActorsBlockingFold.end()) m_ActorsBlockingFold.erase(it);
  m_ActorBlockingFoldCount = int(m_ActorsBlockingFold.size());
  SetColliderDirty();
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void PaperHandle::Awake() { ValidateComponents(); }

void PaperHandle::OnEnable() {
  m_DefaultFoldDistance = GetDefaultHandleDistance();
  SetColliderDirty();
}

void PaperHandle::OnDisable() {
  StopRoutine(m_AdjustRoutine);
  m_AdjustRoutine = {};
  // A stopped routine doesn't reach the line that clears this flag, so it is cleared here.
  m_IsAdjustingAnimation = false;
  // A handle that goes while held (its level unloads mid-drag) lets go of what the grab took:
  // the player's fold lock and the cursor. Nothing is committed: its sheet goes with it.
  if (m_IsHolding && GlobalManagers::isPlaying()) {
    m_IsHolding = false;
    PaperLinks::SetDraggingFoldLock(false);
    PaperLinks::RemoveCursorConstrain(this);
    m_HoldSubscriptions.Clear();
  }
  // The linked hold is dropped directly rather than through LinkedEndDrag, so the highlighter
  // hears no release and the points' holding state is not worked out again.
  if (m_IsLinkedHolding && GlobalManagers::isPlaying()) {
    m_IsLinkedHolding = false;
    m_LinkedHoldSubscriptions.Clear();
  }
  m_DeselectSubscriptions.Clear();
}

// ---- Selection (from the highlighter) -------------------------------------------------------------

void PaperHandle::OnHighlighterSelected() {
  // Clearing first keeps a single subscription when the handle is selected again before the cursor
  // goes up.
  m_DeselectSubscriptions.Clear();
  if (engine::Event<>* cursorUp = PaperLinks::CursorUpEvent())
    m_DeselectSubscriptions.Add(*cursorUp, [this] { OnHighlighterDeselect(); });
}

void PaperHandle::OnHighlighterDeselect() {
  // Deselects only while this highlighter is still the selected one, so a selection that has since
  // moved to another handle is left alone.
  UIPaperHandleHighlighter* h = m_UIHighlighter.Get();
  UIHighlighterHost* host = UIHighlighterHost::Bound();
  // Without a cursor host the highlighter's own selection is the only one there is.
  if (h && (host ? host->selectedHighlighter() == h : h->selected())) h->Deselect();
  m_DeselectSubscriptions.Clear();
}

// Looks for a highlighter in order of preference: the one already referenced, one among the
// children, a copy of the paper manager's template, and last a bare object. Each step runs only if
// those before it found nothing, so repeated calls keep the same highlighter.
template <class H>
void PaperHandle::MakeSureHighlighterExists() {
  if (!m_UIHighlighter) {
    if (H* existing = gameObject()->GetComponentInChildren<H>()) m_UIHighlighter = existing;
  }
  const std::string name = gameObject()->Name() + "_UIHighlighter";
  PaperManager* paper = GlobalManagers::paperManager();
  if (!m_UIHighlighter && paper) {
    if (engine::GameObject* object =
            paper->InstantiateHandleHighlighter(handleType() == PaperHandleType::Corner, transform())) {
      object->SetName(name);
      object->layer = gameObject()->layer;
      SceneObjectUtils::SetHideFlagsRecursive(*object, hideFlags);
      m_UIHighlighter = object->GetComponent<H>();
      if (!m_UIHighlighter) {
        engine::Log::Warning("The highlighter template of '{0}' has no {1}: the handle shows no visuals",
                             gameObject()->Name(), engine::TypeOf<H>().shortName);
        // The rejected copy already bears the name that the fallback below asks for, so it is
        // removed before that runs.
        engine::DestroyImmediate(object);
      }
    }
  }
  if (!m_UIHighlighter) {
    // Without a template the handle still needs its hover target: a bare highlighter, no visuals.
    engine::Ref<engine::GameObject> child;
    engine::GameObject* object =
        SceneObjectUtils::MakeSureObjectWithNameExists(transform(), child, name, engine::HideFlags::DontSave);
    if (!object) return;
    object->layer = gameObject()->layer;
    m_UIHighlighter = SceneObjectUtils::MakeSureComponentExists<H>(*object, engine::HideFlags::DontSave);
  }
  // Runs for a highlighter that was found as well as for a new one, since either may not know this
  // handle yet. Without a sheet UI it is left for a later call.
  if (m_UIHighlighter && m_PaperUI) m_UIHighlighter->Setup(m_PaperUI.Get(), this);
}

// The template's body is in this source file, so other sources can link only to the types
// instantiated here. A further highlighter type needs its own line.
template void PaperHandle::MakeSureHighlighterExists<UIPaperHandleCornerHighlighter>();
template void PaperHandle::MakeSureHighlighterExists<UIPaperHandleEdgeHighlighter>();

void PaperHandle::Setup(PaperSheetUI* ui, int paperPointIndex) {
  // The UI and the index are stored before ValidateComponents, which finds the sheet through the
  // one and the point through the other.
  m_PaperUI = ui;
  m_PaperPointIndex = paperPointIndex;
  ValidateComponents();
  RetrieveHandleDataByVisual();
  m_DefaultFoldDistance = GetDefaultHandleDistance();
  SetColliderDirty();
}

void PaperHandle::ValidateComponents() {
  if (!m_PaperUI) m_PaperUI = gameObject()->GetComponentInParent<PaperSheetUI>();
  m_Collider2D = gameObject()->GetComponent<engine::Collider2D>();
  // Reset before the lookup, so a handle set up anew doesn't keep the point of its former sheet
  // when the lookup fails.
  m_PaperPoint = nullptr;
  PaperSheet* sheet = paperSheet();
  // Having no sheet is accepted silently; a sheet that yields no point for this index, or has no
  // points at all, is reported as an error.
  if (!sheet) return;
  if (sheet->pointsCount() > 0) m_PaperPoint = sheet->GetPointAt(m_PaperPointIndex);
  if (!m_PaperPoint) engine::Log::Error("Wrong execution error, paper point does not exists");
}

void PaperHandle::LateUpdate() {
  // Sets the target again every frame from the present cursor position, so the fold keeps up when
  // the camera or the sheet moves under a still cursor and no drag event arrives.
  if (!m_IsHolding || !isMovable()) return;
  engine::Camera* camera = PaperLinks::PlayerCamera();
  if (!camera) return;
  UpdateGrabPointer(WorldToSheet(engine::CameraScreenToWorld(*camera, PaperLinks::CursorScreenPosition())), false);
}

// ---- Pointer events -----------------------------------------------------------------------------

void PaperHandle::OnPointerDown(engine::PointerEventData& eventData) {
  // A handle that can't move leaves the event unused and raises no grab.
  if (!isMovable()) return;
  PaperLinks::MarkUseDrag();
  eventData.Use();
  onStartGrab.Raise();
}

void PaperHandle::OnPointerUp(engine::PointerEventData& eventData) {
  if (isMovable()) eventData.Use();
}

void PaperHandle::OnBeginDrag(engine::PointerEventData& eventData) {
  // The distance sets the length of the wedge triangle in GetHandleConstraints, so it is read
  // afresh for each drag.
  m_DefaultFoldDistance = GetDefaultHandleDistance();
  // The input's selected handle, whose highlighter is the current one and takes the selection.
  UIPaperHandleHighlighter* h = m_UIHighlighter.Get();
  // Select stands last because it changes state: it is tried only once the handle is known to be
  // the input's choice and its highlighter the current one.
  const bool accepted = PaperLinks::SelectedPaperHandle() == this && h && IsHighlighterCurrent(*h) && h->Select();
  eventData.Use();
  if (accepted && isMovable()) {
    engine::Camera* camera = eventData.pressEventCamera.Get();
    if (!camera) camera = PaperLinks::PlayerCamera();
    // The handle is taken where the pointer went down, and follows it from there at once: the way
    // the pointer went before the drag began (the drag threshold, or the whole of a quick first
    // move) moves the fold too, so the fold ends where the pointer is let go at any speed.
    const Vector2 press =
        camera ? engine::CameraScreenToWorld(*camera, eventData.pressPosition) : eventData.pressPosition;
    Grab(press);
    // Grab raises onGrab and notifies the paper manager, and whatever answers them may block this
    // handle, so the test made just before is made again.
    if (!isMovable()) {
      eventData.Reset();
      engine::Log::Info("Drag cancelled\n{0}:{1}\n{2}:{3}\n{4}:{5}", "isMovable", isMovable(), "IsHighlighted", true,
                        "selectedPaperHandle", PaperLinks::SelectedPaperHandle() == this);
      CancelDrag(&eventData);
    } else {
      UpdateGrabPointer(EventToSheet(eventData), false);
    }
  } else if (accepted) {
    // Refused: it shows highlighted, does not move until the drag ends, and says so.
    m_TryingToGrab = true;
    engine::Log::Info("The handle of point {0} of '{1}' can't be moved: the grab is refused", paperPointIndex(),
                      PaperManager::SheetName(paperSheet()));
    h->onGrabRefused.Raise();
  } else {
    // With pointerDrag cleared, the event system sends this handle no further events of the drag,
    // so no OnEndDrag has to be expected.
    if (engine::EventSystem* system = engine::EventSystem::current()) system->SetSelectedGameObject(nullptr);
    eventData.pointerDrag = nullptr;
  }
}

void PaperHandle::OnDrag(engine::PointerEventData& eventData) {
  // A refused grab still receives its drag events up to the end, where the flag is cleared; until
  // then they must not move anything.
  if (m_TryingToGrab) return;
  if (!isInteractuable() || !isMovable()) {
    // Losing the right to move in mid-drag goes through Release, so the fold is committed there
    // rather than put back to where the drag began.
    CancelDrag(&eventData);
    eventData.Use();
    return;
  }
  UpdateGrabPointer(EventToSheet(eventData), false);
  eventData.Use();
  NotifyHandleDragging(eventData.delta.Magnitude());
}

void PaperHandle::OnEndDrag(engine::PointerEventData& eventData) {
  if (m_TryingToGrab) {
    // No hold was taken for a refused grab, so there is nothing to release or commit.
    m_TryingToGrab = false;
    return;
  }
  // The committed offset is the constrained pointer, not the eased one.
  if (isMovable()) UpdateGrabPointer(EventToSheet(eventData), true);
  if (UIPaperHandleHighlighter* h = m_UIHighlighter.Get()) h->onReleased.Raise();
  // The hold may already be over, since an interact press or a cancel also ends it; releasing
  // again would commit a second time.
  if (m_IsHolding) Release();
  eventData.Use();
}

void PaperHandle::CancelDrag(engine::PointerEventData* eventData) {
  // Released here because clearing pointerDrag below means that OnEndDrag won't do it. The event
  // may be null, when there is no pointer drag to break off.
  if (m_IsHolding) Release();
  if (UIPaperHandleHighlighter* h = m_UIHighlighter.Get()) h->Deselect();
  if (engine::EventSystem* system = engine::EventSystem::current()) system->SetSelectedGameObject(nullptr);
  if (eventData) eventData->pointerDrag = nullptr;
}

bool PaperHandle::IsHighlighterCurrent(const UIPaperHandleHighlighter& h) const {
  UIHighlighterHost* host = UIHighlighterHost::Bound();
  // With a cursor host bound, its choice decides; without one, the highlighter's own highlighted
  // state does.
  return host ? host->currentHighlighter() == &h : h.highlighted();
}

void PaperHandle::ValidateHoldingState() {
  // Runs on an interact press during either kind of hold. Both are tested, as a handle can be held
  // by the player and through a link.
  if (m_IsHolding) Release();
  if (m_IsLinkedHolding) LinkedEndDrag();
}

// ---- Linked holding -----------------------------------------------------------------------------

bool PaperHandle::IsLinkedBlocked() const {
  PaperSheet* sheet = paperSheet();
  PaperSheetController* controller = sheet ? sheet->controller() : nullptr;
  LinkedPaperSections* links = controller ? controller->linkedPaperSections() : nullptr;
  // A gap anywhere on the way from sheet to links means that no link can lock this handle.
  return links && links->IsHandleLockedByLink(*this);
}

void PaperHandle::LinkedBeginDrag() {
  // A repeated call changes no state and adds no subscription, but still gives the highlighter its
  // grab signal. m_IsHolding is not touched, so a linked hold alone makes neither LateUpdate nor
  // the easing move this handle.
  if (!m_IsLinkedHolding) {
    m_IsLinkedHolding = true;
    UpdateHoldingStateOfPaperPoints();
    onGrab.Raise();
    if (engine::Event<>* interactDown = PaperLinks::InteractDownEvent())
      m_LinkedHoldSubscriptions.Add(*interactDown, [this] { ValidateHoldingState(); });
  }
  if (UIPaperHandleHighlighter* h = m_UIHighlighter.Get()) h->onGrabbed.Raise();
}

void PaperHandle::LinkedEndDrag() {
  if (m_IsLinkedHolding) {
    m_IsLinkedHolding = false;
    UpdateHoldingStateOfPaperPoints();
    m_LinkedHoldSubscriptions.Clear();
  }
  if (UIPaperHandleHighlighter* h = m_UIHighlighter.Get()) h->onReleased.Raise();
}

// Only raises the event, with the offset rounded to whole cells; the change notifications that
// SetGameplayHandleOffset sends are not sent from here.
void PaperHandle::LinkedFold() { onFold.Raise(MathUtils::RoundToInt(m_HandleOffset)); }

void PaperHandle::LinkedUnfold() { onUnfold.Raise(); }

// ---- Grab, drag, release ------------------------------------------------------------------------

void PaperHandle::Grab(Vector2 worldPosition) {
  const Vector2 local = WorldToSheet(worldPosition);
  // One writer of the drawn offset at a time: the grab takes over from a running adjustment.
  if (m_AdjustRoutine.IsValid()) {
    StopRoutine(m_AdjustRoutine);
    m_AdjustRoutine = {};
    m_IsAdjustingAnimation = false;
  }
  // Set before the points are updated and the notification goes out, so that both find the handle
  // held.
  m_IsHolding = true;
  UpdateHoldingStateOfPaperPoints();
  NotifyHandleBeginDrag();
  PaperLinks::SetDraggingFoldLock(true);
  // Keeps the gap between pointer and handle, so the fold doesn't jump when taken off-centre. With
  // start (10, 0), offset (-2, 0) and a press at (8.5, 0), the gap is (-0.5, 0), and the pointer
  // at 8.5 still means 8. With a joystick the gap is zero and the handle goes to the cursor
  // itself.
  m_GrabOffset = PaperLinks::IsUsingJoystickAsCursor() ? Vector2() : m_HandleStartPos + m_HandleOffset - local;
  // Until the pointer moves, the drawn offset stays where it is.
  m_GrabPointer = m_HandleOffset;
  onGrab.Raise();
  PaperLinks::AddCursorConstrain(this);
  // A grab on top of an earlier one must not leave the handlers subscribed twice.
  m_HoldSubscriptions.Clear();
  if (engine::Event<>* interactDown = PaperLinks::InteractDownEvent())
    m_HoldSubscriptions.Add(*interactDown, [this] { ValidateHoldingState(); });
  // The map rebuilt under the held handle (a move under it) corrects the drag to the new constraints.
  if (engine::Event<>* mapChanged = PaperLinks::LateMapChangedEvent())
    m_HoldSubscriptions.Add(*mapChanged, [this] { CorrectHandleDragByMapChange(); });
  NotifyChangePaperPoint();
  if (UIPaperHandleHighlighter* h = m_UIHighlighter.Get()) h->onGrabbed.Raise();
  UpdateHoldingStateOfPaperPoints();
}

void PaperHandle::Release() {
  PaperLinks::SetDraggingFoldLock(false);
  // Cleared before the commit: the highlighter refresh then stops easing towards the pointer and
  // doesn't work against the adjustment routine started below.
  m_IsHolding = false;
  UpdateHoldingStateOfPaperPoints();
  NotifyHandleEndDrag();
  AdjustAndIssueHandleChange();
  // Cleared after the commit, so the gap belongs to one grab only.
  m_GrabOffset = Vector2();
  PaperLinks::RemoveCursorConstrain(this);
  m_HoldSubscriptions.Clear();
}

void PaperHandle::UpdateGrabPointer(Vector2 pointer, bool forceHandleOffset) {
  // The pointer passes three steps: its direction is smoothed, then held within the wedge, then
  // its distance is limited. The order matters because the greatest distance is measured for a
  // given direction, which must be settled first. The angle step therefore asks for constraints
  // without the costly distance.
  const Vector2 p = SmoothRotationSensivity(pointer + m_GrabOffset);
  const Vector2 q = GetHandleConstraints(p - m_HandleStartPos, false).ConstrainAngle(p);
  const Vector2 r = GetHandleConstraints(q - m_HandleStartPos, true).Constrain(q);
  m_GrabPointer = r - m_HandleStartPos;
  // Stores the target without drawing it. A release that follows then works from where the pointer
  // is, not from where the easing has got to.
  if (forceHandleOffset) m_HandleOffset = m_GrabPointer;
  // The easing runs only in a highlighter refresh, so without this mark the drawn fold wouldn't
  // follow the new target.
  m_HighlightDirty = true;
}

void PaperHandle::UpdateGrabPointer(bool forceHandleOffset) {
  // Takes off the gap that the other overload adds again, so the present target itself goes
  // through the constraints once more.
  UpdateGrabPointer(m_GrabPointer + m_HandleStartPos - m_GrabOffset, forceHandleOffset);
}

Vector2 PaperHandle::SmoothRotationSensivity(Vector2 position) const {
  // The distance is the pointer's part along the fold angle; the direction comes from how far it
  // lies to the side. With fold angle 0, limits of -30 and 30 degrees and a pointer 4 along and 3
  // across, the sine is 0.6, t is 0.5 + 0.6 / 1.5 = 0.9, and the result lies 4 away at 24 degrees.
  // A sine of 0.75 either way already reaches a limit.
  const Vector2 d = position - m_HandleStartPos;
  const Vector2 u(std::cos(foldAngle()), std::sin(foldAngle()));
  const float along = Vector2::Dot(d, u);
  const float m = std::fabs(along);
  // The sign is kept apart so that a pointer pulled behind the start position gives a point behind
  // it too.
  const float s = along >= 0 ? 1.0f : -1.0f;
  float t;
  if (PaperLinks::IsUsingJoystickAsCursor()) {
    // The stick's sideways part steers the angle: at rest it gives the middle of the range, pushed
    // fully across the fold direction one of the limits.
    t = 0.5f + 0.5f * MathUtils::Cross(u, PaperLinks::CursorInputAxis());
  } else {
    const float len = d.Magnitude();
    // A pointer exactly on the start position has no direction; the middle of the range avoids
    // dividing by zero.
    t = len > 0 ? 0.5f + MathUtils::Cross(u, d / len) / 1.5f : 0.5f;
  }
  const float minDeg = foldMinAngle() * kDegrees;
  // DeltaAngle takes the shorter way round, so limits on either side of 180 degrees work: from 170
  // to -170 is 20, and t = 0.5 gives 180. The range has to stay below 180 degrees for the same
  // reason.
  const float angle =
      (minDeg + engine::Mathf::DeltaAngle(minDeg, foldMaxAngle() * kDegrees) * engine::Mathf::Clamp01(t)) * kRadians;
  return m_HandleStartPos + Vector2(std::cos(angle), std::sin(angle)) * (m * s);
}

Vector2 PaperHandle::ConstrainCursorWorldPosition(Vector2 worldPosition) {
  const float a = foldAngle();
  // The reach is measured straight along the fold angle, not towards the cursor, so the limit
  // doesn't depend on where the cursor is.
  const HandleConstraints c = GetHandleConstraints(Vector2(std::cos(a), std::sin(a)), true);
  return SheetToWorld(c.Constrain(WorldToSheet(worldPosition)));
}

void PaperHandle::CorrectHandleDragByMapChange() {
  const Vector2 old = m_GrabPointer;
  UpdateGrabPointer(old + m_HandleStartPos - m_GrabOffset, false);
  // Reports how far the new constraints moved the target: from (3, 0) back to (1, 0) counts as a
  // drag of 2, though the pointer stood still.
  NotifyHandleDragging((m_GrabPointer - old).Magnitude());
}

// ---- Offsets ------------------------------------------------------------------------------------

void PaperHandle::SetVisualHandleOffset(Vector2 offset) {
  // Read before the offset is overwritten, since isFolded works from m_HandleOffset.
  const bool wasFolded = isFolded();
  m_HandleOffset = offset;
  m_DrawnOffset = offset;
  onVisualOffsetChange.Raise(offset);
  // The colliders are updated once the listeners have heard the new offset, and the handle's data
  // is read back after both, so the second isFolded judges the state that resulted.
  if (PaperSheet* sheet = paperSheet()) sheet->UpdateVisualColliders(true);
  RetrieveHandleDataByVisual();
  const bool nowFolded = isFolded();
  if (wasFolded != nowFolded) {
    if (UIPaperHandleHighlighter* h = m_UIHighlighter.Get()) h->SetFolded(nowFolded);
  }
  NotifyVisualChangePaperPoint();
}

void PaperHandle::SetGameplayHandleOffset(Vector2Int offset) {
  // Stored first because isFolded below judges this value. A zero offset has no part along the
  // fold angle, so it always takes the unfold branch.
  m_HandleOffset = Vector2(offset);
  if (isFolded()) {
    // The point's change is notified between the handle's own event and the fold notification, so
    // whoever hears of the fold comes after the change has been passed on. The unfold branch keeps
    // the same order.
    onFold.Raise(offset);
    NotifyChangePaperPoint();
    NotifyHandleFold();
  } else {
    onUnfold.Raise();
    NotifyChangePaperPoint();
    NotifyHandleUnfold();
  }
  // Reads the visual data again: the whole-cell offset was needed in m_HandleOffset for the test
  // and the notifications above.
  RetrieveHandleDataByVisual();
}

void PaperHandle::AdjustAndIssueHandleChange() {
  // Gameplay gets the rounded offset at once and doesn't wait for the animation, which goes to the
  // unrounded target.
  const Vector2 target = GetAdjustedOffset();
  const Vector2Int committed = MathUtils::RoundToInt(target);
  SetGameplayHandleOffset(committed);
  const std::string sheet = PaperManager::SheetName(paperSheet());
  if (committed != Vector2Int())
    engine::Log::Info("Paper '{0}' folded at point {1} by ({2}, {3})", sheet, paperPointIndex(), committed.x,
                      committed.y);
  else
    engine::Log::Info("Paper '{0}' unfolded at point {1}", sheet, paperPointIndex());
  // An adjustment still running would write the drawn offset in turn with the new one.
  StopRoutine(m_AdjustRoutine);
  m_AdjustRoutine = StartRoutine(AdjustAnimation(target), this);
}

engine::Routine PaperHandle::AdjustAnimation(Vector2 targetOffset) {
  const Vector2 start = m_HandleOffset;
  float progress = 0;
  m_IsAdjustingAnimation = true;
  PaperManager* paper = GlobalManagers::paperManager();
  while (true) {
    const float scale = paper ? paper->handleAnimationTimeScale() : 0.5f;
    // Progress is scaled time, not a fraction of the way: at the fallback scale of 0.5, one second
    // adds 0.5. The animation curve turns it into the fraction.
    progress += engine::Time::deltaTime() * scale;
    // Clamping cuts any overshoot of the curve. Without a paper manager the fraction is 1, and the
    // target is reached in the first step.
    const float k = engine::Mathf::Clamp01(paper ? paper->EvaluateHandleAnimation(progress) : 1.0f);
    SetVisualHandleOffset(start + (targetOffset - start) * k);
    // Within a hundredth of a unit the offset snaps to the exact target. This is the loop's only
    // way out, so the animation curve has to come up to about 1.
    if ((m_HandleOffset - targetOffset).SqrMagnitude() < 0.0001f) {
      SetVisualHandleOffset(targetOffset);
      m_IsAdjustingAnimation = false;
      m_AdjustRoutine = {};
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

// ---- Refresh ------------------------------------------------------------------------------------

void PaperHandle::SetColliderDirty() {
  if (!IsAlive(this)) return;
  m_ColliderDirty = true;
  m_HighlightDirty = true;
}

void PaperHandle::UpdateHandle() {
  // Position and collider come before the highlighter, which takes its selection rectangle and
  // offset from them.
  if (m_ColliderDirty) {
    UpdatePosition();
    UpdateCollider();
  }
  if (m_HighlightDirty) UpdateUIHighlighter();
}

void PaperHandle::UpdateByVisual() {
  RetrieveHandleDataByVisual();
  // A blocked point shows no offset, whatever the data just read holds.
  if (isPointVisualBlocked()) m_HandleOffset = Vector2();
  SetColliderDirty();
}

void PaperHandle::UpdateByGameplay() {
  RetrieveHandleDataByGameplay();
  if (isPointGameplayBlocked()) m_HandleOffset = Vector2();
  SetColliderDirty();
}

void PaperHandle::UpdateUIHighlighter() {
  // Cleared at the start, so a mark set by something called below survives for the next refresh.
  // During a movable hold LateUpdate sets it every frame, which keeps the easing going.
  m_HighlightDirty = false;
  if (UIPaperHandleHighlighter* h = m_UIHighlighter.Get()) {
    h->Show(isVisible() && !PaperLinks::IsPaused(), isInteractuable() && !isActorLocked(),
            m_TryingToGrab || h->highlighted());
    const engine::Vector3 at = transform().position();
    engine::Rect bounds;
    engine::Vector2 offset;
    if (engine::Collider2D* c = m_Collider2D.Get()) {
      bounds = c->bounds();
      // The collider's offset is given in the handle's own axes, so it is turned with the handle
      // before the highlighter gets it. Without a collider, the rectangle and offset stay at their
      // defaults.
      const engine::Vector3 turned = transform().rotation() * engine::Vector3(c->offset.x, c->offset.y, 0);
      offset = Vector2(turned.x, turned.y);
      h->SetSelectionCollider(c);
    }
    h->SetSelectionRect(bounds, Vector2(at.x, at.y));
    h->SetOffset(offset);
  }
  if (!m_IsHolding) return;
  // The exponential makes the easing independent of frame rate. A frame of 1/60 s covers about 40
  // % of the way and leaves 60 %; two of them leave 36 %, the same as one frame of 1/30 s.
  const float k = engine::Mathf::Clamp01(1.0f - std::exp(-kVisualEaseRate * engine::Time::deltaTime()));
  const Vector2 eased = m_HandleOffset + (m_GrabPointer - m_HandleOffset) * k;
  // Held still, the ease settles on the offset last drawn: nothing to solve again. (An offset set
  // straight, as a forced grab pointer does, is not drawn yet.)
  if (m_DrawnOffset && eased == *m_DrawnOffset && m_HandleOffset == *m_DrawnOffset) return;
  SetVisualHandleOffset(eased);
}

void PaperHandle::UpdateCollider() {
  m_ColliderDirty = false;
  // The handle stands at its highlighter's depth, so the two draw and are hit as one.
  if (const UIPaperHandleHighlighter* h = m_UIHighlighter.Get()) {
    engine::Vector3 p = transform().localPosition;
    p.z = h->transform().localPosition.z;
    transform().localPosition = p;
  }
}

// ---- Notifications ------------------------------------------------------------------------------

void PaperHandle::NotifyHandleBeginDrag() {
  if (PaperManager* paper = GlobalManagers::paperManager()) paper->NotifyHandleBeginDrag(paperSheet(), this);
}
void PaperHandle::NotifyHandleDragging(float delta) {
  if (PaperManager* paper = GlobalManagers::paperManager()) paper->NotifyHandleDragging(paperSheet(), delta, this);
}
void PaperHandle::NotifyHandleEndDrag() {
  if (PaperManager* paper = GlobalManagers::paperManager()) paper->NotifyHandleEndDrag(paperSheet(), this);
}
void PaperHandle::NotifyHandleFold() {
  if (PaperManager* paper = GlobalManagers::paperManager()) paper->NotifyHandleFold(paperSheet(), this);
}
void PaperHandle::NotifyHandleUnfold() {
  if (PaperManager* paper = GlobalManagers::paperManager()) paper->NotifyHandleUnfold(paperSheet(), this);
}
void PaperHandle::NotifyChangePaperPoint() {
  // Without a manager to pass the change on, the sheet's gameplay colliders are updated directly,
  // so a commit still takes effect.
  if (PaperManager* paper = GlobalManagers::paperManager())
    paper->NotifyChangePaperPoint(paperSheet(), paperPointIndex());
  else if (PaperSheet* sheet = paperSheet())
    sheet->UpdateGameplayColliders();
}
void PaperHandle::NotifyVisualChangePaperPoint() {
  // Needs no such fallback, since SetVisualHandleOffset has updated the visual colliders itself
  // before it calls this.
  if (PaperManager* paper = GlobalManagers::paperManager())
    paper->NotifyVisualChangePaperPoint(paperSheet(), paperPointIndex());
}

// ---- Constraints and restore --------------------------------------------------------------------

HandleConstraints PaperHandle::GetHandleConstraints(Vector2 offset, bool calculateMaxDistance) {
  // Stays zero when no distance is asked for or the sheet has no collisions, so such a result is
  // only fit for limiting the angle.
  float radius = 0;
  PaperSheet* sheet = paperSheet();
  if (calculateMaxDistance && sheet && sheet->collisions()) {
    auto outlines = ListPool<PaperSheetCollisions::PointsList>::Get();
    PaperSheetUI::GetPolylineCollidersBySheet(sheet, *outlines);
    radius = GetMaxDistance(*sheet->collisions(), *outlines, offset);
    // The outlines are destroyed before the list goes back to the pool, where its next user could
    // otherwise meet them.
    PaperSheetUI::DestroyPolylineColliders(*outlines);
    ListPool<PaperSheetCollisions::PointsList>::Release(outlines);
  }
  // The wedge is a triangle with its tip at the start position and half the width on each side of
  // the fold angle: an angle of 90 degrees and a width of 60 put B at 120 and C at 60.
  const float a = foldAngle(), w = wedgeWidth();
  HandleConstraints c;
  c.circleCenter = m_HandleStartPos;
  c.circleRadius = radius;
  c.trianglePointA = m_HandleStartPos;
  c.trianglePointB = m_HandleStartPos + Vector2(std::cos(a + w / 2), std::sin(a + w / 2)) * m_DefaultFoldDistance;
  c.trianglePointC = m_HandleStartPos + Vector2(std::cos(a - w / 2), std::sin(a - w / 2)) * m_DefaultFoldDistance;
  return c;
}

float PaperHandle::SnappedMagnitude() const {
  // The larger of the two rounded components, not the length: (2.4, -3.6) gives 4.
  return std::max(std::fabs(engine::Mathf::Round(m_HandleOffset.y)), std::fabs(engine::Mathf::Round(m_HandleOffset.x)));
}

Vector2 PaperHandle::sheetSize() const {
  PaperSheet* sheet = paperSheet();
  if (!sheet) return {};
  const MathUtils::SimpleRectInt& r = sheet->boundsRect();
  return {float(r.xMax - r.xMin), float(r.yMax - r.yMin)};
}

void PaperHandle::RestoreHandleState() {
  RetrieveHandleDataByVisual();
  if (isPointVisualBlocked()) {
    m_HandleOffset = Vector2();
  } else {
    // Blocked handles write nothing, so a fold survives the restore of the handles it blocks.
    const Vector2Int o = MathUtils::RoundToInt(m_HandleOffset);
    // Drawn first, because SetGameplayHandleOffset chooses between fold and unfold with isFolded,
    // which also needs the point to be visually folded. Both then hold the same whole-cell offset.
    SetVisualHandleOffset(Vector2(o));
    SetGameplayHandleOffset(o);
  }
  SetColliderDirty();
}

// ---- Folds of the sheet -------------------------------------------------------------------------

float PaperHandle::GetPointToFoldDistance(Vector2 point) const {
  // The largest float stands for no fold at all, so a comparison with a minimum distance passes
  // without a special case.
  float best = std::numeric_limits<float>::max();
  PaperSheet* sheet = paperSheet();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  if (!c) return best;
  for (const auto& poly : *c->gameplayPolylineFolds)
    if (poly && !poly->empty()) best = std::min(best, MathUtils::PointToPolygonDistance(*poly, point));
  return best;
}

float PaperHandle::GetSegmentToFoldDistance(Vector2 start, Vector2 end) const {
  float best = std::numeric_limits<float>::max();
  PaperSheet* sheet = paperSheet();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  if (!c) return best;
  // Slots without a polygon, or with an empty one, are skipped and don't affect the result.
  for (const auto& poly : *c->gameplayPolylineFolds)
    if (poly && !poly->empty()) best = std::min(best, MathUtils::SegmentToPolygonDistance(*poly, start, end));
  return best;
}

bool PaperHandle::IsPositionOverlappingOtherFolds(Vector2 position) const {
  PaperSheet* sheet = paperSheet();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  if (!c) return false;
  const int fold = c->GetGameplayFoldIndexOfFrontPosition(position, 0.1f);
  if (fold == -1) return false;
  // A folded handle lies on its own flap, so the fold that its point belongs to doesn't count as
  // another one. An unfolded handle gets no such exception.
  if (isFolded() && ContainsPaperIndex(c->GetPointIndexWithGameplayFoldIndex(fold))) return false;
  return true;
}
