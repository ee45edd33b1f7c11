#pragma once
// AnimatorFading: fades an animator's float parameter ("OnAmount" by default) between 0 and 1,
// for pictures whose look an animation drives. FadeSpriteAnimation sets the animator's fade
// bools and pulse trigger; it is not a fader itself.

#include <string>

#include "engine/animation/sprite_animator.h"
#include "engine/base/object.h"
#include "engine/scene/component.h"
#include "game/fading/render_fading.h"

class AnimatorFading : public RenderFading {
  PF_OBJECT(AnimatorFading, RenderFading)

 public:
  float defaultAlpha = 1;
  std::string animationKey = "OnAmount";
  engine::Ref<engine::SpriteAnimator> m_Animator;

  float amount() const;

  static void DeclareFields(engine::Fields<AnimatorFading>& f);

 protected:
  void Awake() override;
  void OnSnapAlpha() override;
  void SetupDefaultValues() override {}
  void OnInvokeEndFadeOut() override;
  void OnInvokeEndFadeIn() override;
  void OnInvokeStartFadeIn() override;
  void OnInvokeStartFadeOut() override;
  void ClearAlpha() override;
  void UpdateAlpha() override;

 private:
  void SetAnimatorEnabled(bool enabled);
};

class FadeSpriteAnimation : public engine::Component {
  PF_OBJECT(FadeSpriteAnimation, engine::Component)

 public:
  void FadeIn();
  void FadeOut();
  void Pulse();

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::SpriteAnimator> m_Animator;
};
