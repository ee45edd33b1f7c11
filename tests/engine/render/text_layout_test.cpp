// Glyph atlas and text layout with the game's default face.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::string path = Font::FindDefaultFontPath(error);
    // The deps script installs the face; a machine without it cannot check text at all.
    if (path.empty()) GTEST_SKIP() << error;
    ASSERT_TRUE(m_Font.Load(path, error)) << error;
  }
  Font m_Font;
};

struct Box {
  Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};
Box Bounds(const MeshBuffer& mesh) {
  Box b;
  for (const Vertex& v : mesh.vertices) {
    b.min = Vector2::Min(b.min, v.position);
    b.max = Vector2::Max(b.max, v.position);
  }
  return b;
}

TEST_F(TextLayoutTest, AtlasHoldsRenderedGlyphs) {
  GlyphAtlas& atlas = m_Font.Atlas(32);
  EXPECT_EQ(&atlas, &m_Font.Atlas(32));  // made once per size
  const Glyph* a = atlas.Find(U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->width, 0);
  EXPECT_GT(a->height, 0);
  EXPECT_GT(a->advance, 0);
  int inked = 0;
  for (int y = a->y; y < a->y + a->height; ++y) {
    for (int x = a->x; x < a->x + a->width; ++x)
      inked += atlas.Pixels()[size_t(y) * size_t(atlas.Width()) + size_t(x)] > 128;
  }
  EXPECT_GT(inked, a->width * a->height / 8);
  const Glyph* space = atlas.Find(U' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->width, 0);
  EXPECT_GT(space->advance, 0);
  // A character outside ASCII is added on demand and changes the revision.
  uint32_t before = atlas.Revision();
  ASSERT_NE(atlas.Find(U'\u00E9'), nullptr);
  EXPECT_NE(atlas.Revision(), before);
  EXPECT_GT(atlas.Ascender(), 0);
  EXPECT_LT(atlas.Descender(), 0);
  // Sizes are clamped to what the atlases allow.
  EXPECT_EQ(m_Font.Atlas(1000).PixelSize(), Font::kMaxPixelSize);
  EXPECT_EQ(m_Font.Atlas(1).PixelSize(), Font::kMinPixelSize);
}

TEST_F(TextLayoutTest, MeasureAddsAdvancesAndLines) {
  GlyphAtlas& atlas = m_Font.Atlas(32);
  const float scale = 2.0f / 32.0f;  // 2 world units for 32 pixels
  float advA = atlas.Find(U'A')->advance;
  Vector2 one = MeasureText(atlas, "AA", 2.0f);
  EXPECT_FLOAT_EQ(one.x, 2 * advA * scale);
  EXPECT_FLOAT_EQ(one.y, (atlas.Ascender() - atlas.Descender()) * scale);
  Vector2 two = MeasureText(atlas, "A\nAAA", 2.0f);
  EXPECT_FLOAT_EQ(two.x, 3 * advA * scale);  // the widest line
  EXPECT_FLOAT_EQ(two.y, one.y + atlas.LineHeight() * scale);
}

TEST_F(TextLayoutTest, AnchorsShiftTheBoxByItsSize) {
  GlyphAtlas& atlas = m_Font.Atlas(32);
  const Vector2 pos{5, 5};
  Vector2 size = MeasureText(atlas, "Fold", 1.0f);
  MeshBuffer reference;
  AppendText(atlas, "Fold", pos, 1.0f, Color::white(), TextAnchor::UpperLeft, reference);
  ASSERT_EQ(reference.indices.size(), 4u * 6u);
  Box ref = Bounds(reference);
  // Upper-left: the ink starts at the pen and hangs below the position.
  EXPECT_NEAR(ref.min.x, pos.x, 0.1f);
  EXPECT_LE(ref.max.y, pos.y + 1e-4f);
  for (int anchor = 0; anchor < 9; ++anchor) {
    SCOPED_TRACE(anchor);
    MeshBuffer mesh;
    AppendText(atlas, "Fold", pos, 1.0f, Color::white(), static_cast<TextAnchor>(anchor), mesh);
    Box b = Bounds(mesh);
    // Column c moves the box left by c halves of its width, row r up by r halves of its height.
    float dx = -float(anchor % 3) * size.x * 0.5f, dy = float(anchor / 3) * size.y * 0.5f;
    EXPECT_NEAR(b.min.x, ref.min.x + dx, 1e-4f);
    EXPECT_NEAR(b.max.y, ref.max.y + dy, 1e-4f);
  }
}

TEST_F(TextLayoutTest, BadUtf8StillLaysOutAndStopsAtTheEnd) {
  GlyphAtlas& atlas = m_Font.Atlas(16);
  MeshBuffer mesh;
  AppendText(atlas, std::string_view("A\xE2\x82", 3), {0, 0}, 1, Color::white(), TextAnchor::MiddleCenter, mesh);
  // 'A' plus a replacement box for each of the two stray bytes.
  EXPECT_EQ(mesh.indices.size(), 3u * 6u);
}

}  // namespace
}  // namespace engine
