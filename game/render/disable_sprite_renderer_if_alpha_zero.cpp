/*
 * Switches the sprite renderer by its colour's alpha, starting from off in Awake, so the sprite
 * shows only after an Update finds enough alpha.
 */
#include "game/render/disable_sprite_renderer_if_alpha_zero.h"

#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_DEFINE_TYPE(DisableSpriteRendererIfAlphaZero, "Project.DisableSpriteRendererIfAlphaZero", engine::Component)

void DisableSpriteRendererIfAlphaZero::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
}

void DisableSpriteRendererIfAlphaZero::Update() {
  engine::SpriteRenderer* sprite = m_SpriteRenderer.Get();
  if (!sprite) return;
  const float alpha = sprite->color.a;
  // At exactly 0.01 neither branch runs and the current state is kept.
  if (alpha < 0.01f && sprite->enabled())
    sprite->SetEnabled(false);
  else if (alpha > 0.01f && !sprite->enabled())
    sprite->SetEnabled(true);
}
