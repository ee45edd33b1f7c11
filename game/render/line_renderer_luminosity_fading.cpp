#include "game/render/line_renderer_luminosity_fading.h"

#include "engine/scene/game_object.h"
#include "engine/runtime/line_renderer.h"
#include "engine/serialize/reflect.h"
#include "game/render/fade_steps.h"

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
  engine::LineRenderer* line = m_LineRenderer.Get();
  const int target = isInOrOut() ? fade_steps::ToByte(defaultAlpha) : 0;
  const int a = line ? fade_steps::ToByte(line->colorGradient.Evaluate(0).r) : target;
  // A line without colour keys reads as white and cannot change: nothing to fade.
  if (a == target || line->colorGradient.keys.empty()) {
    StopFade();
    return;
  }
  const float e = GetLerpPercentage(fade_steps::FromByte(a), fade_steps::FromByte(target), defaultAlpha);
  SetGrey(fade_steps::FromByte(fade_steps::NextByte(a, target, e)));
}
