#pragma once
// Font and GlyphAtlas: a TrueType face read with FreeType, and per pixel size one coverage
// texture holding its glyphs. An atlas is filled with printable ASCII when made; other characters
// are added the first time they are asked for, while room is left.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

struct Glyph {
  int x = 0, y = 0;  // top-left texel in the atlas
  int width = 0, height = 0;  // bitmap size in texels (0 for blanks)
  int bearingX = 0, bearingY = 0;  // from the pen on the baseline to the bitmap's top-left, y up
  float advance = 0;  // pen movement in pixels
};

class Font;

class GlyphAtlas {
 public:
  int PixelSize() const { return m_PixelSize; }
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  // One byte of coverage per texel, the first row at the top.
  const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
  // Changes whenever glyphs are added, so a device knows to upload again.
  uint32_t Revision() const { return m_Revision; }

  // Pixels above and below the baseline (descender negative) and from one baseline to the next.
  float Ascender() const { return m_Ascender; }
  float Descender() const { return m_Descender; }
  float LineHeight() const { return m_LineHeight; }

  // The glyph for a code point (the font's missing-glyph box where it has none); null when the
  // atlas is full.
  const Glyph* Find(char32_t codepoint);

 private:
  friend class Font;
  GlyphAtlas(Font& font, int pixelSize);
  bool Add(char32_t codepoint, Glyph& out);

  Font& m_Font;
  int m_PixelSize;
  int m_Width = 0, m_Height = 0;
  std::vector<uint8_t> m_Pixels;
  uint32_t m_Revision = 1;
  float m_Ascender = 0, m_Descender = 0, m_LineHeight = 0;
  int m_PenX = 1, m_PenY = 1, m_ShelfHeight = 0;  // shelf packing, one texel apart
  bool m_Full = false;
  Glyph m_Ascii[128];
  bool m_HasAscii[128] = {};
  std::unordered_map<char32_t, Glyph> m_Others;
};

class Font {
 public:
  // Pixel sizes are clamped to this range; larger text scales the largest atlas up.
  static constexpr int kMinPixelSize = 6;
  static constexpr int kMaxPixelSize = 128;

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The game's default face, found at run time; empty with the reason in `error` when missing.
  static std::string FindDefaultFontPath(std::string& error);

  bool Load(const std::string& path, std::string& error);
  bool Loaded() const { return m_Face != nullptr; }
  const std::string& Path() const { return m_Path; }

  // The atlas for this pixel size (clamped), made on first use.
  GlyphAtlas& Atlas(int pixelSize);

 private:
  friend class GlyphAtlas;
  FT_LibraryRec_* m_Library = nullptr;
  FT_FaceRec_* m_Face = nullptr;
  int m_FaceSize = 0;  // the pixel size the face is set to
  std::string m_Path;
  std::vector<std::unique_ptr<GlyphAtlas>> m_Atlases;
  bool SetSize(int pixelSize);
};

}  // namespace engine
