/*
 * Draws a rectangle, with rounded corners if it has a radius, as a filled polygon and an optional
 * line around it. Both use one list of outline points, built in world space on every draw.
 * CrossFadeAlpha starts a fade that Update advances, and Draw multiplies the resulting alpha into
 * fill and line.
 */
#include "engine/ui/image.h"

#include <array>
#include <cmath>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

PF_REGISTER_TYPE(Image, "Engine.Image", Graphic)

void Image::DeclareFields(Fields<Image>& f) {
  f.Add("m_CornerRadius", &Image::cornerRadius)
      .Add("m_OutlineWidth", &Image::outlineWidth)
      .Add("m_OutlineColor", &Image::outlineColor)
      .Add("m_OutlineOnly", &Image::outlineOnly);
}

void Image::Draw(RenderDevice& device, float alpha) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->GetWorldRect();
  if (r.width <= 0 || r.height <= 0) return;
  // Four corner arcs of a few steps each (a plain rectangle without a radius).
  constexpr int kSteps = 5;
  // Room for 24 points, six per corner; n counts those used, which is 4 without a radius.
  std::array<Vector2, 4 * (kSteps + 1)> outline;
  const float scale = rt->worldScale().y;
  // Capped at half the shorter side so that opposite arcs cannot cross: a radius of 30 in a 100 by
  // 40 box becomes 20.
  const float radius = std::min(cornerRadius * scale, std::min(r.width, r.height) * 0.5f);
  size_t n = 0;
  if (radius <= 0) {
    outline[n++] = {r.xMin(), r.yMin()};
    outline[n++] = {r.xMax(), r.yMin()};
    outline[n++] = {r.xMax(), r.yMax()};
    outline[n++] = {r.xMin(), r.yMax()};
  } else {
    // Counter-clockwise from the bottom right; the angles below rely on this order.
    const Vector2 centres[4] = {{r.xMax() - radius, r.yMin() + radius},
                                {r.xMax() - radius, r.yMax() - radius},
                                {r.xMin() + radius, r.yMax() - radius},
                                {r.xMin() + radius, r.yMin() + radius}};
    for (int corner = 0; corner < 4; ++corner)
      for (int s = 0; s <= kSteps; ++s) {
        // Each corner sweeps a quarter turn in steps of 18 degrees: corner 0 from -90 to 0, corner
        // 1 from 0 to 90. The straight sides are the gaps between one arc's end and the next one's
        // start.
        const float angle = (float(corner) - 1 + float(s) / kSteps) * Mathf::kPi * 0.5f;
        outline[n++] = {centres[corner].x + std::cos(angle) * radius, centres[corner].y + std::sin(angle) * radius};
      }
  }
  device.SetDrawLabel(gameObject()->Name());
  Color fill = DrawColor(alpha);
  fill.a *= m_FadeAlpha;
  if (!outlineOnly) device.DrawPolygon(std::span<const Vector2>(outline.data(), n), fill);
  if (outlineWidth > 0) {
    Color line{outlineColor.r * tint.r, outlineColor.g * tint.g, outlineColor.b * tint.b,
               outlineColor.a * alpha * m_FadeAlpha};
    device.DrawLines(std::span<const Vector2>(outline.data(), n), true, line, outlineWidth * scale);
  }
}

void Image::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // Applies at once and also stops a running fade, because a zero duration means idle to Update.
  if (duration <= 0) {
    m_FadeAlpha = alpha;
    m_FadeDuration = 0;
    return;
  }
  // Starts from the alpha shown now, so a fade begun during another does not jump.
  m_FadeFrom = m_FadeAlpha;
  m_FadeTo = alpha;
  m_FadeElapsed = 0;
  m_FadeDuration = duration;
  m_FadeUnscaled = ignoreTimeScale;
}

void Image::Update() {
  if (m_FadeDuration <= 0) return;
  m_FadeElapsed += m_FadeUnscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
  // Lands exactly on the target however far the last frame overshot. Before that, a fade from 1 to
  // 0 over 2 seconds stands at 0.75 after half a second.
  if (m_FadeElapsed >= m_FadeDuration) {
    m_FadeAlpha = m_FadeTo;
    m_FadeDuration = 0;
    return;
  }
  m_FadeAlpha = m_FadeFrom + (m_FadeTo - m_FadeFrom) * (m_FadeElapsed / m_FadeDuration);
}

}  // namespace engine
