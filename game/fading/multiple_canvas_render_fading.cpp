#include "game/fading/multiple_canvas_render_fading.h"

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

PF_DEFINE_TYPE(MultipleCanvasRenderFading, "Project.MultipleCanvasRenderFading", RenderFading)

float MultipleCanvasRenderFading::FrameTime() const { return engine::Time::unscaledDeltaTime(); }

void MultipleCanvasRenderFading::Awake() {
  m_RenderersCount = int(graphics.size());
  if (int(defaultAlphas.size()) < m_RenderersCount) defaultAlphas.resize(size_t(m_RenderersCount), 1.0f);
  RenderFading::Awake();
}

float MultipleCanvasRenderFading::DefaultAlpha(int i) const {
  return size_t(i) < defaultAlphas.size() ? defaultAlphas[size_t(i)] : 1.0f;
}

void MultipleCanvasRenderFading::SetDefaultAlpha(int i, float alpha) {
  if (i >= 0 && size_t(i) < defaultAlphas.size()) defaultAlphas[size_t(i)] = alpha;
}

void MultipleCanvasRenderFading::SetDefaultAlphaOfGraphic(const engine::Image* graphic, float alpha) {
  for (size_t i = 0; i < graphics.size(); ++i)
    if (graphic && graphics[i].Get() == graphic && i < defaultAlphas.size()) defaultAlphas[i] = alpha;
}

void MultipleCanvasRenderFading::AddGraphic(engine::Image* graphic) {
  graphics.emplace_back(graphic);
  // The graphics come first: the new one's entry goes right after the others, ahead of any entry
  // that follows them.
  const size_t place = graphics.size() - 1;
  if (defaultAlphas.size() < place) defaultAlphas.resize(place, 1.0f);
  defaultAlphas.insert(defaultAlphas.begin() + std::ptrdiff_t(place), graphic ? graphic->color.a : 1.0f);
  m_RenderersCount = int(graphics.size());
}

void MultipleCanvasRenderFading::SetupDefaultValues() {
  for (size_t i = 0; i < graphics.size(); ++i)
    if (graphics[i]) defaultAlphas[i] = graphics[i]->color.a;
}

void MultipleCanvasRenderFading::OnSnapAlpha() {
  for (int i = 0; i < m_RenderersCount; ++i)
    if (engine::Image* g = graphics[size_t(i)].Get()) g->color.a = isInOrOut() ? DefaultAlpha(i) : 0;
}

void MultipleCanvasRenderFading::ClearAlpha() {
  for (auto& g : graphics)
    if (g) g->color.a = 0;
}

void MultipleCanvasRenderFading::SetEnabled(bool enabled) {
  for (auto& g : graphics)
    if (g) g->SetEnabled(enabled);
}

void MultipleCanvasRenderFading::OnInvokeEndFadeOut() {
  if (disableFadedObjects) SetEnabled(false);
}

void MultipleCanvasRenderFading::OnInvokeStartFadeIn() {
  if (disableFadedObjects) SetEnabled(true);
}

void MultipleCanvasRenderFading::UpdateAlpha() {
  StepGroup(
      m_RenderersCount,
      [this](int i) {
        const engine::Image* g = graphics[size_t(i)].Get();
        return g ? g->color.a : -1.0f;
      },
      [this](int i) { return DefaultAlpha(i); }, [this](int i, float alpha) { graphics[size_t(i)]->color.a = alpha; });
}
