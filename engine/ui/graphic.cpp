/*
 * Measures, wraps and draws UI texts, and computes the tinted colour of a graphic. Faces are
 * loaded once per font name and shared by the texts that name them, each with one atlas and one
 * texture. A draw wraps the text if its cached lines are stale, finds the anchor point in the
 * rectangle, lays glyph quads out on the atlas, lets the modifier move them and then fetches the
 * texture. Measuring uses the same atlas as drawing, so line breaks agree with the glyphs shown.
 */
#include "engine/ui/graphic.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/render/font.h"
#include "engine/render/render_device.h"
#include "engine/render/text_layout.h"
#include "engine/render/utf8.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

PF_REGISTER_TYPE(Graphic, "Engine.Graphic", Component)
PF_REGISTER_TYPE(UIText, "Engine.UIText", Graphic)

void Graphic::DeclareFields(Fields<Graphic>& f) {
  f.Add("m_Color", &Graphic::color).Add("m_RaycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::DrawColor(float alpha) const {
  // The three alphas multiply: a colour at 0.8, a tint at 0.5 and a group at 0.5 draw at 0.2.
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
}

void UIText::DeclareFields(Fields<UIText>& f) {
  f.Add("m_Text", &UIText::m_Text)
      .Add("m_FontSize", &UIText::fontSize)
      .Add("m_FontSizeMax", &UIText::fontSizeMax)
      .Add("m_Alignment", &UIText::alignment)
      .Add("m_FontStyle", &UIText::fontStyle)
      .Add("m_WordWrap", &UIText::wordWrap)
      .Add("m_Font", &UIText::font);
}

// Nothing is wrapped here; wrappedText() notices the change by comparing the text with the one it
// last wrapped.
void UIText::SetText(std::string value) { m_Text = std::move(value); }

TextureHandle GlyphAtlasTexture::For(RenderDevice& d, GlyphAtlas& atlas) {
  if (texture && device == d.Id() && revision == atlas.Revision()) return texture;
  // Has to come before the new device id is stored, since Release finds the texture's owner by the
  // old one.
  Release();
  const std::vector<uint8_t>& coverage = atlas.Pixels();
  rgba.resize(coverage.size() * 4);
  for (size_t i = 0; i < coverage.size(); ++i) {
    // Each coverage byte becomes four: a coverage of 128 is stored as 255, 255, 255, 128, so the
    // vertex colour alone sets the hue.
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = coverage[i];
  }
  texture = d.CreateTexture(atlas.Width(), atlas.Height(), rgba, TextureFilter::Bilinear);
  device = d.Id();
  revision = atlas.Revision();
  return texture;
}

void GlyphAtlasTexture::Release() {
  // The device is looked up by id because it may be gone already; then only the handle is dropped.
  if (texture)
    if (RenderDevice* d = RenderDevice::FindLive(device)) d->DestroyTexture(texture);
  texture = {};
}

namespace {
// One atlas size serves texts of every font size; layout and measuring scale from it.
constexpr int kAtlasPixelSize = 48;

// The faces UI texts are measured and drawn with, loaded once each: the default one, and the font
// assets the font terms name, found beside it.
struct Face {
  std::unique_ptr<Font> font;
  GlyphAtlasTexture texture;
};

Face* FindFace(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Face>, std::less<>> s_Faces;
  // Failed loads are found here too: a face without a font stays in the map, so a missing file is
  // not tried again on each draw.
  if (auto it = s_Faces.find(name); it != s_Faces.end()) return it->second.get();
  std::string error;
  const std::string defaultPath = Font::FindDefaultFontPath(error);
  std::string path = defaultPath;
  if (!name.empty() && !defaultPath.empty()) {
    const std::filesystem::path beside = std::filesystem::path(defaultPath).parent_path() / name;
    std::error_code ec;
    // A name that contains ".." or matches no regular file keeps the default path. The error code
    // overload reports a failed lookup as false instead of throwing.
    if (name.find("..") == std::string::npos && std::filesystem::is_regular_file(beside, ec)) path = beside.string();
  }
  auto face = std::make_unique<Face>();
  face->font = std::make_unique<Font>();
  if (path.empty() || !face->font->Load(path, error)) face->font.reset();
  // Taken before the move, which leaves `face` null. The map owns the Face on the heap, so the
  // pointer stays valid as more fonts are added.
  Face* raw = face.get();
  s_Faces.emplace(name, std::move(face));
  return raw;
}

GlyphAtlas* AtlasFor(const std::string& font) {
  Face* face = FindFace(font);
  return face && face->font ? &face->font->Atlas(kAtlasPixelSize) : nullptr;
}
}  // namespace

Vector2 UIText::Measure(std::string_view text, float size, const std::string& font) {
  if (GlyphAtlas* atlas = AtlasFor(font)) return MeasureText(*atlas, text, size);
  // Without a face: a typical advance of half the size.
  size_t count = 0, lines = 1;
  // NextCodepoint advances i, so multi-byte characters count once. Four characters on one line at
  // size 10 come to 20 wide and 12 high.
  for (size_t i = 0; i < text.size();) {
    if (NextCodepoint(text, i) == U'\n')
      ++lines;
    else
      ++count;
  }
  return {0.5f * size * float(count), 1.2f * size * float(lines)};
}

Vector2 UIText::GetPreferredValues() const {
  const Vector2 s = Measure(m_Text, fontSize, font);
  return {s.x + marginLeft + marginRight, s.y + marginTop + marginBottom};
}

Vector2 UIText::GetPreferredValues(std::string_view text, float, float) const {
  const Vector2 s = Measure(text, fontSize, font);
  return {s.x + marginLeft + marginRight, s.y + marginTop + marginBottom};
}

float UIText::preferredHeight() const {
  // Wrapped to the rectangle's width when it wraps: a text's height follows its lines.
  auto* self = const_cast<UIText*>(this);
  // wrappedText() may refill its cache, which is why the const has to be cast away.
  return Measure(self->wrappedText(), fontSize, font).y + marginTop + marginBottom;
}

// Returns a reference to the cached string, whose contents change at the next rebuild.
const std::string& UIText::wrappedText() {
  RectTransform* rt = rectTransform();
  const float width = rt && wordWrap ? rt->size().x - marginLeft - marginRight : 0;
  if (m_WrappedFrom == m_Text && m_WrappedWidth == width && m_WrappedSize == fontSize) return m_Wrapped;
  m_WrappedFrom = m_Text;
  m_WrappedWidth = width;
  m_WrappedSize = fontSize;
  m_Wrapped.clear();
  // Reached when wrapping is off, when there is no rectangle or when the margins use up its width:
  // the text keeps only its own line breaks.
  if (width <= 0) {
    m_Wrapped = m_Text;
    return m_Wrapped;
  }
  // Greedy: words join the line while it fits; a word wider than the line stands alone.
  size_t lineStart = 0;
  size_t i = 0;
  // The bound includes the end, so a text ending in a space gets one last empty word and keeps
  // that space. At 10 units a character and a width of 60, "aaa bb cc" becomes "aaa bb" and "cc":
  // the first two words measure exactly 60, which still fits.
  while (i <= m_Text.size()) {
    size_t end = m_Text.find_first_of(" \n", i);
    if (end == std::string::npos) end = m_Text.size();
    // The line built so far, without the lines above it; only this part is measured against the
    // width.
    const std::string_view candidate(m_Wrapped.data() + lineStart, m_Wrapped.size() - lineStart);
    std::string trial(candidate);
    if (!trial.empty()) trial += ' ';
    trial.append(m_Text, i, end - i);
    // An empty line takes its word without a test, so an overlong word causes no blank line before
    // it. Spaces at the start of a line add nothing, as their empty words meet an empty line.
    if (!candidate.empty() && Measure(trial, fontSize, font).x > width) {
      m_Wrapped += '\n';
      lineStart = m_Wrapped.size();
    } else if (!candidate.empty()) {
      m_Wrapped += ' ';
    }
    m_Wrapped.append(m_Text, i, end - i);
    if (end < m_Text.size() && m_Text[end] == '\n') {
      m_Wrapped += '\n';
      lineStart = m_Wrapped.size();
    }
    i = end + 1;
  }
  return m_Wrapped;
}

void UIText::Draw(RenderDevice& device, float alpha) {
  RectTransform* rt = rectTransform();
  if (!rt || m_Text.empty() || fontSize <= 0) return;
  const Rect r = rt->GetWorldRect();
  const float scale = rt->worldScale().y;
  // The y axis points up, so the bottom margin raises yMin and the top margin lowers yMax. Margins
  // are in the text's units and need the world scale.
  const Rect inner = Rect::MinMaxRect(r.xMin() + marginLeft * scale, r.yMin() + marginBottom * scale,
                                      r.xMax() - marginRight * scale, r.yMax() - marginTop * scale);
  const int a = static_cast<int>(alignment);
  // The remainder picks the column and the quotient the row, from the top: value 5 gives fx 1 and
  // fy 0.5, the right edge at half height.
  const float fx = float(a % 3) * 0.5f, fy = 1 - float(a / 3) * 0.5f;
  const Vector2 at{inner.xMin() + inner.width * fx, inner.yMin() + inner.height * fy};
  device.SetDrawLabel(gameObject()->Name());
  Face* face = FindFace(font);
  // The device draws the text itself when no face loaded, or on the null device without a
  // modifier. The quads of an earlier draw then stay in m_Glyphs.
  if (!face || !face->font || (device.IsNull() && !m_VertexModifier)) {
    device.DrawText(wrappedText(), at, fontSize * scale, DrawColor(alpha), alignment);
    return;
  }
  // In its own face: the glyphs laid out on its atlas, drawn as one textured batch.
  GlyphAtlas& atlas = face->font->Atlas(kAtlasPixelSize);
  m_Glyphs.Clear();
  // Layout can add glyphs to the atlas and so raise its revision; the texture must be fetched
  // after it, or new glyphs would be missing from it.
  AppendText(atlas, wrappedText(), at, fontSize * scale, DrawColor(alpha), alignment, m_Glyphs);
  // The pointer is not owned: the modifier has to outlive its use here or be unset first.
  if (m_VertexModifier) m_VertexModifier->ModifyGlyphQuads(m_Glyphs.vertices, scale);
  if (!m_Glyphs.indices.empty())
    device.DrawTriangles(m_Glyphs.vertices, m_Glyphs.indices, face->texture.For(device, atlas));
}

}  // namespace engine
