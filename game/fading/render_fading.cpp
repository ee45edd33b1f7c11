#include "game/fading/render_fading.h"

#include <cmath>
#include <limits>

#include "engine/base/time.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"

PF_REGISTER_TYPE(RenderFading, "Project.RenderFading", engine::Component)
PF_REGISTER_TYPE(RenderFadingMarker, "Project.RenderFadingMarker", engine::MarkerWithOptions)

void RenderFading::DeclareFields(engine::Fields<RenderFading>& f) {
  f.Add("m_OverrideDefaultState", &RenderFading::m_OverrideDefaultState)
      .Add("disableFadedObjects", &RenderFading::disableFadedObjects)
      .Add("startFadedIn", &RenderFading::startFadedIn)
      .Add("fadeInOnEnable", &RenderFading::fadeInOnEnable)
      .Add("fadeSpeed", &RenderFading::fadeSpeed)
      .Add("onStartFadeOut", &RenderFading::onStartFadeOut)
      .Add("onEndFadeOut", &RenderFading::onEndFadeOut)
      .Add("onStartFadeIn", &RenderFading::onStartFadeIn)
      .Add("onEndFadeIn", &RenderFading::onEndFadeIn);
}

void RenderFading::FadeIn() {
  m_isTargetInOrOut = true;
  StartFade();
}

void RenderFading::FadeOut() {
  m_isTargetInOrOut = false;
  StartFade();
}

void RenderFading::SnapIn() {
  m_isTargetInOrOut = true;
  SnapAlpha();
}

void RenderFading::SnapOut() {
  m_isTargetInOrOut = false;
  SnapAlpha();
}

void RenderFadingMarker::DeclareFields(engine::Fields<RenderFadingMarker>& f) {
  f.Add("visible", &RenderFadingMarker::visible);
}

void RenderFading::OnNotify(engine::Playable*, const engine::INotification& notification, engine::Object*) {
  if (const auto* marker = dynamic_cast<const RenderFadingMarker*>(&notification)) {
    m_isTargetInOrOut = marker->visible;
    StartFade();
  }
}

float RenderFading::FrameTime() const { return engine::Time::deltaTime(); }

float RenderFading::GetLerpPercentage(float current, float /*target*/, float defaultAlpha) const {
  // The share of the way covered this frame: 99 % of it in 1 / fadeSpeed seconds whatever the
  // frame rate. It is not cut to a few decimals: at a high refresh rate that made it 0 and the
  // fade crawled at the smallest step there is.
  const float k = 1.0f - std::exp(-4.605171f * FrameTime() * fadeSpeed);
  float progress = 0;
  if (defaultAlpha != 0) {
    float c = current / defaultAlpha;
    if (std::isnan(c)) c = 0;
    progress = m_isTargetInOrOut ? c : 1 - c;
  }
  float f = k * velocityAnimationCurve.Evaluate(progress);
  // A curve that reads 0 somewhere would hold the fade there for ever: it still moves a little.
  if (!(f > 0)) f = k * kCurveFloor;
  if (!(f > 0)) f = std::numeric_limits<float>::denorm_min();
  return f;
}

void RenderFading::RaiseStart() {
  if (m_isTargetInOrOut) {
    onStartFadeIn.Raise();
    OnInvokeStartFadeIn();
  } else {
    onStartFadeOut.Raise();
    OnInvokeStartFadeOut();
  }
}

void RenderFading::RaiseEnd() {
  if (m_isTargetInOrOut) {
    onEndFadeIn.Raise();
    OnInvokeEndFadeIn();
  } else {
    onEndFadeOut.Raise();
    OnInvokeEndFadeOut();
  }
}

void RenderFading::StartFade() {
  RaiseStart();
  if (m_IsFading) return;
  m_IsFading = true;
  m_Subscriptions.Add(GlobalManagers::onEarlyUpdate, [this] { UpdateAlpha(); });
}

void RenderFading::StopFade() {
  if (!m_IsFading) return;
  m_IsFading = false;
  m_Subscriptions.Clear();
  RaiseEnd();
}

void RenderFading::SnapAlpha() {
  RaiseStart();
  OnSnapAlpha();
  RaiseEnd();
}

void RenderFading::Awake() {
  if (m_OverrideDefaultState) SetupDefaultValues();
}

void RenderFading::OnEnable() {
  if (!fadeInOnEnable) return;
  ClearAlpha();
  m_isTargetInOrOut = true;
  StartFade();
}

void RenderFading::Start() {
  if (startFadedIn || m_IsFading) return;
  m_isTargetInOrOut = false;
  SnapAlpha();
}

void RenderFading::OnDisable() { StopFade(); }

void RenderFading::OnDestroy() {
  // Disabling has already stopped any fade; this only guards a destroy that skipped it.
  if (m_IsFading) {
    m_IsFading = false;
    m_Subscriptions.Clear();
  }
}
