/*
 * Passes one mask interaction to a sprite and, when set, a tilemap, so both react to sprite masks
 * alike. The three public methods are registered by name for events and all go through Set, which
 * skips whichever target is missing.
 */
#include "game/render/set_renderer_mask.h"

#include "engine/runtime/sprite_renderer.h"
#include "engine/runtime/tilemap.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SetRendererMask, "Project.SetRendererMask", engine::Component)

void SetRendererMask::DeclareFields(engine::Fields<SetRendererMask>& f) {
  f.Add("m_TilemapRenderer", &SetRendererMask::m_TilemapRenderer)
      .Method("SetNone", &SetRendererMask::SetNone)
      .Method("SetVisibleInsideMask", &SetRendererMask::SetVisibleInsideMask)
      .Method("SetVisibleOutsideMask", &SetRendererMask::SetVisibleOutsideMask);
}

void SetRendererMask::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  // The sprite starts unmasked whatever was authored on it. The tilemap is not touched here and
  // keeps its own setting until the first call to Set.
  if (m_SpriteRenderer) m_SpriteRenderer->maskInteraction = engine::SpriteMaskInteraction::None;
}

void SetRendererMask::Set(engine::SpriteMaskInteraction interaction) {
  if (m_SpriteRenderer) m_SpriteRenderer->maskInteraction = interaction;
  if (engine::Tilemap* tilemap = m_TilemapRenderer.Get()) tilemap->maskInteraction = interaction;
}

void SetRendererMask::SetNone() { Set(engine::SpriteMaskInteraction::None); }

void SetRendererMask::SetVisibleInsideMask() { Set(engine::SpriteMaskInteraction::VisibleInsideMask); }

void SetRendererMask::SetVisibleOutsideMask() { Set(engine::SpriteMaskInteraction::VisibleOutsideMask); }
