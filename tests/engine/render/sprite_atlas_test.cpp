// Sprite atlases packed when read: the packer places every cell inside the image without overlap
// (padding kept clear round each), refuses what cannot fit, and an atlas file's cells come out
// with their own pixels, pivots and densities under their names; bad files name themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/png.h"
#include "engine/render/sprite_atlas.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

// Checks packing at two levels: SpriteAtlas::Pack alone on bare sizes, then SpriteAtlas::Load on
// sheets and atlas files written into a data folder. The sheets' pixels encode their own column,
// row and sheet, so a cell can be traced back to its source wherever the packer put it. Bad atlas
// files run through one table that pairs each text with a part of the error expected.
TEST(SpriteAtlasPack, EveryCellIsPlacedInsideTheImageWithoutOverlap) {
  struct Case {
    std::vector<std::pair<int, int>> sizes;
    int padding;
  };
  const Case cases[] = {
      {{{32, 32}}, 0},
      {{{10, 40}, {40, 10}, {16, 16}, {16, 16}, {3, 7}}, 1},
      {{{64, 8}, {8, 64}, {30, 30}, {1, 1}, {17, 33}, {33, 17}, {50, 2}}, 2},
  };
  for (const Case& c : cases) {
    std::vector<SpriteAtlas::Item> items;
    for (auto [w, h] : c.sizes) items.push_back({w, h, {}});
    int width = 0, height = 0;
    // Pack writes each item's place and the image size, which the checks below read, so a failure
    // has to end the test here.
    ASSERT_TRUE(SpriteAtlas::Pack(items, c.padding, 1024, width, height));
    for (size_t i = 0; i < items.size(); ++i) {
      const RectInt& r = items[i].placed;
      EXPECT_EQ(r.width, items[i].width);
      EXPECT_EQ(r.height, items[i].height);
      EXPECT_GE(r.x, c.padding);
      EXPECT_GE(r.y, c.padding);
      EXPECT_LE(r.x + r.width + c.padding, width);
      EXPECT_LE(r.y + r.height + c.padding, height);
      for (size_t j = 0; j < i; ++j) {
        // Grown by the padding, no two cells meet.
        const RectInt& o = items[j].placed;
        // Both cells grow by the padding on each side, so neighbours stay two paddings apart. With
        // padding 2, a cell 17 wide at x = 2 reaches 21 when grown, and the next one to its right
        // may start at 23 at the earliest.
        const bool apart =
            r.x + r.width + c.padding <= o.x - c.padding || o.x + o.width + c.padding <= r.x - c.padding ||
            r.y + r.height + c.padding <= o.y - c.padding || o.y + o.height + c.padding <= r.y - c.padding;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    }
  }
  std::vector<SpriteAtlas::Item> tooBig{{100, 10, {}}, {10, 10, {}}};
  int w = 0, h = 0;
  EXPECT_FALSE(SpriteAtlas::Pack(tooBig, 0, 64, w, h)) << "wider than the largest image";
  // Each cell would fit alone, but 40 cells of 30 x 30 need 36000 pixels and a 128 x 128 image has
  // 16384.
  std::vector<SpriteAtlas::Item> tooMany(40, SpriteAtlas::Item{30, 30, {}});
  EXPECT_FALSE(SpriteAtlas::Pack(tooMany, 1, 128, w, h));
}

class SpriteAtlasFileTest : public DataFolderTest {
 protected:
  // A sheet of `w` x `h` pixels, each pixel's red its column and green its row, blue `tag`.
  void WriteSheet(const std::string& name, int w, int h, uint8_t tag, const std::string& sprites) {
    // Puts a file in Sprites first, so the folder exists when SavePng writes there.
    Write("Sprites/.keep", "");
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        // The casts wrap above 255, so a sheet must be at most 256 pixels a side for each colour
        // to name one position.
        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = tag, p[3] = 255;
      }
    std::string error;
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(SavePng(File("Sprites/" + name + ".png"), rgba, w, h, error)) << error;
    // The tag is also the sheet's density, so one number checks both blue and pixelsPerUnit. The
    // sprites text must bring its own list indent and line ends.
    Write("Sprites/" + name + ".yaml",
          "image: " + name + ".png\npixelsPerUnit: " + std::to_string(tag) + "\nsprites:\n" + sprites);
  }
};

TEST_F(SpriteAtlasFileTest, AnAtlasHoldsEveryCellOfItsSheetsWithItsOwnPixels) {
  WriteSheet("Trees", 40, 20, 16,
             "  - {name: oak, rect: [0, 0, 20, 20], pivot: [0.5, 0]}\n"
             "  - {name: pine, rect: [20, 4, 12, 16]}\n");
  WriteSheet("Birds", 8, 8, 32, "  - {name: crow, rect: [2, 2, 4, 3], pivot: [0, 1]}\n");
  // Sheet paths start from the data folder passed to Load, not from the atlas file's own folder.
  Write("Atlases/Forest.yaml", "tag: Forest\npadding: 2\nsheets: [Sprites/Trees.yaml, Sprites/Birds.yaml]\n");
  std::string error;
  auto atlas = SpriteAtlas::Load(Data().string(), File("Atlases/Forest.yaml"), error);
  ASSERT_TRUE(atlas) << error;
  EXPECT_EQ(atlas->tag(), "Forest");
  EXPECT_EQ(atlas->spriteCount(), 3);
  struct Want {
    const char* name;
    int sourceX, sourceY;
    uint8_t tag;
    Vector2 pivot;
  };
  // The sheet gives pine no pivot, so the centre is expected as the default.
  const Want wants[] = {{"oak", 0, 0, 16, {0.5f, 0}}, {"pine", 20, 4, 16, {0.5f, 0.5f}}, {"crow", 2, 2, 32, {0, 1}}};
  const SpriteSheet& sheet = atlas->sheet();
  for (const Want& w : wants) {
    const Sprite* s = atlas->GetSprite(w.name);
    ASSERT_TRUE(s) << w.name;
    EXPECT_EQ(s->pivot, w.pivot) << w.name;
    EXPECT_EQ(s->pixelsPerUnit, float(w.tag)) << "a cell keeps its own sheet's density";
    // Sprites point at the atlas's combined sheet, so their rects are positions in that image and
    // not in the source.
    EXPECT_EQ(s->sheet, &sheet);
    // Every pixel of the cell is the source's.
    for (int y = 0; y < s->rect.height; ++y)
      for (int x = 0; x < s->rect.width; ++x) {
        const uint8_t* p = &sheet.Pixels()[(size_t(s->rect.y + y) * sheet.Width() + size_t(s->rect.x + x)) * 4];
        // For example, pixel (3, 5) of pine must have red 20 + 3 = 23 and green 4 + 5 = 9.
        ASSERT_EQ(p[0], w.sourceX + x) << w.name;
        ASSERT_EQ(p[1], w.sourceY + y) << w.name;
        // Oak's source area includes the coordinates of crow, so only blue tells those two sheets
        // apart.
        ASSERT_EQ(p[2], w.tag) << w.name;
      }
  }
  EXPECT_FALSE(atlas->GetSprite("maple"));
}

TEST_F(SpriteAtlasFileTest, ABadAtlasFileIsRefusedNamingItAndWhy) {
  // Both sheets name their sprite 'a', which clashes only in the case that lists the two together.
  WriteSheet("One", 4, 4, 10, "  - {name: a, rect: [0, 0, 4, 4]}\n");
  WriteSheet("Two", 4, 4, 20, "  - {name: a, rect: [0, 0, 2, 2]}\n");
  const BadFile cases[] = {
      {"NoTag.yaml", "sheets: [Sprites/One.yaml]\n", "'tag' must name the atlas"},
      {"NoSheets.yaml", "tag: X\n", "'sheets' must list"},
      {"Outside.yaml", "tag: X\nsheets: [../One.yaml]\n", "field 'sheets'"},
      {"Missing.yaml", "tag: X\nsheets: [Sprites/Nope.yaml]\n", "Sprites/Nope.yaml"},
      {"Twice.yaml", "tag: X\nsheets: [Sprites/One.yaml, Sprites/Two.yaml]\n", "two sheets have a sprite named 'a'"},
      {"Small.yaml", "tag: X\nmaxSize: 3\nsheets: [Sprites/One.yaml]\n", "do not fit in 3 x 3 pixels"},
      {"Padding.yaml", "tag: X\npadding: 40\nsheets: [Sprites/One.yaml]\n", "'padding' must be from 0 to 16"},
  };
  for (const BadFile& c : cases) {
    Write(std::string("Atlases/") + c.name, c.text);
    // A fresh string for each case, so text left by an earlier one cannot satisfy the searches
    // below.
    std::string error;
    EXPECT_FALSE(SpriteAtlas::Load(Data().string(), File(std::string("Atlases/") + c.name), error)) << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
