/*
 * Turns a text with inline pictures into two triangle batches, one of glyphs and one of sprites,
 * placed in the world by the object's transform. Drawing first refreshes a cached layout, which
 * resolves the font atlas and the sheet and splits the text into runs. The anchor maths reads the
 * block's size and line widths from that cache, so it means something only after a layout of the
 * current text.
 */
#include "engine/ui/inline_sprite_text.h"

#include "engine/base/log.h"
#include "engine/render/font.h"
#include "engine/render/render_device.h"
#include "engine/render/sprite_sheet.h"
#include "engine/render/text_layout.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(InlineSpriteText, "Engine.InlineSpriteText", Drawable)

InlineSpriteText::InlineSpriteText() = default;
// The body runs before the members are destroyed, so the texture is released while the font and
// its atlas still exist.
InlineSpriteText::~InlineSpriteText() { m_AtlasTexture.Release(); }

void InlineSpriteText::DeclareFields(Fields<InlineSpriteText>& f) {
  f.Add("m_Text", &InlineSpriteText::text)
      .Add("m_SpriteSheet", &InlineSpriteText::spriteSheet)
      .Add("m_FontSize", &InlineSpriteText::fontSize)
      .Add("m_Color", &InlineSpriteText::color)
      .Add("m_Anchor", &InlineSpriteText::anchor)
      .Add("m_MaxWidth", &InlineSpriteText::maxWidth);
}

const SpriteSheet* InlineSpriteText::Sheet() const {
  if (m_SheetByCode) return m_SheetByCode;
  return spriteSheet.empty() ? nullptr : RenderAssets::Get().FindSpriteSheet(spriteSheet);
}

GlyphAtlas* InlineSpriteText::Atlas() {
  // The flag is set before the attempt, so a failed search or load is logged once per object and
  // not on every frame; the font then stays null.
  if (!m_FontTried) {
    m_FontTried = true;
    std::string error;
    const std::string path = Font::FindDefaultFontPath(error);
    auto font = std::make_unique<Font>();
    if (!path.empty() && font->Load(path, error))
      m_Font = std::move(font);
    else
      Log::Warning("Text on '{0}' is laid out without a font: {1}", gameObject()->Name(), error);
  }
  return m_Font ? &m_Font->Atlas(kAtlasPixelSize) : nullptr;
}

const InlineSpriteLayout& InlineSpriteText::Layout() {
  GlyphAtlas* atlas = Atlas();
  const SpriteSheet* sheet = Sheet();
  // Colour and anchor are left out because they are applied while drawing, so changing them costs
  // no new layout. The sheet and the atlas are compared by address.
  if (m_LaidOut && text == m_LaidOutText && fontSize == m_LaidOutFontSize && maxWidth == m_LaidOutMaxWidth &&
      sheet == m_LaidOutSheet && atlas == m_LaidOutAtlas)
    return m_Layout;
  LayoutInlineSprites(text, atlas, sheet, fontSize, m_Layout, maxWidth);
  m_LaidOut = true;
  m_LaidOutText = text;
  m_LaidOutFontSize = fontSize;
  m_LaidOutMaxWidth = maxWidth;
  m_LaidOutSheet = sheet;
  m_LaidOutAtlas = atlas;
  return m_Layout;
}

Vector2 InlineSpriteText::Origin() const {
  // The anchor is read as three rows of three: value 5 gives row 1 here and column 2 in
  // LineOffset, so middle right.
  const int row = static_cast<int>(anchor) / 3;  // 0 upper, 1 middle, 2 lower
  const float h = m_Layout.size.y;
  return {0, row == 0 ? 0.0f : row == 1 ? h * 0.5f : h};
}

float InlineSpriteText::LineOffset(int line) const {
  const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
  const float w =
      line >= 0 && static_cast<size_t>(line) < m_Layout.lineWidths.size() ? m_Layout.lineWidths[size_t(line)] : 0;
  return column == 0 ? 0.0f : column == 1 ? -w * 0.5f : -w;
}

TextureHandle InlineSpriteText::AtlasTexture(RenderDevice& device) {
  GlyphAtlas* atlas = m_Font ? &m_Font->Atlas(kAtlasPixelSize) : nullptr;
  return atlas ? m_AtlasTexture.For(device, *atlas) : TextureHandle{};
}

void InlineSpriteText::Draw(RenderDevice& device) {
  Layout();
  GlyphAtlas* atlas = m_Font ? &m_Font->Atlas(kAtlasPixelSize) : nullptr;
  const Vector2 origin = Origin();
  const Transform& t = transform();
  auto world = [&](Vector2 local) {
    const Vector3 p = t.TransformPoint(Vector3(local.x, local.y, 0));
    return Vector2(p.x, p.y);
  };
  m_Glyphs.Clear();
  m_Sprites.Clear();
  const SpriteSheet* sheet = m_LaidOutSheet;
  for (const InlineSpriteRun& run : m_Layout.runs) {
    const float x = origin.x + LineOffset(run.line) + run.x;
    if (!run.sprite) {
      if (!atlas) continue;
      // AppendText adds to a buffer shared by all text runs. The mark limits the transform below
      // to this run's vertices; earlier ones are in world space already and would be moved twice.
      const size_t first = m_Glyphs.vertices.size();
      const Vector2 top(x, origin.y - float(run.line) * m_Layout.lineHeight);
      AppendText(*atlas, std::string_view(text).substr(run.begin, run.end - run.begin), top, fontSize, color,
                 TextAnchor::UpperLeft, m_Glyphs);
      for (size_t i = first; i < m_Glyphs.vertices.size(); ++i)
        m_Glyphs.vertices[i].position = world(m_Glyphs.vertices[i].position);
      continue;
    }
    const Vector2 uv0 = run.sprite->UvMin(), uv1 = run.sprite->UvMax();
    const float x0 = x, x1 = x + run.rect.width;
    const float y0 = origin.y + run.rect.y, y1 = y0 + run.rect.height;
    const uint32_t b = m_Sprites.BaseIndex();
    // The lower corners take the larger v, so v grows downwards while y grows upwards.
    m_Sprites.vertices.push_back({world({x0, y0}), color, {uv0.x, uv1.y}});
    m_Sprites.vertices.push_back({world({x1, y0}), color, {uv1.x, uv1.y}});
    m_Sprites.vertices.push_back({world({x1, y1}), color, {uv1.x, uv0.y}});
    m_Sprites.vertices.push_back({world({x0, y1}), color, {uv0.x, uv0.y}});
    m_Sprites.AddTriangle(b, b + 1, b + 2);
    m_Sprites.AddTriangle(b, b + 2, b + 3);
  }
  // A draw takes one texture, hence two batches; the sprites come second, over the glyphs.
  if (!m_Glyphs.indices.empty()) device.DrawTriangles(m_Glyphs.vertices, m_Glyphs.indices, AtlasTexture(device));
  if (!m_Sprites.indices.empty() && sheet)
    device.DrawTriangles(m_Sprites.vertices, m_Sprites.indices, sheet->Texture(device));
}

bool InlineSpriteText::GetWorldBounds(Bounds& out) const {
  (void)out;
  return false;  // never culled out: the layout is made while drawing
}

}  // namespace engine
