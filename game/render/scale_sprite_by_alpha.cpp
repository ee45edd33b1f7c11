/*
 * Copies the sprite's alpha into the object's x and y scale in LateUpdate, and writes the
 * transform only when the alpha differs from the one last applied.
 */
#include "game/render/scale_sprite_by_alpha.h"

#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

PF_DEFINE_TYPE(ScaleSpriteByAlpha, "Project.ScaleSpriteByAlpha", engine::Component)

void ScaleSpriteByAlpha::Awake() { m_SpriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void ScaleSpriteByAlpha::LateUpdate() {
  if (!m_SpriteRenderer || m_SpriteRenderer->color.a == m_LastAlpha) return;
  m_LastAlpha = m_SpriteRenderer->color.a;
  transform().localScale = {m_LastAlpha, m_LastAlpha, 0};
}
