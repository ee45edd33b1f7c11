#pragma once
// LineRendererLuminosityFading: fades the brightness of a line renderer's colour gradient between
// black and a grey level (`defaultAlpha`), a byte per step; the gradient's alphas are untouched.

#include "engine/base/object.h"
#include "game/fading/render_fading.h"

namespace engine {
class LineRenderer;
}

class LineRendererLuminosityFading : public RenderFading {
  PF_OBJECT(LineRendererLuminosityFading, RenderFading)

 public:
  float defaultAlpha = 1;  // the full brightness level

  static void DeclareFields(engine::Fields<LineRendererLuminosityFading>& f);

 protected:
  void Awake() override;
  void OnSnapAlpha() override;
  void SetupDefaultValues() override;
  void OnInvokeEndFadeOut() override {}
  void OnInvokeEndFadeIn() override {}
  void OnInvokeStartFadeIn() override {}
  void OnInvokeStartFadeOut() override {}
  void ClearAlpha() override;
  void UpdateAlpha() override;

 private:
  void SetGrey(float level);
  engine::Ref<engine::LineRenderer> m_LineRenderer;
};
