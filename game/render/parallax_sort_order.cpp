/*
 * Moves a sprite against the cursor for a parallax effect. Awake records the sprite renderer and
 * the starting x and y; each Update picks an order, has Offset work out a position from that fixed
 * start, and writes it back. Nothing accumulates between frames, so the start position must be in
 * place before Awake.
 */
#include "game/render/parallax_sort_order.h"

#include "engine/runtime/screen.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"

PF_REGISTER_TYPE(ParallaxSortOrder, "Project.ParallaxSortOrder", engine::Component)

void ParallaxSortOrder::DeclareFields(engine::Fields<ParallaxSortOrder>& f) {
  f.Add("overrideSortOrder", &ParallaxSortOrder::overrideSortOrder)
      .Add("sortOverride", &ParallaxSortOrder::sortOverride);
}

engine::Vector2 ParallaxSortOrder::Offset(engine::Vector2 start, int sortOrder, engine::Vector2 cursor,
                                          engine::Vector2Int screen) {
  const float k = float(sortOrder) * 0.00001f;
  // On a 1920-wide screen, order 100 gives k = 0.001, so a cursor at x = 1920 shifts the sprite by
  // -0.96. Order 0 leaves it at the start.
  return {start.x - k * (cursor.x - float(screen.x) / 2), start.y - k * (cursor.y - float(screen.y) / 2)};
}

void ParallaxSortOrder::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_StartPosition = {transform().localPosition.x, transform().localPosition.y};
}

void ParallaxSortOrder::Update() {
  InputManager* input = GlobalManagers::inputManager();
  if (!input) return;
  int order = 0;
  if (overrideSortOrder)
    order = sortOverride;
  else if (engine::SpriteRenderer* sprite = m_SpriteRenderer.Get())
    order = sprite->sortingOrder;
  const engine::Vector2 at =
      Offset(m_StartPosition, order, input->cursorPosition(), {engine::Screen::width(), engine::Screen::height()});
  // Local z becomes 0 whatever was authored.
  transform().localPosition = {at.x, at.y, 0};
}
