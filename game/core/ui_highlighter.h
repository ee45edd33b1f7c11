#pragma once
// UIHighlighter: the base of everything the cursor can hover and grab in play (paper handles,
// actor handles, draggable actors). While enabled it is registered with the input's cursor, which
// asks it every frame how close the cursor is and whether it lies over its area, highlights the
// best one and lets a grab select it. The cursor side is reached through `UIHighlighterHost`,
// which the input manager fills: the paper, declared before the input, derives from this class.
// The plain highlighter that fades a group of sprites with it is the faders' (UIFadingHighlighter,
// game/fading).

#include "engine/event/scene_event.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/scene/component.h"
#include "game/core/bound_interface.h"

class UIHighlighter;

// What a highlighter needs of the cursor; the input manager binds itself while it plays.
class UIHighlighterHost : public BoundInterface<UIHighlighterHost> {
 public:
  virtual ~UIHighlighterHost() = default;
  virtual void AddHiglighter(UIHighlighter* highlighter) = 0;
  virtual void RemoveHiglighter(UIHighlighter* highlighter) = 0;
  virtual UIHighlighter* currentHighlighter() const = 0;
  virtual void SetCurrentHighlighter(UIHighlighter* highlighter) = 0;
  virtual UIHighlighter* selectedHighlighter() const = 0;
  virtual void SetSelectedHighlighter(UIHighlighter* highlighter) = 0;
  virtual bool isUsingJoystickAsCursor() const = 0;
  virtual float gamepadCursorVisiblity() const = 0;
  virtual engine::Vector2 cursorWorldPosition() const = 0;
};

class UIHighlighter : public engine::Component {
  PF_OBJECT(UIHighlighter, engine::Component)

 public:
  static void DeclareFields(engine::Fields<UIHighlighter>& f);
  // The closeness of a highlighter that cannot be hovered now.
  static constexpr float kNotHoverable = 3.402823466e+38f;

  bool initialState = true;

  virtual bool isIgnoredByJoystickCursor() const = 0;
  virtual bool isVisible() const = 0;
  virtual bool isFold() const { return false; }
  // The paper handle this highlights, for the highlighters of fold handles; null otherwise.
  virtual const engine::Component* foldHandle() const { return nullptr; }
  virtual engine::Vector2 position() const { return m_Position; }
  // floor(closeness x 100); the lowest int for a highlighter that cannot be hovered, which is
  // never compared (only overlapped highlighters are) but must not come from casting the
  // largest float.
  virtual int priority() const;

  bool highlighted() const { return m_Highlighted; }
  bool softHighlighted() const { return m_SoftHighlighted; }
  bool selected() const { return m_Selected; }
  bool isCursorOverlaped() const { return m_IsCursorOverlaped; }
  float cursorDistance() const { return m_CursorDistance; }
  const engine::Rect& selectionRect() const { return m_SelectionRect; }

  // The per-frame cursor test, run by the cursor while it is not pressed.
  virtual void PrepareFrame();
  virtual void SetCursorDistance(engine::Vector2 cursorPosition);
  virtual void SetSelectionRect(engine::Rect boundsRect, engine::Vector2 position);
  void SetSelectionCollider(engine::Collider2D* collider) { m_Collider = collider; }

  void Highlight();
  void SoftHighlight();
  void Dehighlight();
  bool Select();
  void Deselect();

  engine::SceneEvent onHighlight;
  engine::SceneEvent onDehighlight;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnHighlight();
  virtual void OnDehighlight();

 protected:
  // No overlap, the largest closeness, back on its object's origin and dehighlighted.
  void NotHoverable();

 private:
  bool m_Highlighted = false;
  bool m_SoftHighlighted = false;
  bool m_Selected = false;
  engine::Rect m_SelectionRect;
  engine::Vector2 m_Position;
  engine::Ref<engine::Collider2D> m_Collider;
  float m_CursorDistance = 0;
  bool m_IsCursorOverlaped = false;
};
