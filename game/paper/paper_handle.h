#pragma once
// PaperHandle: the scene component the player grabs to fold a sheet, the base of the corner and
// edge handles of a sheet's handle set. It runs the road of one fold: the grab (only the input's
// selected handle, only while movable), the drag from pointer events and from the cursor every
// frame (pointer smoothing, then the wedge, then the longest offset before the flap collides),
// the drawn offset easing toward the pointer, the release (snapped to whole cells, committed to
// the points with its events), the adjust animation to the committed offset, the locks, and the
// refresh of position and collider. What differs between corners and edges is virtual.
//
// Positions and offsets are sheet-local cells unless said otherwise.

#include <optional>
#include <vector>

#include "engine/async/routine_runner.h"
#include "engine/base/event.h"
#include "engine/base/flags.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"
#include "game/core/cursor_constrain.h"
#include "game/paper/handle_constraints.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/ui_paper_handle_highlighter.h"

class PaperSheet;
class PaperSheetUI;
class PaperPoint;
class GameActor;

enum class PaperHandleType : int32_t { Corner = 0, Edge = 1 };

enum class PaperLocksFlags : int32_t { None = 0, Actor = 1, Tutorial = 2 };
PF_FLAG_OPERATORS(PaperLocksFlags)

class PaperHandle : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler,
                    public ICursorConstrain {
  PF_OBJECT(PaperHandle, engine::Component)

 public:
  // ---- Events -------------------------------------------------------------------------------
  engine::Event<engine::Vector2> onVisualOffsetChange;
  engine::Event<engine::Vector2Int> onFold;
  engine::Event<> onUnfold;
  engine::Event<> onStartGrab;
  engine::Event<> onGrab;
  engine::Event<> onHighlight;

  // ---- UI event receivers -------------------------------------------------------------------
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  virtual void CancelDrag(engine::PointerEventData* eventData);

  // The grab at a world position, and the release (snap and commit).
  void Grab(engine::Vector2 worldPosition);
  void Release();
  // Re-applies the constraints to a pointer (sheet space); forceHandleOffset also moves the
  // drawn offset there at once.
  void UpdateGrabPointer(engine::Vector2 pointer, bool forceHandleOffset);
  void UpdateGrabPointer(bool forceHandleOffset);
  // The gamepad cursor's constraint while held (world space in and out).
  engine::Vector2 ConstrainCursorWorldPosition(engine::Vector2 worldPosition) override;

  // ---- State --------------------------------------------------------------------------------
  bool isHolding() const { return m_IsHolding || m_IsLinkedHolding; }
  // Held by the player's own drag (not through a link).
  bool isDragged() const { return m_IsHolding; }
  bool isTryingtoGrab() const { return m_TryingToGrab; }
  bool isAdjustingAnimation() const { return m_IsAdjustingAnimation; }
  bool isLocked() const { return m_LockFlags != PaperLocksFlags::None || m_ActorBlockingFoldCount != 0; }
  bool isActorLocked() const { return m_LockFlags == PaperLocksFlags::Actor || m_ActorBlockingFoldCount != 0; }
  bool isTutorialLocked() const { return m_LockFlags == PaperLocksFlags::Tutorial; }
  virtual float foldAngle() const { return 0; }
  // The wedge's sides, half its width either side of the fold direction.
  virtual float foldMaxAngle() const { return foldAngle() + wedgeWidth() / 2; }
  virtual float foldMinAngle() const { return foldAngle() - wedgeWidth() / 2; }
  virtual int paperPointIndex() const { return m_PaperPointIndex; }
  // The index the handle set knows it by: the corner's point, the edge's first point.
  int handleIndex() const { return m_PaperPointIndex; }
  PaperPoint* paperPoint() const { return m_PaperPoint; }
  engine::Collider2D* collider() const { return m_Collider2D.Get(); }
  PaperSheet* paperSheet() const;
  PaperSheetUI* paperUI() const { return m_PaperUI.Get(); }
  virtual bool isPointVisualFolded() const { return false; }
  bool isFolded() const;
  virtual bool isPointVisualBlocked() const { return false; }
  virtual bool isPointGameplayBlocked() const { return false; }
  virtual bool isGrabBlocked() const;
  bool isBlocked() const { return isGrabBlocked() || IsLinkedBlocked(); }
  bool isBlockedByOtherFold() const { return m_BlockedByOtherFold; }
  bool isInteractuable() const;
  bool isMovable() const;
  engine::Vector2 handlePosition() const { return m_HandleStartPos + m_HandleOffset; }
  engine::Vector2 startPosition() const { return m_HandleStartPos; }
  engine::Vector2 offset() const { return m_HandleOffset; }
  // The handle's full fold distance (above 0), from the sheet's size along its fold direction.
  virtual float GetDefaultHandleDistance() const = 0;
  bool isVisible() const;
  engine::Vector2 grabPointer() const { return m_GrabPointer; }
  bool userBlocked = false;
  virtual PaperHandleType handleType() const = 0;
  UIPaperHandleHighlighter* highlighter() const { return m_UIHighlighter.Get(); }

  // ---- From the highlighter ---------------------------------------------------------------------
  // Selected: the selection lasts until the cursor is released.
  void OnHighlighterSelected();
  // Highlighted: raises onHighlight.
  void OnHighlighterHighlighted() { onHighlight.Raise(); }

  // ---- Locks ----------------------------------------------------------------------------------
  void Lock(PaperLocksFlags locks);
  void Unlock(PaperLocksFlags locks);
  void LockByActor(GameActor* actor);
  void UnlockByActor(GameActor* actor);
  PaperLocksFlags lockFlags() const { return m_LockFlags; }

  // ---- Linked holding (the matching handle of a linked sheet is dragged) -------------------------
  // Held without writing any offset: the linked sheet's copies move the point(s).
  void LinkedBeginDrag();
  void LinkedEndDrag();
  // Raise onFold (the drawn offset in whole cells) or onUnfold; neither writes an offset.
  void LinkedFold();
  void LinkedUnfold();

  // ---- Refresh (from the handle set) ----------------------------------------------------------
  void Setup(PaperSheetUI* ui, int paperPointIndex);
  void SetHighlightDirty() { m_HighlightDirty = true; }
  void SetColliderDirty();
  // Only the position and collider: a held handle's highlighter is refreshed by its own drag.
  void SetPositionDirty() { m_ColliderDirty = true; }
  void UpdateHandle();
  void UpdateByVisual();
  void UpdateByGameplay();
  // Reset from the point(s): an unblocked handle re-commits its drawn offset in whole cells.
  virtual void RestoreHandleState();
  virtual void RestoreAndSetByVisuals() = 0;
  virtual bool ContainsPaperIndex(int index) const = 0;
  virtual float GetWorldDistance(engine::Vector2 worldPosition) const = 0;

  // ---- Folds of the sheet -----------------------------------------------------------------------
  float GetPointToFoldDistance(engine::Vector2 point) const;
  float GetSegmentToFoldDistance(engine::Vector2 start, engine::Vector2 end) const;
  bool IsPositionOverlappingOtherFolds(engine::Vector2 position) const;

  // The wedge, and with calculateMaxDistance the longest offset along `offset` before the flap
  // collides with another flap, the paper's edges or the sheet's obstacle outlines.
  virtual HandleConstraints GetHandleConstraints(engine::Vector2 offset, bool calculateMaxDistance);
  virtual engine::Vector2 GetAdjustedOffset() = 0;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  virtual void NotifyHandleBeginDrag();
  virtual void NotifyHandleDragging(float delta);
  virtual void NotifyHandleEndDrag();
  virtual void NotifyHandleFold();
  virtual void NotifyHandleUnfold();
  virtual void NotifyChangePaperPoint();
  virtual void NotifyVisualChangePaperPoint();

  void CorrectHandleDragByMapChange();
  virtual void UpdateHoldingStateOfPaperPoints() = 0;
  engine::Vector2 SmoothRotationSensivity(engine::Vector2 position) const;
  // The full width of the drag wedge, in radians.
  virtual float wedgeWidth() const { return 0; }
  // The solver's drag limit for this kind of handle.
  virtual float GetMaxDistance(const PaperSheetCollisions& solver, const PaperSheetCollisions::Polygons& obstacles,
                               engine::Vector2 offset) = 0;
  // The snapped fold's length: the larger of the drawn offset's components, rounded.
  float SnappedMagnitude() const;
  // Width and height of the sheet's bounds.
  engine::Vector2 sheetSize() const;
  // The subclass writes the point offsets first, then calls the base part.
  virtual void SetVisualHandleOffset(engine::Vector2 offset);
  virtual void SetGameplayHandleOffset(engine::Vector2Int offset);
  virtual void ValidateComponents();
  void AdjustAndIssueHandleChange();
  engine::Routine AdjustAnimation(engine::Vector2 targetOffset);
  virtual void RetrieveHandleDataByVisual() = 0;
  virtual void RetrieveHandleDataByGameplay() = 0;
  void UpdateUIHighlighter();
  virtual void UpdateCollider();
  virtual void UpdatePosition() {}
  virtual bool IsBlockedByOtherFoldByDistance() const = 0;
  // A matching handle of a linked sheet is locked.
  bool IsLinkedBlocked() const;
  void ValidateHoldingState();
  float minFoldMagnitude() const;
  float handleSize() const;
  // The pointer of an event in sheet space, through the press camera.
  engine::Vector2 EventToSheet(const engine::PointerEventData& eventData) const;
  engine::Vector2 WorldToSheet(engine::Vector2 world) const;
  engine::Vector2 SheetToWorld(engine::Vector2 local) const;

  // Makes the highlighter of type H on a child object named after the handle, when there is none.
  template <class H>
  void MakeSureHighlighterExists();
  void OnHighlighterDeselect();
  // The cursor's current highlighter is h (without a cursor host: h is highlighted).
  bool IsHighlighterCurrent(const UIPaperHandleHighlighter& h) const;

  engine::Ref<PaperSheetUI> m_PaperUI;
  engine::Ref<UIPaperHandleHighlighter> m_UIHighlighter;
  engine::Ref<engine::Collider2D> m_Collider2D;
  int m_PaperPointIndex = 0;
  bool m_IsAdjustingAnimation = false;
  engine::Vector2 m_HandleOffset;
  std::optional<engine::Vector2> m_DrawnOffset;  // the offset last drawn by SetVisualHandleOffset
  engine::Vector2 m_HandleStartPos;
  bool m_IsLinkedHolding = false;
  bool m_IsHolding = false;
  bool m_TryingToGrab = false;
  PaperPoint* m_PaperPoint = nullptr;
  engine::RoutineHandle m_AdjustRoutine;
  float m_DefaultFoldDistance = 0;
  bool m_HighlightDirty = true;
  bool m_ColliderDirty = true;
  engine::Vector2 m_GrabOffset;
  engine::Vector2 m_GrabPointer;
  std::vector<GameActor*> m_ActorsBlockingFold;
  int m_ActorBlockingFoldCount = 0;
  PaperLocksFlags m_LockFlags = PaperLocksFlags::None;
  bool m_BlockedByOtherFold = false;
  // What a grab hears while the handle is held, while it is held through a link, and the cursor's
  // release that ends a selection.
  engine::Subscriptions m_HoldSubscriptions{this};
  engine::Subscriptions m_LinkedHoldSubscriptions{this};
  engine::Subscriptions m_DeselectSubscriptions{this};
};
