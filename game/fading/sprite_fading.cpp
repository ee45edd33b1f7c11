/*
 * Fades one sprite in floating point instead of byte steps. Awake finds the sprite, and each
 * update eases its alpha toward TargetAlpha, which follows the current direction, so a fade
 * reversed midway carries on from the alpha it has reached.
 */
#include "game/fading/sprite_fading.h"

#include <cmath>

#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SpriteFading, "Project.SpriteFading", RenderFading)

void SpriteFading::DeclareFields(engine::Fields<SpriteFading>& f) {
  f.Add("defaultAlpha", &SpriteFading::defaultAlpha);
}

void SpriteFading::Awake() {
  // The sprite must be found before the base Awake, which may call SetupDefaultValues to read the
  // full alpha from it.
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  RenderFading::Awake();
}

void SpriteFading::SetAlpha(float alpha) {
  if (engine::SpriteRenderer* sprite = m_SpriteRenderer.Get()) sprite->color.a = alpha;
}

void SpriteFading::SetupDefaultValues() {
  if (engine::SpriteRenderer* sprite = m_SpriteRenderer.Get()) defaultAlpha = sprite->color.a;
}

void SpriteFading::OnSnapAlpha() { SetAlpha(TargetAlpha()); }

void SpriteFading::ClearAlpha() { SetAlpha(0); }

void SpriteFading::OnInvokeEndFadeOut() {
  if (disableFadedObjects && m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
}

void SpriteFading::OnInvokeStartFadeIn() {
  if (disableFadedObjects && m_SpriteRenderer) m_SpriteRenderer->SetEnabled(true);
}

void SpriteFading::UpdateAlpha() {
  engine::SpriteRenderer* sprite = m_SpriteRenderer.Get();
  const float target = TargetAlpha();
  // Without a sprite there is nothing to move: the fade ends at once.
  if (!sprite || sprite->color.a == target) {
    StopFade();
    return;
  }
  const float a = sprite->color.a;
  const float f = GetLerpPercentage(a, target, defaultAlpha);
  const float n = target * f + a * (1 - f);
  // Landing exactly on the target lets the equality test above end the fade on the next update.
  // With a frame time of 0.02 and f = 0.2 toward 1, 0.9 moves to 0.92, but 0.98 would reach 0.984,
  // within 0.02, and becomes 1.
  sprite->color.a = std::abs(n - target) <= FrameTime() ? target : n;
}
