/*
 * Renders characters with FreeType and packs their bitmaps into one square coverage image per
 * pixel size, from which text is drawn. The atlases share a single face, and its current size is
 * shared state, so Add sets the size again before each glyph. Load has to succeed before Atlas is
 * called for glyphs to appear; an atlas made without a face stays blank and works with estimated
 * metrics. Loading another font destroys the atlases, and with them the glyph pointers they handed
 * out.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/format.h"

namespace engine {

namespace {

constexpr const char* kDefaultFontDirs[] = {
    "/usr/share/fonts/truetype/dejavu",  // Debian and Ubuntu: fonts-dejavu-core
    "/usr/share/fonts/dejavu-sans-fonts",
    "/usr/share/fonts/TTF",
    "/usr/share/fonts/dejavu",
};
constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";

// Big enough for printable ASCII at that size with room for a few hundred more characters.
int AtlasSideFor(int pixelSize) {
  // A size of 20 takes the second step: 512 x 512 texels at one byte each, or 256 KiB.
  if (pixelSize <= 16) return 256;
  if (pixelSize <= 32) return 512;
  if (pixelSize <= 64) return 1024;
  return 2048;
}

}  // namespace

// ---- Font ----

Font::Font() = default;

// The face goes before the library: FT_Done_FreeType also destroys the faces still open, so the
// opposite order would release the face twice.
Font::~Font() {
  m_Atlases.clear();
  if (m_Face) FT_Done_Face(m_Face);
  if (m_Library) FT_Done_FreeType(m_Library);
}

// A variable that is set and not empty decides alone: if its path is missing, the search ends with
// an error and the directories are not tried.
std::string Font::FindDefaultFontPath(std::string& error) {
  if (const char* env = std::getenv("PF_FONT"); env && *env) {
    if (std::filesystem::exists(env)) return env;
    error = Format("Font not found: {0} (set by PF_FONT)", env);
    return {};
  }
  for (const char* dir : kDefaultFontDirs) {
    std::filesystem::path p = std::filesystem::path(dir) / kDefaultFontFile;
    // With an error_code, a directory that can't be examined counts as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  error = Format("Font not found: {0}/{1} (install the fonts-dejavu-core package, or set PF_FONT to a .ttf file)",
                 kDefaultFontDirs[0], kDefaultFontFile);
  return {};
}

bool Font::Load(const std::string& path, std::string& error) {
  if (!m_Library && FT_Init_FreeType(&m_Library) != 0) {
    m_Library = nullptr;
    error = "FreeType could not start";
    return false;
  }
  // Opened into a local first, so a file that can't be read leaves the old font and its atlases in
  // use.
  FT_Face face = nullptr;
  if (FT_New_Face(m_Library, path.c_str(), 0, &face) != 0) {
    error = Format("Cannot read font '{0}'", path);
    return false;
  }
  m_Atlases.clear();
  if (m_Face) FT_Done_Face(m_Face);
  m_Face = face;
  // No clamped size is 0, so the next SetSize has to reach FreeType for the new face.
  m_FaceSize = 0;
  m_Path = path;
  return true;
}

bool Font::SetSize(int pixelSize) {
  if (m_FaceSize == pixelSize) return true;
  if (FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  m_FaceSize = pixelSize;
  return true;
}

GlyphAtlas& Font::Atlas(int pixelSize) {
  // Clamped before the search, so sizes 128 and 200 share one atlas.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  for (auto& a : m_Atlases) {
    if (a->PixelSize() == pixelSize) return *a;
  }
  // Held by pointer, so references returned earlier survive when the list grows.
  m_Atlases.push_back(std::unique_ptr<GlyphAtlas>(new GlyphAtlas(*this, pixelSize)));
  return *m_Atlases.back();
}

// ---- GlyphAtlas ----

GlyphAtlas::GlyphAtlas(Font& font, int pixelSize) : m_Font(font), m_PixelSize(pixelSize) {
  m_Width = m_Height = AtlasSideFor(pixelSize);
  m_Pixels.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0);
  if (m_Font.m_Face && m_Font.SetSize(pixelSize)) {
    // FreeType gives these in 64ths of a pixel: 1216 / 64 = 19 pixels.
    const FT_Size_Metrics& m = m_Font.m_Face->size->metrics;
    m_Ascender = float(m.ascender) / 64.0f;
    m_Descender = float(m.descender) / 64.0f;
    m_LineHeight = float(m.height) / 64.0f;
  } else {
    m_Ascender = float(pixelSize) * 0.8f;
    m_Descender = -float(pixelSize) * 0.2f;
    m_LineHeight = float(pixelSize) * 1.2f;
  }
  for (char32_t c = 32; c < 127; ++c) {
    if (Add(c, m_Ascii[c])) m_HasAscii[c] = true;
  }
}

// Returned pointers stay valid while glyphs are added: the ASCII array is fixed, and an
// unordered_map does not move its elements when it rehashes.
const Glyph* GlyphAtlas::Find(char32_t codepoint) {
  if (codepoint < 128) {
    if (m_HasAscii[codepoint]) return &m_Ascii[codepoint];
    if (m_Full || !Add(codepoint, m_Ascii[codepoint])) return nullptr;
    m_HasAscii[codepoint] = true;
    return &m_Ascii[codepoint];
  }
  if (auto it = m_Others.find(codepoint); it != m_Others.end()) return &it->second;
  Glyph g;
  if (m_Full || !Add(codepoint, g)) return nullptr;
  return &m_Others.emplace(codepoint, g).first->second;
}

bool GlyphAtlas::Add(char32_t codepoint, Glyph& out) {
  FT_Face face = m_Font.m_Face;
  if (!face || !m_Font.SetSize(m_PixelSize)) return false;
  FT_UInt index = FT_Get_Char_Index(face, codepoint);  // 0 is the missing-glyph box
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);

  Glyph g;
  g.width = w;
  g.height = h;
  g.bearingX = slot->bitmap_left;
  g.bearingY = slot->bitmap_top;
  g.advance = float(slot->advance.x) / 64.0f;
  if (w > 0 && h > 0) {
    // In an atlas 256 wide, a glyph 10 wide at pen 246 would need 257, so it starts a new shelf
    // below the tallest glyph of this one.
    if (m_PenX + w + 1 > m_Width) {
      m_PenX = 1;
      m_PenY += m_ShelfHeight + 1;
      m_ShelfHeight = 0;
    }
    if (m_PenY + h + 1 > m_Height || w + 2 > m_Width) {
      m_Full = true;
      return false;
    }
    g.x = m_PenX;
    g.y = m_PenY;
    for (int row = 0; row < h; ++row) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
      uint8_t* dst =
          m_Pixels.data() + static_cast<size_t>(g.y + row) * static_cast<size_t>(m_Width) + static_cast<size_t>(g.x);
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        std::memcpy(dst, src, static_cast<size_t>(w));
      } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Monochrome rows hold eight texels a byte, the leftmost in the high bit: column 10 is
        // byte 1, mask 0x80 >> 2 = 0x20.
        for (int col = 0; col < w; ++col) dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      }
    }
    m_PenX += w + 1;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    // Blanks such as the space change no texels and cause no upload.
    ++m_Revision;
  }
  out = g;
  return true;
}

}  // namespace engine
