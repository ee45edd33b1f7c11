/*
 * Gathers the sprite renderers once in Awake, so sprites added later are not tinted, and writes
 * the colour only when it has changed.
 */
#include "game/render/cutscene_color_all_children.h"

#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(CutsceneColorAllChildren, "Project.CutsceneColorAllChildren", engine::Component)

void CutsceneColorAllChildren::DeclareFields(engine::Fields<CutsceneColorAllChildren>& f) {
  f.Add("color", &CutsceneColorAllChildren::color);
}

void CutsceneColorAllChildren::Awake() {
  std::vector<engine::SpriteRenderer*> found;
  gameObject()->GetComponentsInChildren(found, true);
  m_SpriteRenderers.assign(found.begin(), found.end());
}

void CutsceneColorAllChildren::Update() {
  // The last colour starts as clear, so the default white is written on the first Update.
  if (color == m_LastColor) return;
  for (auto& sprite : m_SpriteRenderers)
    if (sprite) sprite->color = color;
  m_LastColor = color;
}
