#pragma once
// Sprite atlases, packed when they are read: an atlas file lists sprite sheets, and every cell of
// them is copied into one new image (shelves of cells, tallest first, `padding` clear pixels
// round each), which becomes one sprite sheet with the cells under their own names. Content that
// is not always needed keeps its pictures in an atlas loaded only while it is. The atlas is named
// by its tag, which late-bound sprites ask for (`SpriteAtlasManager`).
//
//   tag: Forest
//   padding: 1                    # optional, 0 to 16
//   maxSize: 2048                 # optional: the widest and tallest image allowed
//   sheets: [Sprites/Forest/Trees.yaml, Sprites/Forest/Birds.yaml]

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"
#include "engine/math/rect_int.h"
#include "engine/render/sprite_sheet.h"

namespace engine {

class SpriteAtlas {
 public:
  // A cell to pack: its size in pixels. The packer gives back where each went.
  struct Item {
    int width = 0, height = 0;
    RectInt placed;  // in the atlas image, from its top-left corner
  };
  // Places every item without overlap (each with `padding` clear pixels on every side) in an image
  // no wider or taller than `maxSize`; the image's size comes back in `width`, `height`. False
  // when they do not all fit.
  static bool Pack(std::vector<Item>& items, int padding, int maxSize, int& width, int& height);

  // Reads an atlas file (a path under the data folder `dataRoot`) and packs its sheets. Null with
  // the reason in `error`, naming the file.
  static std::unique_ptr<SpriteAtlas> Load(const std::string& dataRoot, const std::string& path, std::string& error);

  const std::string& tag() const { return m_Tag; }
  const SpriteSheet& sheet() const { return *m_Sheet; }
  // The packed cell of that name, or null.
  const Sprite* GetSprite(std::string_view name) const { return m_Sheet->Find(name); }
  int spriteCount() const { return int(m_Sheet->Sprites().size()); }

 private:
  std::string m_Tag;
  std::unique_ptr<SpriteSheet> m_Sheet;
};

// Where late-bound sprites ask for their atlas: each request is raised with the tag and a callback
// that takes the atlas; whoever holds the atlas answers it (now or once it is loaded).
class SpriteAtlasManager {
 public:
  using Callback = std::function<void(const SpriteAtlas*)>;
  static Event<const std::string&, const Callback&>& atlasRequested() { return s_AtlasRequested; }
  static void RequestAtlas(const std::string& tag, const Callback& callback) { s_AtlasRequested.Raise(tag, callback); }

 private:
  static inline Event<const std::string&, const Callback&> s_AtlasRequested;
};

}  // namespace engine
