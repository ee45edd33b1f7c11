/*
 * Copies the current sprite of an assigned target renderer to this object's own renderer each
 * Update, once Awake has found that renderer; without a target the sprite stays unchanged.
 */
#include "game/render/sprite_match_sprite.h"

#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SpriteMatchSprite, "Project.SpriteMatchSprite", engine::Component)

void SpriteMatchSprite::DeclareFields(engine::Fields<SpriteMatchSprite>& f) {
  f.Add("targetSprite", &SpriteMatchSprite::targetSprite);
}

void SpriteMatchSprite::Awake() { m_SpriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void SpriteMatchSprite::Update() {
  if (m_SpriteRenderer && targetSprite) m_SpriteRenderer->SetSprite(targetSprite->CurrentSprite());
}
