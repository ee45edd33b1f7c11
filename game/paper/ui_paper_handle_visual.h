#pragma once
// UIPaperHandleVisual: what the two drawn parts of a handle highlighter share (the fold outline,
// UIPaperHandle, and the ring, UIPaperHandleCircle): the state the highlighter's authored events
// set (highlighted, active, grabbed, selected), the objects shown only while selected, the frame's
// ease factor, the handle size and the cursor, and the opacity handed to the line and to the group
// fader above it, which fades the line toward that opacity instead of its own full alpha.

#include <vector>

#include "engine/math/vector2.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/component.h"

class Multiple2DRenderFading;

class UIPaperHandleVisual : public engine::Component {
  PF_OBJECT(UIPaperHandleVisual, engine::Component)

 public:
  static void DeclareFields(engine::Fields<UIPaperHandleVisual>& f);

  float thickness = 1;
  float changeSpeed = 8;

  // Bound to the highlighter's authored events.
  void SetHighlighted(bool value) { m_Highlighted = value; }
  void SetActive(bool value) { m_Active = value; }
  void Grab() { m_Grabbed = true; }
  void Select();
  void Release();

  bool isHighlighted() const { return m_Highlighted; }
  bool isActive() const { return m_Active; }
  bool isGrabbed() const { return m_Grabbed; }
  bool isSelected() const { return m_Selected; }
  engine::LineRenderer* lineRenderer() const { return m_LineRenderer.Get(); }
  Multiple2DRenderFading* fadeComponent() const;

  // The frame's share of the way to the targets: 1 - exp(-4.605171 x changeSpeed x dt), cut to
  // three decimals.
  static float EaseFactor(float changeSpeed, float deltaTime);

 protected:
  void Awake() override;

  // The objects a selection shows, and hides on release.
  virtual void SetSelectedObjectsActive(bool active) = 0;

  struct FrameState {
    float t = 0;  // ease factor
    float size = 0.5f;  // the paper manager's handle size
    engine::Vector2 cursor;
  };
  // False on a frame with nothing to do: play not running, or the line off while neither
  // selected, grabbed nor active.
  bool BeginFrame(FrameState& frame) const;
  // The line's width from the handle size, the fader's full alpha for it, and, while the fader
  // rests, the line's own alpha eased toward `opacity`.
  void ApplyOpacity(float opacity, float size, float t);
  // A selected object's size, and unless grabbed a small random shake about the centre.
  void PlaceSelected(engine::Transform& t, float scale) const;

  engine::Ref<engine::LineRenderer> m_LineRenderer;

 private:
  engine::Ref<Multiple2DRenderFading> m_FadeComponent;
  bool m_Highlighted = false;
  bool m_Active = true;
  bool m_Grabbed = false;
  bool m_Selected = false;
};
