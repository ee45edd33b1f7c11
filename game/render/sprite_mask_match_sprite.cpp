/*
 * Keeps a sprite mask in step with the sprite renderer on the same object by copying its current
 * sprite each Update; if either is missing, nothing happens.
 */
#include "game/render/sprite_mask_match_sprite.h"

#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_DEFINE_TYPE(SpriteMaskMatchSprite, "Project.SpriteMaskMatchSprite", engine::Component)

void SpriteMaskMatchSprite::Awake() {
  m_SpriteMask = GetComponent<engine::SpriteMask>();
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void SpriteMaskMatchSprite::Update() {
  if (m_SpriteMask && m_SpriteRenderer) m_SpriteMask->SetSprite(m_SpriteRenderer->CurrentSprite());
}
