/*
 * Builds one sprite sheet out of the cells of several. Load reads the atlas file and its sheets,
 * collects the cells in two parallel lists (sizes for Pack, source sprites for the pixels), copies
 * each cell to the place Pack chose and registers it under its old name. Entry i of both lists
 * must describe the same cell throughout. The source sheets live only until Load returns, since
 * the atlas owns its own copy of the pixels.
 */
#include "engine/render/sprite_atlas.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "engine/base/format.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"

namespace engine {

bool SpriteAtlas::Pack(std::vector<Item>& items, int padding, int maxSize, int& width, int& height) {
  width = height = 0;
  if (items.empty()) return true;
  std::vector<size_t> order(items.size());
  // Sorting indices rather than items leaves the caller's list in its order, which Load needs to
  // match places to sources.
  std::iota(order.begin(), order.end(), size_t(0));
  // Tallest first, so each shelf is as tall as its first cell and wastes little under the others.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].height > items[b].height; });
  long area = 0;
  int widest = 0;
  for (const Item& it : items) {
    if (it.width <= 0 || it.height <= 0) return false;
    // Padding counts on both sides: two 30 x 30 cells with padding 1 take 32 x 32 each, 2048 in
    // all, so the shelf width grows to 64 (64 x 64 = 4096) and both share one shelf.
    area += long(it.width + 2 * padding) * long(it.height + 2 * padding);
    widest = std::max(widest, it.width + 2 * padding);
  }
  // The narrowest power of two that takes the widest cell and about the square root of the area.
  int shelfWidth = 1;
  while (shelfWidth < widest || long(shelfWidth) * shelfWidth < area) shelfWidth *= 2;
  // maxSize need not be a power of two, so the cap can give a width that is not one either.
  shelfWidth = std::min(shelfWidth, maxSize);
  if (widest > shelfWidth) return false;
  int x = 0, y = 0, shelf = 0;
  for (size_t i : order) {
    Item& it = items[i];
    const int w = it.width + 2 * padding, h = it.height + 2 * padding;
    // Every cell fits an empty shelf after the check on widest, so a new shelf is opened only when
    // the current one holds something.
    if (x + w > shelfWidth) {
      y += shelf;
      x = shelf = 0;
    }
    if (y + h > maxSize) return false;
    it.placed = RectInt(x + padding, y + padding, it.width, it.height);
    x += w;
    shelf = std::max(shelf, h);
    // The width reported is what the fullest shelf uses, which may be less than shelfWidth.
    width = std::max(width, x);
  }
  // y is the top of the last shelf, whose height has not been added yet.
  height = y + shelf;
  return true;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& dataRoot, const std::string& path,
                                               std::string& error) {
  auto fail = [&](const std::string& why) {
    error = Format("Sprite atlas '{0}' not loaded: {1}", path, why);
    return nullptr;
  };
  YAML::Node root;
  std::string text, why;
  if (!ReadRegularFile(path, kDataFileMaxBytes, text, why) || !ParseYaml(text, path, root, why)) return fail(why);
  auto atlas = std::unique_ptr<SpriteAtlas>(new SpriteAtlas());
  int padding = 1, maxSize = 2048;
  // Keeps the source sheets alive while the raw Sprite pointers below refer to them.
  std::vector<std::unique_ptr<SpriteSheet>> sheets;
  try {
    if (!root.IsMap()) return fail("the file is not a map of fields");
    if (!root["tag"] || !root["tag"].IsScalar()) return fail("'tag' must name the atlas");
    atlas->m_Tag = root["tag"].Scalar();
    if (root["padding"]) padding = root["padding"].as<int>();
    if (padding < 0 || padding > 16) return fail("'padding' must be from 0 to 16");
    if (root["maxSize"]) maxSize = root["maxSize"].as<int>();
    if (maxSize < 1 || maxSize > 8192) return fail("'maxSize' must be from 1 to 8192");
    const YAML::Node list = root["sheets"];
    if (!list || !list.IsSequence() || list.size() == 0) return fail("'sheets' must list the sprite sheets to pack");
    for (const YAML::Node& s : list) {
      std::string file;
      if (!s.IsScalar() || !ResolveDataFile(dataRoot, s.Scalar(), file, why))
        return fail(Format("field 'sheets': {0}", why.empty() ? std::string("a sheet must be a data path") : why));
      std::unique_ptr<SpriteSheet> sheet = SpriteSheet::Load(dataRoot, file, why);
      if (!sheet) return fail(why);
      sheets.push_back(std::move(sheet));
    }
  } catch (const YAML::Exception& e) {
    return fail(e.what());
  }
  std::vector<Item> items;
  std::vector<const Sprite*> sources;
  for (const auto& sheet : sheets)
    for (const auto& sprite : sheet->Sprites()) {
      // AddSprite replaces a sprite of the same name, so a duplicate would silently lose a cell.
      // Listing one sheet twice ends here as well, if it has any sprites.
      for (const Sprite* seen : sources)
        if (seen->name == sprite->name)
          return fail(Format("two sheets have a sprite named '{0}' (names must be unique in an atlas)", sprite->name));
      items.push_back({sprite->rect.width, sprite->rect.height, {}});
      sources.push_back(sprite.get());
    }
  int w = 0, h = 0;
  if (!Pack(items, padding, maxSize, w, h))
    return fail(Format("its {0} sprites do not fit in {1} x {1} pixels", items.size(), maxSize));
  // Zero bytes make the padding transparent. The minimum of 1 gives a 1 x 1 image when the sheets
  // hold no sprites.
  std::vector<uint8_t> rgba(size_t(std::max(w, 1)) * size_t(std::max(h, 1)) * 4, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    const Sprite& s = *sources[i];
    const SpriteSheet& from = *s.sheet;
    // Rows are copied one at a time because the two images differ in width. In an atlas 64 wide, a
    // cell placed at (33, 1) starts at byte (1 * 64 + 33) * 4 = 388.
    for (int row = 0; row < s.rect.height; ++row)
      std::memcpy(&rgba[(size_t(items[i].placed.y + row) * size_t(w) + size_t(items[i].placed.x)) * 4],
                  &from.Pixels()[(size_t(s.rect.y + row) * size_t(from.Width()) + size_t(s.rect.x)) * 4],
                  size_t(s.rect.width) * 4);
  }
  const float ppu = sheets.front()->PixelsPerUnit();
  atlas->m_Sheet = SpriteSheet::FromPixels(atlas->m_Tag, std::move(rgba), std::max(w, 1), std::max(h, 1), ppu);
  for (size_t i = 0; i < items.size(); ++i) {
    const Sprite& s = *sources[i];
    // The pivot is a fraction of the cell's size, so it carries over unchanged wherever the cell
    // went.
    if (!atlas->m_Sheet->AddSprite(s.name, items[i].placed, s.pivot, why)) return fail(why);
    // A cell keeps its own sheet's density, so it shows at the same size from the atlas.
    for (const auto& placed : atlas->m_Sheet->Sprites())
      if (placed->name == s.name) placed->pixelsPerUnit = s.pixelsPerUnit;
  }
  return atlas;
}

}  // namespace engine
