#pragma once
// Inline sprite layout: places a UTF-8 string (lines split at '\n') with pictures from a sprite
// sheet inline where it holds a sprite tag: "<sprite=N>" or "<sprite index=N>" (N the cell's place
// in the sheet) or "<sprite name=CELL>". A sprite is as tall as a line (ascender to descender) and
// as wide as its cell's aspect makes it. A tag that names no cell of the sheet, and any other
// '<', stays text. Positions are world units from the block's top-left corner, y up (so lines go
// down into negative y); a line's runs start at x 0 and the caller aligns each line by its width.

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"
#include "engine/render/font.h"
#include "engine/render/sprite_sheet.h"

namespace engine {

struct InlineSpriteRun {
  size_t begin = 0, end = 0;  // the run's bytes of the source (the whole tag for a sprite)
  const Sprite* sprite = nullptr;  // null for a text run
  int line = 0;
  float x = 0, width = 0;
  // Sprites: the quad, from the block's top-left corner.
  Rect rect;
};

struct InlineSpriteLayout {
  std::vector<InlineSpriteRun> runs;
  std::vector<float> lineWidths;
  float worldHeight = 0;
  float ascender = 0, descender = 0, lineHeight = 0;  // world units, descender negative
  Vector2 size;

  void Clear() {
    runs.clear();
    lineWidths.clear();
    size = {};
  }
  // The baseline of a line, from the block's top.
  float Baseline(int line) const { return -ascender - float(line) * lineHeight; }
};

// The sprite a tag at `text[at]` names and the tag's length; null (length 0) when there is none.
const Sprite* ParseSpriteTag(std::string_view text, size_t at, const SpriteSheet* sheet, size_t& length);

// `atlas` measures the text; without one every code point advances half the height (ascender
// 0.8, descender -0.2, line height 1.2 of it), so the layout still holds headless. With a
// `maxWidth` above 0 a line that would run wider breaks at its last space (outside sprite tags)
// before that point; a single word wider than that keeps its own line.
void LayoutInlineSprites(std::string_view utf8, GlyphAtlas* atlas, const SpriteSheet* sheet, float worldHeight,
                         InlineSpriteLayout& out, float maxWidth = 0);

}  // namespace engine
