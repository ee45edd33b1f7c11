// Inline sprites in text: where the tags' pictures go among the glyphs (every tag spelling, a
// tag naming no cell, several lines, lines broken to a width), that the font's measures set the sprite's height and the
// text's advance, and that the text component draws glyphs and sprites with their own textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/null_render_device.h"
#include "engine/render/sprite_sheet.h"
#include "engine/render/text_layout.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/text/inline_sprite_layout.h"
#include "engine/ui/inline_sprite_text.h"

using namespace engine;

namespace {

// Cell 0 is square, cell 1 twice as wide as tall.
std::unique_ptr<SpriteSheet> Sheet() {
  auto sheet = SpriteSheet::FromPixels("Icons", std::vector<uint8_t>(64 * 32 * 4, 255), 64, 32, 32);
  std::string error;
  EXPECT_TRUE(sheet->AddSprite("square", {0, 0, 16, 16}, {0.5f, 0.5f}, error)) << error;
  EXPECT_TRUE(sheet->AddSprite("wide", {0, 16, 32, 16}, {0.5f, 0.5f}, error)) << error;
  return sheet;
}

struct Expected {
  bool sprite;
  std::string source;  // the run's bytes
  float x, width;
};

TEST(InlineSpriteLayout, TagsOfEverySpellingPlaceTheirSpriteInlineAndOthersStayText) {
  auto sheet = Sheet();
  struct Case {
    std::string text;
    std::vector<Expected> runs;
  };
  // Without a font each code point advances half the height (1): 0.5; a sprite is the line's
  // height (ascender 0.8 to descender -0.2) tall, so the wide one is 2 wide.
  const Case cases[] = {
      {"ab<sprite=1>c", {{false, "ab", 0, 1}, {true, "<sprite=1>", 1, 2}, {false, "c", 3, 0.5f}}},
      {"<sprite index=0>x", {{true, "<sprite index=0>", 0, 1}, {false, "x", 1, 0.5f}}},
      {"<sprite name=\"wide\">", {{true, "<sprite name=\"wide\">", 0, 2}}},
      {"<sprite name=wide>", {{true, "<sprite name=wide>", 0, 2}}},
      // No such cell, no closing '>', another tag: all text.
      {"<sprite=7>", {{false, "<sprite=7>", 0, 5}}},
      {"a<sprite=0", {{false, "a<sprite=0", 0, 5}}},
      {"<b>", {{false, "<b>", 0, 1.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InlineSpriteLayout layout;
    LayoutInlineSprites(c.text, nullptr, sheet.get(), 1, layout);
    ASSERT_EQ(layout.runs.size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i) {
      const InlineSpriteRun& r = layout.runs[i];
      EXPECT_EQ(r.sprite != nullptr, c.runs[i].sprite) << i;
      EXPECT_EQ(c.text.substr(r.begin, r.end - r.begin), c.runs[i].source) << i;
      EXPECT_FLOAT_EQ(r.x, c.runs[i].x) << i;
      EXPECT_FLOAT_EQ(r.width, c.runs[i].width) << i;
    }
  }
  // No sheet: a tag is text.
  InlineSpriteLayout layout;
  LayoutInlineSprites("<sprite=0>", nullptr, nullptr, 1, layout);
  ASSERT_EQ(layout.runs.size(), 1u);
  EXPECT_EQ(layout.runs[0].sprite, nullptr);
}

TEST(InlineSpriteLayout, LinesStackDownAndEachSpriteSitsOnItsLine) {
  auto sheet = Sheet();
  InlineSpriteLayout layout;
  LayoutInlineSprites("ab\n<sprite=0>cd", nullptr, sheet.get(), 2, layout);
  ASSERT_EQ(layout.lineWidths.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lineWidths[0], 2);
  EXPECT_FLOAT_EQ(layout.lineWidths[1], 2 + 2);  // the square sprite is 2 tall and wide, then two glyphs of 1
  ASSERT_EQ(layout.runs.size(), 3u);
  const InlineSpriteRun& sprite = layout.runs[1];
  EXPECT_EQ(sprite.line, 1);
  // Second baseline: -1.6 (ascender) - 2.4 (a line); the sprite stands on the descender below it.
  EXPECT_FLOAT_EQ(sprite.rect.y, -1.6f - 2.4f - 0.4f);
  EXPECT_FLOAT_EQ(sprite.rect.height, 2);
  EXPECT_FLOAT_EQ(layout.size.x, 4);
  EXPECT_FLOAT_EQ(layout.size.y, 2 + 2.4f);
}

TEST(InlineSpriteLayout, AMaximumWidthBreaksLinesAtTheLastSpaceThatFits) {
  auto sheet = Sheet();
  struct Case {
    std::string text;
    float maxWidth;
    std::vector<std::string> lines;  // each line's runs' bytes, joined
  };
  // Half a unit a code point; the wide sprite is 2 wide, and the space in its tag is no break.
  const Case cases[] = {
      {"aa bb cc", 0, {"aa bb cc"}},
      {"aa bb cc", 4, {"aa bb cc"}},
      {"aa bb cc", 2.5f, {"aa bb", "cc"}},
      {"aa bb cc", 2, {"aa", "bb", "cc"}},
      // A word wider than the width keeps a line of its own; a line end still breaks.
      {"aaaaaa b", 1, {"aaaaaa", "b"}},
      {"a b\nc d", 10, {"a b", "c d"}},
      {"a <sprite name=wide> b", 3, {"a <sprite name=wide>", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.maxWidth));
    InlineSpriteLayout layout;
    LayoutInlineSprites(c.text, nullptr, sheet.get(), 1, layout, c.maxWidth);
    std::vector<std::string> lines(layout.lineWidths.size());
    for (const InlineSpriteRun& r : layout.runs) lines[size_t(r.line)] += c.text.substr(r.begin, r.end - r.begin);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(InlineSpriteLayout, TheFontSetsTheSpriteHeightAndTheTextAdvance) {
  std::string error;
  const std::string path = Font::FindDefaultFontPath(error);
  ASSERT_FALSE(path.empty()) << error;
  Font font;
  ASSERT_TRUE(font.Load(path, error)) << error;
  GlyphAtlas& atlas = font.Atlas(32);
  auto sheet = Sheet();
  InlineSpriteLayout layout;
  LayoutInlineSprites("Press <sprite=0> now", &atlas, sheet.get(), 0.5f, layout);
  ASSERT_EQ(layout.runs.size(), 3u);
  const float scale = 0.5f / 32;
  const float press = MeasureText(atlas, "Press ", 0.5f).x;
  EXPECT_NEAR(layout.runs[0].width, press, 1e-4f);
  EXPECT_NEAR(layout.runs[1].x, press, 1e-4f);
  EXPECT_NEAR(layout.runs[1].rect.height, (atlas.Ascender() - atlas.Descender()) * scale, 1e-4f);
  EXPECT_NEAR(layout.runs[2].x, press + layout.runs[1].width, 1e-4f);
  EXPECT_NEAR(layout.lineWidths[0], press + layout.runs[1].width + MeasureText(atlas, " now", 0.5f).x, 1e-4f);
}

TEST(InlineSpriteText, DrawsItsGlyphsAndItsSpritesEachWithItsTexture) {
  auto sheet = Sheet();
  GameObject* object = GameObject::Create("Prompt");
  auto* text = object->AddComponent<InlineSpriteText>();
  text->SetSpriteSheet(sheet.get());
  text->SetText("Press <sprite=1> to fold");
  NullRenderDevice device;
  device.SetRecordCommands(true);
  device.BeginFrame({100, 100}, Color::black());
  text->Draw(device);
  device.EndFrame();
  std::vector<NullRenderDevice::CommandRecord> draws;
  for (const auto& c : device.Commands())
    if (c.kind == NullRenderDevice::CommandKind::Triangles) draws.push_back(c);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].count, 6u * 11) << "two triangles for each of the 11 visible glyphs";
  EXPECT_EQ(draws[1].count, 6u) << "one quad for the sprite";
  EXPECT_TRUE(draws[0].texture);
  EXPECT_EQ(draws[1].texture, sheet->Texture(device));
  EXPECT_NE(draws[0].texture, draws[1].texture);
  World::Get().Shutdown();
}

}  // namespace
