#pragma once
// RenderFading: the base of every component that fades a picture in or out (sprites, groups of
// renderers, UI graphics, line brightness, sequences of other faders). Callers fade or snap it;
// it raises start and end events and calls the start and end hooks its variants use to switch
// renderers on and off. While a fade runs, and only then, it updates once per frame from
// GlobalManagers::onEarlyUpdate, so an idle fader costs nothing per frame.

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/math/animation_curve.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "game/fading/fade_steps.h"

namespace engine {
template <class C>
class Fields;
}

// A point on a timeline that tells the faders bound to its track to fade in (`visible`) or out.
class RenderFadingMarker : public engine::MarkerWithOptions {
  PF_OBJECT(RenderFadingMarker, engine::MarkerWithOptions)

 public:
  bool visible = true;  // fade in when set, out otherwise
  static void DeclareFields(engine::Fields<RenderFadingMarker>& f);
};

class RenderFading : public engine::Component, public engine::INotificationReceiver {
  PF_OBJECT(RenderFading, engine::Component)

 public:
  // Authored.
  bool disableFadedObjects = false;
  bool startFadedIn = true;
  bool fadeInOnEnable = false;
  float fadeSpeed = 2;
  engine::AnimationCurve velocityAnimationCurve = engine::AnimationCurve::Constant(0, 1, 1);
  engine::SceneEvent onStartFadeOut, onEndFadeOut, onStartFadeIn, onEndFadeIn;

  void FadeIn();
  void FadeOut();
  void SnapIn();
  void SnapOut();
  void SetFadeSpeed(float speed) { fadeSpeed = speed; }
  void SetOverrideDefaultState(bool value) { m_OverrideDefaultState = value; }

  bool isInOrOut() const { return m_isTargetInOrOut; }
  bool isFading() const { return m_IsFading; }

  // A timeline notification: a fade marker starts a fade toward its `visible`; others are ignored.
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;

  // The ease factor of one frame: the share of the remaining distance covered this frame. The
  // target is not used; the progress along the curve comes from current / defaultAlpha.
  virtual float GetLerpPercentage(float current, float target, float defaultAlpha) const;

  static void DeclareFields(engine::Fields<RenderFading>& f);

 protected:
  RenderFading() = default;

  // The frame time the fade moves by; UI faders use the unscaled one.
  virtual float FrameTime() const;

  virtual void OnSnapAlpha() = 0;
  virtual void SetupDefaultValues() = 0;
  virtual void OnInvokeEndFadeOut() = 0;
  virtual void OnInvokeEndFadeIn() = 0;
  virtual void OnInvokeStartFadeIn() = 0;
  virtual void OnInvokeStartFadeOut() = 0;
  virtual void ClearAlpha() = 0;
  // Moves the picture one frame toward the target; calls StopFade once it is there.
  virtual void UpdateAlpha() = 0;

  void StartFade();
  void StopFade();
  void SnapAlpha();

  // One byte step of a group of pictures: `alphaOf(i)` is picture i's value (negative for an
  // empty slot, which is skipped), `fullOf(i)` its full value, `setAlpha(i, v)` writes it. Stops
  // the fade when every picture was found at its target before any change.
  template <class Alpha, class Full, class Set>
  void StepGroup(int count, Alpha alphaOf, Full fullOf, Set setAlpha) {
    bool allAtTarget = true;
    for (int i = 0; i < count; ++i) {
      const float value = alphaOf(i);
      if (value < 0) continue;
      const int a = fade_steps::ToByte(value);
      const float full = fullOf(i);
      const int target = isInOrOut() ? fade_steps::ToByte(full) : 0;
      if (a == target) continue;
      allAtTarget = false;
      const float e = GetLerpPercentage(fade_steps::FromByte(a), fade_steps::FromByte(target), full);
      setAlpha(i, fade_steps::FromByte(fade_steps::NextByte(a, target, e)));
    }
    if (allAtTarget) StopFade();
  }

  // The share of k a curve that reads 0 (or less) still gives, so a fade cannot stall on it.
  static constexpr float kCurveFloor = 0.01f;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RaiseStart();
  void RaiseEnd();

  bool m_OverrideDefaultState = true;
  bool m_isTargetInOrOut = false;
  bool m_IsFading = false;
  engine::Subscriptions m_Subscriptions{this};
};
