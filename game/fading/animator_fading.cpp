/*
 * Drives fades through sprite animator parameters. AnimatorFading keeps its current amount in the
 * float named by animationKey, which UpdateAlpha steps towards 1 or 0, while the start and end
 * hooks switch the animator on and off. FadeSpriteAnimation only sets flags and a trigger, leaving
 * the motion to the animator. Both do without an animator by skipping the work.
 */
#include "game/fading/animator_fading.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(AnimatorFading, "Project.AnimatorFading", RenderFading)
PF_DEFINE_TYPE(FadeSpriteAnimation, "Project.FadeSpriteAnimation", engine::Component)

void AnimatorFading::DeclareFields(engine::Fields<AnimatorFading>& f) {
  f.Add("defaultAlpha", &AnimatorFading::defaultAlpha).Add("animationKey", &AnimatorFading::animationKey);
}

void AnimatorFading::Awake() {
  // Found before the base's Awake, so it is there if the base calls a hook.
  if (!m_Animator) m_Animator = GetComponent<engine::SpriteAnimator>();
  RenderFading::Awake();
}

float AnimatorFading::amount() const { return m_Animator ? m_Animator->GetFloat(animationKey) : 0; }

void AnimatorFading::SetAnimatorEnabled(bool enabled) {
  if (disableFadedObjects && m_Animator) m_Animator->SetEnabled(enabled);
}

void AnimatorFading::OnInvokeEndFadeOut() { SetAnimatorEnabled(false); }
void AnimatorFading::OnInvokeEndFadeIn() { SetAnimatorEnabled(false); }
void AnimatorFading::OnInvokeStartFadeIn() { SetAnimatorEnabled(true); }
void AnimatorFading::OnInvokeStartFadeOut() { SetAnimatorEnabled(true); }

// Zeroing defaultAlpha as well means a later snap to the faded-in state also gives 0.
void AnimatorFading::ClearAlpha() {
  defaultAlpha = 0;
  if (m_Animator) m_Animator->SetFloat(animationKey, 0);
}

void AnimatorFading::OnSnapAlpha() {
  if (!m_Animator) return;
  m_Animator->SetFloat(animationKey, isInOrOut() ? defaultAlpha : 0);
  m_Animator->Advance(FrameTime());
}

void AnimatorFading::UpdateAlpha() {
  const float target = isInOrOut() ? 1.0f : 0.0f;
  if (!m_Animator) {
    // With nothing to step, the target could never be reached, so the fade ends now.
    StopFade();
    return;
  }
  const float a = m_Animator->GetFloat(animationKey);
  // At the target the fade is over and the value stays exactly there: stepping on past it would
  // leave it a step short once the frame time is below a step.
  if (a == target) {
    StopFade();
    return;
  }
  // At fadeSpeed 1 about 1% of the gap is left after one second, whatever the frame rate. From 0
  // towards 1 with a 0.1 second frame, e is about 0.63 and c about 0.37.
  const float e = std::exp(-4.605171f * FrameTime() * fadeSpeed);
  float c = target * (1 - e) + a * e;
  // At least a 255th of the way each frame, never past the target.
  const float remaining = target - c;
  c += std::copysign(std::min(std::abs(remaining), 1.0f / 255), remaining);
  // Snapping to the exact target lets the equality test above end the fade on the next update:
  // with a 0.02 second frame, 0.985 becomes 1.
  m_Animator->SetFloat(animationKey, std::abs(c - target) <= FrameTime() ? target : c);
}

void FadeSpriteAnimation::Awake() { m_Animator = GetComponent<engine::SpriteAnimator>(); }

void FadeSpriteAnimation::FadeIn() {
  if (!m_Animator) return;
  m_Animator->SetBool("FadeIn", true);
  m_Animator->SetBool("FadeOut", false);
}

void FadeSpriteAnimation::FadeOut() {
  if (!m_Animator) return;
  m_Animator->SetBool("FadeIn", false);
  m_Animator->SetBool("FadeOut", true);
}

void FadeSpriteAnimation::Pulse() {
  if (!m_Animator) return;
  // Both fade flags are cleared first, so neither is still set when the pulse triggers.
  m_Animator->SetBool("FadeIn", false);
  m_Animator->SetBool("FadeOut", false);
  m_Animator->SetTrigger("Pulse");
}
