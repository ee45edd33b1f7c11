#include "game/fading/line_renderer_luminosity_fading.h"

#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(LineRendererLuminosityFading, "Project.LineRendererLuminosityFading", RenderFading)

void LineRendererLuminosityFading::DeclareFields(engine::Fields<LineRendererLuminosityFading>& f) {
  f.Add("defaultAlpha", &LineRendererLuminosityFading::defaultAlpha);
}

void LineRendererLuminosityFading::Awake() {
  m_LineRenderer = GetComponent<engine::LineRenderer>();
  RenderFading::Awake();
}

void LineRendererLuminosityFading::SetupDefaultValues() {
  if (engine::LineRenderer* line = m_LineRenderer.Get()) defaultAlpha = line->colorGradient.Evaluate(0).r;
}

// Every colour key becomes the grey of that level, keeping its time and its alpha.
void LineRendererLuminosityFading::SetGrey(float level) {
  engine::LineRenderer* line = m_LineRenderer.Get();
  if (!line) return;
  for (engine::GradientColorKey& key : line->colorGradient.keys) key.color = {level, level, level, key.color.a};
}

void LineRendererLuminosityFading::OnSnapAlpha() { SetGrey(isInOrOut() ? defaultAlpha : 0); }

// Cleared is the full level, not black: what the line shows before any fade starts.
void LineRendererLuminosityFading::ClearAlpha() { SetGrey(defaultAlpha); }

void LineRendererLuminosityFading::UpdateAlpha() {
  // A line without colour keys reads as white and cannot change: nothing to fade.
  engine::LineRenderer* line = m_LineRenderer.Get();
  const bool fadable = line && !line->colorGradient.keys.empty();
  StepGroup(
      1, [&](int) { return fadable ? line->colorGradient.Evaluate(0).r : -1.0f; }, [this](int) { return defaultAlpha; },
      [this](int, float level) { SetGrey(level); });
}
