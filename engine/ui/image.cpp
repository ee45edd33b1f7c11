#include "engine/ui/image.h"

#include "engine/base/time.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(Image, "Engine.Image", Component)

void Image::DeclareFields(Fields<Image>& f) { f.Add("m_Color", &Image::color); }

void Image::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  if (duration <= 0) {
    m_FadeAlpha = alpha;
    m_FadeDuration = 0;
    return;
  }
  m_FadeFrom = m_FadeAlpha;
  m_FadeTo = alpha;
  m_FadeElapsed = 0;
  m_FadeDuration = duration;
  m_FadeUnscaled = ignoreTimeScale;
}

void Image::Update() {
  if (m_FadeDuration <= 0) return;
  m_FadeElapsed += m_FadeUnscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (m_FadeElapsed >= m_FadeDuration) {
    m_FadeAlpha = m_FadeTo;
    m_FadeDuration = 0;
    return;
  }
  m_FadeAlpha = m_FadeFrom + (m_FadeTo - m_FadeFrom) * (m_FadeElapsed / m_FadeDuration);
}

}  // namespace engine
