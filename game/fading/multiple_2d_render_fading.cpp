/*
 * Fades sprites and lines as one group by giving each a slot number: sprites first, lines after
 * them, with defaultAlphas in the same order. Awake fixes the slot count that the per-slot loops
 * run over, so the lists must not shrink afterwards. During a fade, UpdateAlpha hands StepGroup
 * the slot accessors, and StepGroup moves the alphas and decides when the fade ends. With
 * disableFadedObjects set, the renderers go on before a fade in and off after a fade out.
 */
#include "game/fading/multiple_2d_render_fading.h"

#include "engine/base/log.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/scene_object_utils.h"
#include "game/fading/fade_steps.h"

PF_REGISTER_TYPE(Multiple2DRenderFading, "Project.Multiple2DRenderFading", RenderFading)

void Multiple2DRenderFading::DeclareFields(engine::Fields<Multiple2DRenderFading>& f) {
  f.Add("defaultAlphas", &Multiple2DRenderFading::defaultAlphas)
      .Add("spriteRenderers", &Multiple2DRenderFading::spriteRenderers)
      .Add("lineRenderers", &Multiple2DRenderFading::lineRenderers);
}

namespace {

float LineAlpha(const engine::LineRenderer& line) {
  // A line without colour keys counts as opaque, which agrees with the white that SetLineAlpha
  // falls back to.
  return line.colorGradient.keys.empty() ? 1.0f : line.colorGradient.keys.front().color.a;
}

// The line's start colour with the alpha given, at both its start and its end.
void SetLineAlpha(engine::LineRenderer& line, float alpha) {
  engine::Color start =
      line.colorGradient.keys.empty() ? engine::Color::white() : line.colorGradient.keys.front().color;
  start.a = alpha;
  // This replaces the whole gradient, so from the first write on a line of several colours shows
  // only its first one.
  line.colorGradient.keys.assign({{0, start}, {1, start}});
}

}  // namespace

void Multiple2DRenderFading::Awake() {
  m_RenderersCount = int(spriteRenderers.size() + lineRenderers.size());
  // The padding must precede the base Awake, which may call SetupDefaultValues, and that indexes
  // defaultAlphas without a range check. With 3 sprites, 2 lines and 4 authored alphas, the list
  // grows to 5 and the last line gets 1.
  if (int(defaultAlphas.size()) < m_RenderersCount) defaultAlphas.resize(size_t(m_RenderersCount), 1.0f);
  RenderFading::Awake();
}

float Multiple2DRenderFading::DefaultAlpha(int i) const {
  return size_t(i) < defaultAlphas.size() ? defaultAlphas[size_t(i)] : 1.0f;
}

bool Multiple2DRenderFading::SlotFilled(int i) const {
  const size_t sprites = spriteRenderers.size();
  return size_t(i) < sprites ? bool(spriteRenderers[size_t(i)]) : bool(lineRenderers[size_t(i) - sprites]);
}

// An empty slot reads as 0, just like a transparent one, so UpdateAlpha asks SlotFilled first.
// Otherwise an empty slot with a full alpha of 1 would stay at 0 and a fade in would never end.
float Multiple2DRenderFading::AlphaOf(int i) const {
  const int sprites = int(spriteRenderers.size());
  if (i < sprites) {
    const engine::SpriteRenderer* sprite = spriteRenderers[size_t(i)].Get();
    return sprite ? sprite->color.a : 0;
  }
  const engine::LineRenderer* line = lineRenderers[size_t(i - sprites)].Get();
  return line ? LineAlpha(*line) : 0;
}

void Multiple2DRenderFading::SetAlphaOf(int i, float alpha) {
  const int sprites = int(spriteRenderers.size());
  if (i < sprites) {
    if (engine::SpriteRenderer* sprite = spriteRenderers[size_t(i)].Get()) sprite->color.a = alpha;
    return;
  }
  if (engine::LineRenderer* line = lineRenderers[size_t(i - sprites)].Get()) SetLineAlpha(*line, alpha);
}

// Changes the stored level only, not the alpha on show; a running fade in heads for the new level
// from its next step.
void Multiple2DRenderFading::SetDefaultAlphaOfRenderer(const engine::Drawable* renderer, float alpha) {
  const int sprites = int(spriteRenderers.size());
  for (int i = 0; i < m_RenderersCount; ++i) {
    const engine::Drawable* slot = i < sprites ? static_cast<const engine::Drawable*>(spriteRenderers[size_t(i)].Get())
                                               : lineRenderers[size_t(i - sprites)].Get();
    if (slot && slot == renderer && size_t(i) < defaultAlphas.size()) defaultAlphas[size_t(i)] = alpha;
  }
}

void Multiple2DRenderFading::CheckForEmptyRenderers() const {
  const std::string path = SceneObjectUtils::GetHierarchyPath(&transform(), true);
  for (const auto& sprite : spriteRenderers)
    if (!sprite) engine::Log::Warning("{0}'s Multiple2DRendererFading contains a null SpriteRenderer reference!", path);
  for (const auto& line : lineRenderers)
    if (!line) engine::Log::Warning("{0}'s Multiple2DRendererFading contains a null LineRenderer reference!", path);
}

void Multiple2DRenderFading::SetupDefaultValues() {
  for (int i = 0; i < m_RenderersCount; ++i) defaultAlphas[size_t(i)] = AlphaOf(i);
}

void Multiple2DRenderFading::OnSnapAlpha() {
  for (int i = 0; i < m_RenderersCount; ++i) SetAlphaOf(i, isInOrOut() ? DefaultAlpha(i) : 0);
}

void Multiple2DRenderFading::ClearAlpha() {
  for (int i = 0; i < m_RenderersCount; ++i) SetAlphaOf(i, 0);
}

void Multiple2DRenderFading::SetRenderersEnabled(bool enabled) {
  for (auto& sprite : spriteRenderers)
    if (sprite) sprite->SetEnabled(enabled);
  for (auto& line : lineRenderers)
    if (line) line->SetEnabled(enabled);
}

void Multiple2DRenderFading::OnInvokeEndFadeOut() {
  if (disableFadedObjects) SetRenderersEnabled(false);
}

void Multiple2DRenderFading::OnInvokeStartFadeIn() {
  if (disableFadedObjects) SetRenderersEnabled(true);
}

// Fading out from alpha 1 with an ease factor of 0.2, byte 255 becomes 204, then 163. At byte 2
// rounding gives 2 again, so NextByte forces 1. The fade ends on the update after the last slot
// lands.
void Multiple2DRenderFading::UpdateAlpha() {
  // An empty group (or one whose slots are all gone) is at its target at once.
  StepGroup(
      m_RenderersCount, [this](int i) { return SlotFilled(i) ? AlphaOf(i) : -1.0f; },
      [this](int i) { return DefaultAlpha(i); }, [this](int i, float alpha) { SetAlphaOf(i, alpha); });
}
