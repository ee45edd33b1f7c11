#pragma once
// Multiple2DRenderFading: fades a group of sprites and line renderers together, each between 0
// and its own full alpha (`defaultAlphas`: the sprites first, then the lines), a byte per step.

#include <vector>

#include "engine/base/object.h"
#include "game/fading/render_fading.h"

namespace engine {
class SpriteRenderer;
class LineRenderer;
class Drawable;
}  // namespace engine

class Multiple2DRenderFading : public RenderFading {
  PF_OBJECT(Multiple2DRenderFading, RenderFading)

 public:
  static void DeclareFields(engine::Fields<Multiple2DRenderFading>& f);
  std::vector<float> defaultAlphas;
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
  std::vector<engine::Ref<engine::LineRenderer>> lineRenderers;

  int renderersCount() const { return m_RenderersCount; }
  // Sets the full alpha of every slot that holds this renderer.
  void SetDefaultAlphaOfRenderer(const engine::Drawable* renderer, float alpha);
  // Warns about every empty slot, naming the object.
  void CheckForEmptyRenderers() const;

 protected:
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
  // The full alpha of slot i; 1 for a slot the authored list does not reach.
  float DefaultAlpha(int i) const;
  bool SlotFilled(int i) const;
  float AlphaOf(int i) const;
  void SetAlphaOf(int i, float alpha);
  void SetRenderersEnabled(bool enabled);

  int m_RenderersCount = 0;
};
