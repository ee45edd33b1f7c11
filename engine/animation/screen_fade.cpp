#include "engine/animation/screen_fade.h"

#include <array>

#include "engine/render/render_device.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(ScreenFade, "Engine.ScreenFade", Drawable)

void ScreenFade::DeclareFields(Fields<ScreenFade>& f) {
  f.Add("m_Color", &ScreenFade::color).Add("m_Alpha", &ScreenFade::alpha);
}

void ScreenFade::Draw(RenderDevice& device) {
  // The frame driver draws every drawable of an active object; a disabled fade is a hidden one.
  if (!isActiveAndEnabled() || alpha <= 0) return;
  const Camera2D& view = device.Camera();
  // A little past the view's edges, so rounding never leaves a lit line at the border.
  const Vector2 half = view.HalfExtents(device.ViewportSize()) * 1.01f;
  const Vector2 c = view.position;
  const std::array<Vector2, 4> quad{Vector2(c.x - half.x, c.y - half.y), Vector2(c.x + half.x, c.y - half.y),
                                    Vector2(c.x + half.x, c.y + half.y), Vector2(c.x - half.x, c.y + half.y)};
  Color shown = color;
  shown.a *= alpha > 1 ? 1 : alpha;
  device.DrawPolygon(quad, shown);
}

}  // namespace engine
