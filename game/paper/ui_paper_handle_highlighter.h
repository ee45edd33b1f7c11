#pragma once
// UIPaperHandleHighlighter: a paper handle's hover target for the cursor. It sits on a child object
// of its handle, made from the paper manager's highlighter template (data/Templates/Paper/) beside
// the ring (`UIPaperHandleCircle` easing a `UIDrawCircle`), the fold outline (`UIPaperHandle`) and
// two `Multiple2DRenderFading` groups (usable, blocked). It answers the cursor's measurement at the
// handle's position (plus the collider's offset), ranks fold handles above other highlighters (an
// immovable handle drops back), carries the authored events the handle's visuals react to
// (selected, grabbed, released, folded, unfolded, a refused grab, which shakes the rings through
// `UIShake`), shows the visuals blocked or unblocked, and echoes its highlight onto the highlighter
// of the matching handle on a linked sheet. A drag begins only through its highlight and selection;
// the handle stands at its depth, which the cursor's closeness lifts toward the camera.
//
// UIPaperHandleCornerHighlighter / UIPaperHandleEdgeHighlighter: the same for a corner or an edge
// handle; they keep the handle as its own kind.

#include "engine/base/event.h"
#include "engine/event/scene_event.h"
#include "engine/scene/game_object.h"
#include "game/core/ui_highlighter.h"

class PaperHandle;
class PaperHandleCorner;
class PaperHandleEdge;
class PaperSheetUI;
class Multiple2DRenderFading;

class UIPaperHandleHighlighter : public UIHighlighter {
  PF_OBJECT(UIPaperHandleHighlighter, UIHighlighter)

 public:
  static void DeclareFields(engine::Fields<UIPaperHandleHighlighter>& f);

  // ---- Cursor protocol ------------------------------------------------------------------------
  bool isIgnoredByJoystickCursor() const override { return false; }
  bool isVisible() const override;
  bool isFold() const override { return true; }
  const engine::Component* foldHandle() const override;
  engine::Vector2 position() const override { return UIHighlighter::position() + m_Offset; }
  int priority() const override;
  void SetSelectionRect(engine::Rect boundsRect, engine::Vector2 position) override;

  // ---- Handle side ----------------------------------------------------------------------------
  virtual engine::Vector2 offset() const { return m_Offset; }
  virtual void SetOffset(engine::Vector2 value) { m_Offset = value; }
  void Setup(PaperSheetUI* sheetUI, PaperHandle* paperHandle);
  virtual void Show(bool value, bool interactable, bool isHighlighted);
  void UpdateHandleType();
  void LinkHighlight(UIPaperHandleHighlighter* highlighter) { m_LinkedHighlight = highlighter; }
  UIPaperHandleHighlighter* linkedHighlight() const { return m_LinkedHighlight.Get(); }
  void SetScale(float scale);
  // The fold state the handle reports: raises onFolded or onUnfolded when it changes.
  void SetFolded(bool folded);

  PaperHandle* paperHandle() const { return m_PaperHandle.Get(); }
  PaperSheetUI* sheetUI() const { return m_SheetUI.Get(); }
  bool isFolded() const { return m_IsFolded; }
  bool isShowing() const { return m_IsShowing; }
  bool isBlocked() const { return m_IsBlocked; }
  bool isShownHighlighted() const { return m_IsHighlighted; }

  // Objects of the line and point visuals; either may be none.
  engine::Ref<engine::GameObject> lineHandle;
  engine::Ref<engine::GameObject> pointHandle;

  engine::Event<> onSetup;
  engine::SceneEvent onSelected;
  engine::SceneEvent onDeselected;
  engine::SceneEvent onGrabbed;
  engine::SceneEvent onReleased;
  engine::SceneEvent onFolded;
  engine::SceneEvent onUnfolded;
  // Raised by the handle when a grab of it is refused (held by an actor, blocked, or the player
  // may not fold now): the blocked visuals answer it, the grey ring with a shake.
  engine::SceneEvent onGrabRefused;
  // The visuals shown while the handle can be used, and those shown while it is blocked and
  // highlighted; either may be none.
  Multiple2DRenderFading* unblockedFadeComponent() const;
  Multiple2DRenderFading* blockedFadeComponent() const;

 protected:
  virtual void Setup(PaperHandle* paperHandle);
  virtual void OnShow();
  virtual void OnHide();
  void OnSelect() override;
  void OnDeselect() override;
  void OnHighlight() override;
  void OnDehighlight() override;

 private:
  friend struct TestAccess;
  void Fade(bool unblocked, bool blocked);

  engine::Ref<PaperSheetUI> m_SheetUI;
  engine::Ref<Multiple2DRenderFading> m_UnblockedFadeComponent;
  engine::Ref<Multiple2DRenderFading> m_BlockedFadeComponent;
  engine::Vector2 m_Offset;
  engine::Ref<PaperHandle> m_PaperHandle;
  engine::Ref<UIPaperHandleHighlighter> m_LinkedHighlight;
  bool m_IsFolded = false;
  bool m_IsShowing = false;
  bool m_IsBlocked = false;
  bool m_IsHighlighted = false;
};

class UIPaperHandleCornerHighlighter : public UIPaperHandleHighlighter {
  PF_OBJECT(UIPaperHandleCornerHighlighter, UIPaperHandleHighlighter)

 public:
  static void DeclareFields(engine::Fields<UIPaperHandleCornerHighlighter>&) {}
  PaperHandleCorner* paperHandleCorner() const { return m_PaperHandleCorner; }

 protected:
  void Setup(PaperHandle* paperHandle) override;

 private:
  PaperHandleCorner* m_PaperHandleCorner = nullptr;
};

class UIPaperHandleEdgeHighlighter : public UIPaperHandleHighlighter {
  PF_OBJECT(UIPaperHandleEdgeHighlighter, UIPaperHandleHighlighter)

 public:
  static void DeclareFields(engine::Fields<UIPaperHandleEdgeHighlighter>&) {}
  PaperHandleEdge* paperHandleEdge() const { return m_PaperHandleEdge; }

 protected:
  void Setup(PaperHandle* paperHandle) override;

 private:
  PaperHandleEdge* m_PaperHandleEdge = nullptr;
};
