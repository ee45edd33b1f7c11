#pragma once
// MultipleCanvasRenderFading: fades a group of UI graphics together, each between 0 and its own
// full alpha, a byte per step, on unscaled time so menus fade while the game is paused.
// Interim: only UI images take part; UI texts join (after the graphics in `defaultAlphas`) when
// the UI text component exists.

#include <vector>

#include "engine/base/object.h"
#include "game/fading/render_fading.h"

namespace engine {
class Image;
}

class MultipleCanvasRenderFading : public RenderFading {
  PF_OBJECT(MultipleCanvasRenderFading, RenderFading)

 public:
  std::vector<float> defaultAlphas;
  std::vector<engine::Ref<engine::Image>> graphics;

  int graphicsCount() const { return int(graphics.size()); }
  int textCount() const { return 0; }
  int renderersCount() const { return m_RenderersCount; }

  void SetDefaultAlpha(int i, float alpha);
  void SetDefaultAlphaOfGraphic(const engine::Image* graphic, float alpha);
  // Appends a graphic with its current alpha as its full alpha.
  void AddGraphic(engine::Image* graphic);

 protected:
  float FrameTime() const override;
  void Awake() override;
  void OnSnapAlpha() override;
  void SetupDefaultValues() override;
  void OnInvokeEndFadeOut() override;
  void OnInvokeEndFadeIn() override {}
  void OnInvokeStartFadeIn() override;
  void OnInvokeStartFadeOut() override {}
  void ClearAlpha() override;
  void UpdateAlpha() override;

 private:
  float DefaultAlpha(int i) const;
  void SetEnabled(bool enabled);
  int m_RenderersCount = 0;
};
