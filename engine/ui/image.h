#pragma once
// Image: a picture of the screen-space UI (a panel, a logo, a background, a loading spinner) with
// its colour, its enabled state and an alpha that fades over time. On a canvas it fills its
// rectangle (its corners rounded by `cornerRadius` reference units) and, with an outline width,
// rings it in `outlineColor`.

#include "engine/math/color.h"
#include "engine/ui/graphic.h"

namespace engine {

template <class C>
class Fields;

class Image : public Graphic {
  PF_OBJECT(Image, Graphic)

 public:
  float cornerRadius = 0;
  float outlineWidth = 0;
  Color outlineColor = Color::black();
  // Draws only the outline.
  bool outlineOnly = false;
  // Keeps a picture's proportions when its rectangle is sized to the screen.
  bool preserveAspect = false;

  void Draw(RenderDevice& device, float alpha) override;

  // The alpha the fade multiplies the colour by (1 when no fade ever ran).
  float fadeAlpha() const { return m_FadeAlpha; }
  // The colour as drawn: its alpha times the fade alpha.
  Color drawnColor() const { return {color.r, color.g, color.b, color.a * m_FadeAlpha}; }
  bool isFading() const { return m_FadeDuration > 0; }

  // Moves the fade alpha from where it is to `alpha` over `duration` seconds of frame time,
  // unscaled time when `ignoreTimeScale` is set; a duration of 0 or less sets it at once.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  static void DeclareFields(Fields<Image>& f);

 protected:
  void Update() override;

 private:
  float m_FadeAlpha = 1;
  float m_FadeFrom = 1;
  float m_FadeTo = 1;
  float m_FadeElapsed = 0;
  float m_FadeDuration = 0;  // 0: no fade running
  bool m_FadeUnscaled = true;
};

}  // namespace engine
