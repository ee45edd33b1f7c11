/*
 * Turns a string into runs, each a stretch of text or one sprite, with a pen that moves right
 * along a line and returns to 0 at each '\n'. Wrapping comes first and only swaps spaces for line
 * ends in a copy; a single pass then places everything. Measuring, wrapping and placing share one
 * tag parser and the same advances, so lines break where the placed widths require it.
 */
#include "engine/text/inline_sprite_layout.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/render/utf8.h"

namespace engine {

namespace {

// Every tag spelling names a cell by index or by name after this prefix.
constexpr std::string_view kTag = "<sprite";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The whole of `digits` must be one number: "3x", an empty text, a negative or an overflowing
// value gives null, as does an index past the last cell.
const Sprite* CellByIndex(std::string_view digits, const SpriteSheet* sheet) {
  int index = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) return nullptr;
  if (static_cast<size_t>(index) >= sheet->Sprites().size()) return nullptr;
  return sheet->Sprites()[static_cast<size_t>(index)].get();
}

}  // namespace

namespace {

// A 32 by 16 cell at height 2 is 4 wide. A cell with no height becomes a square instead of
// dividing by zero.
float SpriteWidth(const Sprite& sprite, float spriteHeight) {
  const Vector2 cell = sprite.Size();
  return cell.y > 0 ? spriteHeight * cell.x / cell.y : spriteHeight;
}

float GlyphAdvance(char32_t cp, GlyphAtlas* atlas, float worldHeight, float scale) {
  if (!atlas) return 0.5f * worldHeight;
  const Glyph* g = atlas->Find(cp);
  return g ? g->advance * scale : 0;
}

// The width of a piece of one line: the same advances as the layout below.
float LineAdvance(std::string_view utf8, size_t begin, size_t end, GlyphAtlas* atlas, const SpriteSheet* sheet,
                  float worldHeight, float scale, float spriteHeight) {
  float pen = 0;
  for (size_t i = begin; i < end;) {
    size_t tagLength = 0;
    if (const Sprite* sprite = utf8[i] == '<' ? ParseSpriteTag(utf8, i, sheet, tagLength) : nullptr) {
      pen += SpriteWidth(*sprite, spriteHeight);
      i += tagLength;
      continue;
    }
    pen += GlyphAdvance(NextCodepoint(utf8, i), atlas, worldHeight, scale);
  }
  return pen;
}

// The text with the spaces where its lines break turned into line ends (same length, so the runs'
// byte ranges stay those of the source).
std::string WrapLines(std::string_view utf8, GlyphAtlas* atlas, const SpriteSheet* sheet, float worldHeight,
                      float scale, float spriteHeight, float maxWidth) {
  std::string wrapped(utf8);
  size_t lineStart = 0;
  size_t lastSpace = std::string_view::npos;
  // Runs one step past the last byte so the end of the text closes its line like a '\n'. Without
  // an atlas, at height 2 and maxWidth 5, "aa bb cc" measures 5 up to the second space, which
  // fits, and 8 at the end, so that second space becomes the line end.
  for (size_t i = 0; i <= utf8.size();) {
    size_t tagLength = 0;
    if (i < utf8.size() && utf8[i] == '<' && ParseSpriteTag(utf8, i, sheet, tagLength)) {
      i += tagLength;
      continue;
    }
    const bool end = i == utf8.size() || utf8[i] == '\n';
    if (end || utf8[i] == ' ') {
      if (lastSpace != std::string_view::npos &&
          LineAdvance(utf8, lineStart, i, atlas, sheet, worldHeight, scale, spriteHeight) > maxWidth) {
        wrapped[lastSpace] = '\n';
        lineStart = lastSpace + 1;
      }
      // A hard line end forgets the space, or the next line could break at a space in the line
      // before it.
      lastSpace = end ? std::string_view::npos : i;
      if (end) lineStart = i + 1;
    }
    // Stepping by bytes is enough, as no byte of a multi-byte UTF-8 sequence equals a space, '\n'
    // or '<'.
    ++i;
  }
  return wrapped;
}

}  // namespace

// `at` must not exceed the text's size, or compare throws. The tag ends at the first '>': for
// "<sprite=12>" the body is "=12" and the length 11.
const Sprite* ParseSpriteTag(std::string_view text, size_t at, const SpriteSheet* sheet, size_t& length) {
  length = 0;
  if (!sheet || text.compare(at, kTag.size(), kTag) != 0) return nullptr;
  const size_t close = text.find('>', at);
  if (close == std::string_view::npos) return nullptr;
  std::string_view body = text.substr(at + kTag.size(), close - at - kTag.size());
  const Sprite* sprite = nullptr;
  if (!body.empty() && body.front() == '=') {
    sprite = CellByIndex(Trim(body.substr(1)), sheet);
  } else if (!body.empty() && body.front() == ' ') {
    body = Trim(body);
    const size_t eq = body.find('=');
    if (eq == std::string_view::npos) return nullptr;
    const std::string_view key = Trim(body.substr(0, eq));
    std::string_view value = Trim(body.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (key == "index")
      sprite = CellByIndex(value, sheet);
    else if (key == "name")
      sprite = sheet->Find(value);
  }
  if (sprite) length = close - at + 1;
  return sprite;
}

void LayoutInlineSprites(std::string_view source, GlyphAtlas* atlas, const SpriteSheet* sheet, float worldHeight,
                         InlineSpriteLayout& out, float maxWidth) {
  out.Clear();
  out.worldHeight = worldHeight;
  const float scale = atlas ? worldHeight / float(atlas->PixelSize()) : 1;
  out.ascender = atlas ? atlas->Ascender() * scale : 0.8f * worldHeight;
  out.descender = atlas ? atlas->Descender() * scale : -0.2f * worldHeight;
  out.lineHeight = atlas ? atlas->LineHeight() * scale : 1.2f * worldHeight;
  const float spriteHeight = out.ascender - out.descender;
  std::string wrapped;
  if (maxWidth > 0) wrapped = WrapLines(source, atlas, sheet, worldHeight, scale, spriteHeight, maxWidth);
  // May view the local copy, which is gone on return; runs keep byte offsets, not pointers into
  // it.
  const std::string_view utf8 = maxWidth > 0 ? std::string_view(wrapped) : source;

  int line = 0;
  float pen = 0;
  InlineSpriteRun text;  // the text run being gathered
  bool inText = false;
  // Must run before the pen moves past a sprite or back to 0, since the width is the pen's
  // distance from the run's start.
  auto closeText = [&](size_t end) {
    if (!inText) return;
    text.end = end;
    text.width = pen - text.x;
    if (text.end > text.begin) out.runs.push_back(text);
    inText = false;
  };
  auto endLine = [&] {
    out.lineWidths.push_back(pen);
    ++line;
    pen = 0;
  };
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '\n') {
      closeText(i);
      endLine();
      ++i;
      continue;
    }
    size_t tagLength = 0;
    if (const Sprite* sprite = utf8[i] == '<' ? ParseSpriteTag(utf8, i, sheet, tagLength) : nullptr) {
      closeText(i);
      const float width = SpriteWidth(*sprite, spriteHeight);
      InlineSpriteRun run;
      run.begin = i;
      run.end = i + tagLength;
      run.sprite = sprite;
      run.line = line;
      run.x = pen;
      run.width = width;
      const float bottom = out.Baseline(line) + out.descender;
      run.rect = Rect(pen, bottom, width, spriteHeight);
      out.runs.push_back(run);
      pen += width;
      i += tagLength;
      continue;
    }
    if (!inText) {
      text = InlineSpriteRun();
      text.begin = i;
      text.line = line;
      text.x = pen;
      inText = true;
    }
    pen += GlyphAdvance(NextCodepoint(utf8, i), atlas, worldHeight, scale);
  }
  closeText(utf8.size());
  // The last line has no '\n' to end it. An empty text thus gets one line of width 0, so the count
  // minus one below cannot wrap around. Two lines at height 1 without an atlas are 1 + 1.2 = 2.2
  // high.
  out.lineWidths.push_back(pen);
  float widest = 0;
  for (float w : out.lineWidths) widest = std::max(widest, w);
  out.size = {widest, out.ascender - out.descender + float(out.lineWidths.size() - 1) * out.lineHeight};
}

}  // namespace engine
