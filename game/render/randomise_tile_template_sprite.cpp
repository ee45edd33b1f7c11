/*
 * Decides once, in Awake, whether the sprite renderer is enabled, then picks a new random sprite
 * in Update each time the world position differs from the last one seen.
 */
#include "game/render/randomise_tile_template_sprite.h"

#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/render/decor_random.h"

PF_DEFINE_TYPE(RandomiseTileTemplateSprite, "Project.RandomiseTileTemplateSprite", engine::Component)

void RandomiseTileTemplateSprite::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(DecorRandom::Range(0, 3) == 1);
}

void RandomiseTileTemplateSprite::Update() {
  const engine::Vector3 position = transform().position();
  if (position == m_LastPosition) return;
  m_LastPosition = position;
  // The last entry is never drawn; with one or two entries the first is the only choice.
  if (sprites.empty() || !m_SpriteRenderer) return;
  // Five sprites give 4 choices, so indexes 0 to 3. The floor of 1 keeps a single entry
  // selectable.
  const int choices = int(sprites.size()) > 2 ? int(sprites.size()) - 1 : 1;
  m_SpriteRenderer->SetSprite(sprites[size_t(DecorRandom::Range(0, choices))]);
}
