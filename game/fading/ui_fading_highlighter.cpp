/*
 * Ties a highlight to a fade: Awake looks up the group once, then each highlight change runs the
 * base handler first and starts the matching fade. A change in the middle of a fade only turns its
 * direction, so the group continues from its present alphas.
 */
#include "game/fading/ui_fading_highlighter.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/fading/multiple_2d_render_fading.h"

PF_REGISTER_TYPE(UIFadingHighlighter, "Project.UIFadingHighlighter", UIHighlighter)

void UIFadingHighlighter::DeclareFields(engine::Fields<UIFadingHighlighter>& f) {
  f.Add("m_IsIgnoredByJoystickCursor", &UIFadingHighlighter::m_IsIgnoredByJoystickCursor);
}

Multiple2DRenderFading* UIFadingHighlighter::fadingComponent() const { return m_FadingComponent.Get(); }

void UIFadingHighlighter::Awake() {
  m_FadingComponent = engine::Ref<Multiple2DRenderFading>(GetComponent<Multiple2DRenderFading>());
}

void UIFadingHighlighter::OnHighlight() {
  UIHighlighter::OnHighlight();
  // The reference is tested on each call, since the object may have no group.
  if (Multiple2DRenderFading* fading = m_FadingComponent.Get()) fading->FadeIn();
}

void UIFadingHighlighter::OnDehighlight() {
  UIHighlighter::OnDehighlight();
  if (Multiple2DRenderFading* fading = m_FadingComponent.Get()) fading->FadeOut();
}
