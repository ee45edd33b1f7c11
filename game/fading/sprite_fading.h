#pragma once
// SpriteFading: fades the alpha of its object's sprite between 0 and its full alpha, easing and
// then landing on the target once the remaining distance is within one frame's time.

#include "engine/base/object.h"
#include "game/fading/render_fading.h"

namespace engine {
class SpriteRenderer;
}

class SpriteFading : public RenderFading {
  PF_OBJECT(SpriteFading, RenderFading)

 public:
  float defaultAlpha = 1;

  engine::SpriteRenderer* spriteRenderer() const { return m_SpriteRenderer.Get(); }
  float TargetAlpha() const { return isInOrOut() ? defaultAlpha : 0; }

  static void DeclareFields(engine::Fields<SpriteFading>& f);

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
  void SetAlpha(float alpha);
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
};
