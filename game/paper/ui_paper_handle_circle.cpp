/*
 * Drives a handle's ring from its highlight, grab and selection state. Each Update works out a
 * target radius and an opacity, eases the radius, fits the shadows to it and passes the opacity to
 * the base class. Only the radius is written to the UIDrawCircle, whose own Update notices the
 * change and lays the points out again.
 */
#include "game/paper/ui_paper_handle_circle.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/render/shader_property.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/paper/paper_links.h"

PF_REGISTER_TYPE(UIPaperHandleCircle, "Project.UIPaperHandleCircle", UIPaperHandleVisual)

namespace {
// Looked up on first use: the property table is another file's static.
int TilingID() {
  static const int s_TilingID = engine::ShaderProperty::ToID("_Tiling");
  return s_TilingID;
}
}  // namespace

void UIPaperHandleCircle::DeclareFields(engine::Fields<UIPaperHandleCircle>& f) {
  f.Add("tiling", &UIPaperHandleCircle::tiling)
      .Add("shadowSizeMulti", &UIPaperHandleCircle::shadowSizeMulti)
      .Add("shadowColor", &UIPaperHandleCircle::shadowColor)
      .Add("fillRenderers", &UIPaperHandleCircle::fillRenderers)
      .Add("shadowRenderers", &UIPaperHandleCircle::shadowRenderers);
}

void UIPaperHandleCircle::Awake() {
  UIPaperHandleVisual::Awake();
  m_Circle = GetComponent<UIDrawCircle>();
  // The renderer is given a pointer to this component's block, so the tiling set in Update needs
  // no further assignment.
  if (engine::LineRenderer* line = m_LineRenderer.Get()) line->propertyBlock = &m_PropertyBlock;
}

void UIPaperHandleCircle::SetSelectedObjectsActive(bool active) {
  for (auto& fill : fillRenderers)
    if (engine::Drawable* d = fill.Get()) d->gameObject()->SetActive(active);
}

void UIPaperHandleCircle::Update() {
  FrameState frame;
  if (!BeginFrame(frame)) return;
  const float s = frame.size;
  const bool touch = PaperLinks::IsUsingTouchAsCursor();
  float opacity = 0, r = 0;
  if (isHighlighted() || isGrabbed()) {
    const engine::Vector3 at = transform().position();
    const float d = (engine::Vector2(at.x, at.y) - frame.cursor).Magnitude();
    // Capping at s keeps opacity between 0.5 and 1 and r between 0 and 0.15 s. With s = 2 and d =
    // 1, opacity is 0.75 and r is 0.15. Touch uses c = s, which gives opacity 0.5 and a target
    // radius of 0.
    const float c = touch ? s : std::min(s, d);
    opacity = 1 - 0.5f * c / s;
    r = s * (1 - c / s) * 0.15f;
  }
  const float fill = !isSelected() ? 0 : touch ? s * 0.45f * 0.45f : s * 0.16f * 0.9f;
  // Replaces the hover values, so a held ring no longer depends on the cursor's distance.
  if (isGrabbed()) {
    r = touch ? s * 0.45f : s * 0.16f;
    opacity = 1;
  }
  if (isSelected())
    for (auto& f : fillRenderers)
      if (engine::Drawable* d = f.Get()) PlaceSelected(d->transform(), fill);
  m_PropertyBlock.SetVector(TilingID(), tiling / s, 1, 0, 0);
  UIDrawCircle* circle = m_Circle.Get();
  float radius = circle ? circle->radius : 0;
  // Eases from the radius the circle has now: 0.2 toward 0.4 with t = 0.25 gives 0.25. The shadows
  // use this eased value, not the target, so they stay in step with the ring.
  if (circle) radius = circle->radius = engine::Mathf::LerpUnclamped(radius, r, frame.t);
  const float shadow = 2 * radius * shadowSizeMulti;
  for (auto& shadowRenderer : shadowRenderers) {
    engine::SpriteRenderer* sprite = shadowRenderer.Get();
    if (!sprite) continue;
    sprite->color = engine::Color(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * opacity);
    sprite->transform().localScale = engine::Vector3(shadow, shadow, 1);
    // With shadowSizeMulti at 2, the shadows switch off once the radius is 0.0125 or less. Without
    // a circle the radius is 0, so they are off too.
    sprite->gameObject()->SetActive(shadow > 0.05f);
  }
  m_Opacity = opacity;
  ApplyOpacity(opacity, s, frame.t);
}
