/*
 * Fades UI images and texts through one slot numbering that At resolves, images before texts, with
 * defaultAlphas in the same order. Awake and AddGraphic are the places that refresh the slot
 * count, so a graphic put into the lists directly after Awake can be left out of the loops.
 * Snapping writes the alphas at once, while a fade moves them through StepGroup on each update.
 */
#include "game/fading/multiple_canvas_render_fading.h"

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

PF_REGISTER_TYPE(MultipleCanvasRenderFading, "Project.MultipleCanvasRenderFading", RenderFading)

void MultipleCanvasRenderFading::DeclareFields(engine::Fields<MultipleCanvasRenderFading>& f) {
  f.Add("defaultAlphas", &MultipleCanvasRenderFading::defaultAlphas)
      .Add("graphics", &MultipleCanvasRenderFading::graphics)
      .Add("uiTexts", &MultipleCanvasRenderFading::uiTexts);
}

// GetLerpPercentage takes its ease factor from this time. With a frame time of 0 the factor would
// be almost nothing and the group would creep one byte per frame, 255 frames for a full fade.
float MultipleCanvasRenderFading::FrameTime() const { return engine::Time::unscaledDeltaTime(); }

void MultipleCanvasRenderFading::Awake() {
  m_RenderersCount = graphicsCount() + textCount();
  if (int(defaultAlphas.size()) < m_RenderersCount) defaultAlphas.resize(size_t(m_RenderersCount), 1.0f);
  RenderFading::Awake();
}

engine::Graphic* MultipleCanvasRenderFading::At(int i) const {
  if (i < 0) return nullptr;
  if (i < graphicsCount()) return graphics[size_t(i)].Get();
  const int text = i - graphicsCount();
  return text < textCount() ? uiTexts[size_t(text)].Get() : nullptr;
}

float MultipleCanvasRenderFading::DefaultAlpha(int i) const {
  return size_t(i) < defaultAlphas.size() ? defaultAlphas[size_t(i)] : 1.0f;
}

void MultipleCanvasRenderFading::SetDefaultAlpha(int i, float alpha) {
  if (i >= 0 && size_t(i) < defaultAlphas.size()) defaultAlphas[size_t(i)] = alpha;
}

void MultipleCanvasRenderFading::SetDefaultAlphaOfGraphic(const engine::Graphic* graphic, float alpha) {
  // Without this test a null argument would match every empty slot and overwrite its level.
  if (!graphic) return;
  for (int i = 0; i < m_RenderersCount; ++i)
    if (At(i) == graphic) SetDefaultAlpha(i, alpha);
}

// An image added while transparent gets a full alpha of 0, so it stays invisible on a fade in
// until SetDefaultAlpha raises it.
void MultipleCanvasRenderFading::AddGraphic(engine::Image* graphic) {
  graphics.emplace_back(graphic);
  // The new image's entry goes right after the other images', ahead of the texts' entries.
  const size_t place = graphics.size() - 1;
  // A short list is padded first because the insert position must not lie past the end. With 2
  // images, 1 text and levels {a, b, t}, place is 2 and the result is {a, b, new, t}.
  if (defaultAlphas.size() < place) defaultAlphas.resize(place, 1.0f);
  defaultAlphas.insert(defaultAlphas.begin() + std::ptrdiff_t(place), graphic ? graphic->color.a : 1.0f);
  m_RenderersCount = graphicsCount() + textCount();
  if (int(defaultAlphas.size()) < m_RenderersCount) defaultAlphas.resize(size_t(m_RenderersCount), 1.0f);
}

// An empty slot keeps its authored or padded level, as there is no alpha to read.
void MultipleCanvasRenderFading::SetupDefaultValues() {
  for (int i = 0; i < m_RenderersCount; ++i)
    if (const engine::Graphic* g = At(i)) defaultAlphas[size_t(i)] = g->color.a;
}

void MultipleCanvasRenderFading::OnSnapAlpha() {
  for (int i = 0; i < m_RenderersCount; ++i)
    if (engine::Graphic* g = At(i)) g->color.a = isInOrOut() ? DefaultAlpha(i) : 0;
}

void MultipleCanvasRenderFading::ClearAlpha() {
  for (int i = 0; i < m_RenderersCount; ++i)
    if (engine::Graphic* g = At(i)) g->color.a = 0;
}

void MultipleCanvasRenderFading::SetEnabled(bool enabled) {
  // The texts go first, then the images.
  for (auto& t : uiTexts)
    if (t) t->SetEnabled(enabled);
  for (auto& g : graphics)
    if (g) g->SetEnabled(enabled);
}

void MultipleCanvasRenderFading::OnInvokeEndFadeOut() {
  if (disableFadedObjects) SetEnabled(false);
}

void MultipleCanvasRenderFading::OnInvokeStartFadeIn() {
  if (disableFadedObjects) SetEnabled(true);
}

// The -1 for an empty slot makes StepGroup skip it before the write, which is why the setter uses
// At(i) without a null test.
void MultipleCanvasRenderFading::UpdateAlpha() {
  StepGroup(
      m_RenderersCount,
      [this](int i) {
        const engine::Graphic* g = At(i);
        return g ? g->color.a : -1.0f;
      },
      [this](int i) { return DefaultAlpha(i); }, [this](int i, float alpha) { At(i)->color.a = alpha; });
}
