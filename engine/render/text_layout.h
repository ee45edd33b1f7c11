#pragma once
// Text layout: places the glyphs of a UTF-8 string (lines split at '\n') in world space as
// textured quads. `worldHeight` is the font's size in world units; each line is aligned on its
// own by the anchor's horizontal part, the whole block by its vertical part (from the first
// line's ascender to the last line's descender).

#include <string_view>

#include "engine/render/font.h"
#include "engine/render/render_types.h"

namespace engine {

// Width and height of the text's box in world units.
Vector2 MeasureText(GlyphAtlas& atlas, std::string_view utf8, float worldHeight);

// Appends two triangles per visible glyph; uv's address the atlas.
void AppendText(GlyphAtlas& atlas, std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                TextAnchor anchor, MeshBuffer& out);

}  // namespace engine
