/*
 * Looks up a named sprite in a sheet, fits it into the element's rectangle and draws it as a
 * textured quad of two triangles. Draw takes its geometry from DrawnRect, and an empty rectangle
 * from there means nothing is drawn. The sheet and sprite are looked up by name on each call, so a
 * change to either string takes effect at the next draw.
 */
#include "engine/ui/sprite_image.h"

#include <algorithm>

#include "engine/render/render_device.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

PF_REGISTER_TYPE(SpriteImage, "Engine.SpriteImage", Graphic)

void SpriteImage::DeclareFields(Fields<SpriteImage>& f) {
  f.Add("spriteSheet", &SpriteImage::spriteSheet).Add("sprite", &SpriteImage::sprite);
}

namespace {
const Sprite* FindSprite(const std::string& sheetPath, const std::string& name) {
  if (sheetPath.empty() || name.empty()) return nullptr;
  const SpriteSheet* sheet = RenderAssets::Get().FindSpriteSheet(sheetPath);
  return sheet ? sheet->Find(name) : nullptr;
}
}  // namespace

Rect SpriteImage::DrawnRect() const {
  RectTransform* rt = rectTransform();
  const Sprite* s = FindSprite(spriteSheet, sprite);
  if (!rt || !s || s->rect.width <= 0 || s->rect.height <= 0) return {};
  const Rect r = rt->GetWorldRect();
  // The smaller ratio lets the whole sprite fit. A 64 by 32 sprite in a 200 by 200 rectangle gets
  // min(3.125, 6.25) = 3.125, so it is drawn 200 by 100 with 50 left above and below.
  const float fit = std::min(r.width / float(s->rect.width), r.height / float(s->rect.height));
  if (fit <= 0) return {};
  const float w = float(s->rect.width) * fit, h = float(s->rect.height) * fit;
  return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

void SpriteImage::Draw(RenderDevice& device, float alpha) {
  const Sprite* s = FindSprite(spriteSheet, sprite);
  const Rect r = DrawnRect();
  if (!s || r.width <= 0) return;
  const Vector2 uv0 = s->UvMin(), uv1 = s->UvMax();
  const Color c = DrawColor(alpha);
  m_Quad.Clear();
  // The v coordinates are swapped against y: the yMin edge takes uv1.y and the yMax edge uv0.y.
  m_Quad.vertices.push_back({{r.xMin(), r.yMin()}, c, {uv0.x, uv1.y}});
  m_Quad.vertices.push_back({{r.xMax(), r.yMin()}, c, {uv1.x, uv1.y}});
  m_Quad.vertices.push_back({{r.xMax(), r.yMax()}, c, {uv1.x, uv0.y}});
  m_Quad.vertices.push_back({{r.xMin(), r.yMax()}, c, {uv0.x, uv0.y}});
  m_Quad.AddTriangle(0, 1, 2);
  m_Quad.AddTriangle(0, 2, 3);
  device.SetDrawLabel(gameObject()->Name());
  device.DrawTriangles(m_Quad.vertices, m_Quad.indices, s->sheet->Texture(device));
}

}  // namespace engine
