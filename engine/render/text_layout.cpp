/*
 * Lays out each line in two passes: LineWidth sums the advances and finds the line's end, then
 * AppendText walks the same bytes again from a pen shifted by that width. MeasureText relies on
 * the same helpers, so its box agrees with the one AppendText aligns. Metrics stay in atlas pixels
 * until multiplied by worldHeight / PixelSize. A code point the atlas has no glyph for adds
 * neither width nor quad.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

#include "engine/render/utf8.h"

namespace engine {

namespace {

// The pen advance of one line, in atlas pixels, and where the next line starts.
float LineWidth(GlyphAtlas& atlas, std::string_view text, size_t start, size_t& lineEnd) {
  float width = 0;
  size_t i = start;
  while (i < text.size() && text[i] != '\n') {
    if (const Glyph* g = atlas.Find(NextCodepoint(text, i))) width += g->advance;
  }
  lineEnd = i;
  return width;
}

int LineCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

float BlockHeight(const GlyphAtlas& atlas, int lines) {
  // Line height counts only between lines: with ascender 12, descender -4 and line height 20, two
  // lines take 16 + 20 = 36.
  return atlas.Ascender() - atlas.Descender() + float(lines - 1) * atlas.LineHeight();
}

}  // namespace

Vector2 MeasureText(GlyphAtlas& atlas, std::string_view utf8, float worldHeight) {
  float scale = worldHeight / float(atlas.PixelSize());
  float widest = 0;
  // The `<=` gives an empty text, or the part after a final newline, a pass of its own: "a\n"
  // starts lines at 0 and 2, the two that LineCount reports.
  for (size_t start = 0, end = 0; start <= utf8.size(); start = end + 1) {
    widest = std::max(widest, LineWidth(atlas, utf8, start, end));
  }
  return Vector2{widest, BlockHeight(atlas, LineCount(utf8))} * scale;
}

void AppendText(GlyphAtlas& atlas, std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                TextAnchor anchor, MeshBuffer& out) {
  const float scale = worldHeight / float(atlas.PixelSize());
  // The anchor's value counts row by row: 5 gives column 2 and row 1, so right and middle.
  const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(anchor) / 3;  // 0 upper, 1 middle, 2 lower
  const float blockHeight = BlockHeight(atlas, LineCount(utf8)) * scale;
  const float top = worldPos.y + (row == 0 ? 0.0f : row == 1 ? blockHeight * 0.5f : blockHeight);
  const float invW = 1.0f / float(atlas.Width()), invH = 1.0f / float(atlas.Height());

  float baseline = top - atlas.Ascender() * scale;
  for (size_t start = 0, end = 0; start <= utf8.size(); start = end + 1) {
    float width = LineWidth(atlas, utf8, start, end) * scale;
    float pen = worldPos.x - (column == 0 ? 0.0f : column == 1 ? width * 0.5f : width);
    for (size_t i = start; i < end;) {
      const Glyph* g = atlas.Find(NextCodepoint(utf8, i));
      if (!g) continue;
      if (g->width > 0 && g->height > 0) {
        float x0 = pen + float(g->bearingX) * scale, y0 = baseline + float(g->bearingY) * scale;
        float x1 = x0 + float(g->width) * scale, y1 = y0 - float(g->height) * scale;
        float u0 = float(g->x) * invW, v0 = float(g->y) * invH;
        float u1 = float(g->x + g->width) * invW, v1 = float(g->y + g->height) * invH;
        // Read before the four vertices go in, as the triangles address them as b to b + 3.
        uint32_t b = out.BaseIndex();
        out.vertices.push_back({{x0, y1}, color, {u0, v1}});
        out.vertices.push_back({{x1, y1}, color, {u1, v1}});
        out.vertices.push_back({{x1, y0}, color, {u1, v0}});
        out.vertices.push_back({{x0, y0}, color, {u0, v0}});
        out.AddTriangle(b, b + 1, b + 2);
        out.AddTriangle(b, b + 2, b + 3);
      }
      pen += g->advance * scale;
    }
    baseline -= atlas.LineHeight() * scale;
  }
}

}  // namespace engine
