#pragma once
// MultipleCanvasRenderFading: fades a group of UI images and texts together, each between 0 and
// its own full alpha (`defaultAlphas`: the images first, then the texts), a byte per step, on
// unscaled time so menus fade while the game is paused.

#include <vector>

#include "engine/base/object.h"
#include "game/fading/render_fading.h"

namespace engine {
class Graphic;
class Image;
class UIText;
}  // namespace engine

class MultipleCanvasRenderFading : public RenderFading {
  PF_OBJECT(MultipleCanvasRenderFading, RenderFading)

 public:
  static void DeclareFields(engine::Fields<MultipleCanvasRenderFading>& f);
  std::vector<float> defaultAlphas;
  std::vector<engine::Ref<engine::Image>> graphics;
  std::vector<engine::Ref<engine::UIText>> uiTexts;

  int graphicsCount() const { return int(graphics.size()); }
  int textCount() const { return int(uiTexts.size()); }
  int renderersCount() const { return m_RenderersCount; }

  void SetDefaultAlpha(int i, float alpha);
  // Sets the full alpha of every slot that holds this image or text.
  void SetDefaultAlphaOfGraphic(const engine::Graphic* graphic, float alpha);
  // Appends an image with its current alpha as its full alpha; the texts' entries move up one
  // place, each keeping its value.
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
  // Slot i: image i, then text i - graphicsCount; null for an empty slot or one past both lists.
  engine::Graphic* At(int i) const;
  float DefaultAlpha(int i) const;
  void SetEnabled(bool enabled);
  int m_RenderersCount = 0;
};
