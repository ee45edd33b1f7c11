#pragma once
// Sprite sheets: one PNG and a YAML description of its named cells. A cell is a rectangle of
// the image in pixels (x, y from the top-left corner), a pivot (0..1 of the cell from its
// bottom-left corner, the point that sits on the object's position) and the sheet's pixels per
// unit (how many image pixels make one world unit). The image becomes a texture on a device the
// first time a sprite of it is drawn there.
//
//   image: Hero.png           # beside the description
//   pixelsPerUnit: 32
//   filter: Point             # or Bilinear
//   sprites:
//     - {name: idle, rect: [0, 0, 32, 32], pivot: [0.5, 0]}

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/rect_int.h"
#include "engine/render/render_types.h"

namespace engine {

class RenderDevice;
class SpriteSheet;

struct Sprite {
  std::string name;
  RectInt rect;  // pixels of the image, from its top-left corner
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  const SpriteSheet* sheet = nullptr;

  // World size of the cell.
  Vector2 Size() const { return {float(rect.width) / pixelsPerUnit, float(rect.height) / pixelsPerUnit}; }
  // The cell's corners in the object's space: minimum x, y and maximum x, y.
  Rect LocalRect() const;
  // Texture coordinates of the cell's top-left and bottom-right corners.
  Vector2 UvMin() const;
  Vector2 UvMax() const;
};

class SpriteSheet {
 public:
  // Reads the description at `path` (a file below the data folder `dataRoot`) and its image, which
  // it names relative to its own folder and which must stay inside the data folder too. On failure
  // returns null and says why, naming the file.
  static std::unique_ptr<SpriteSheet> Load(const std::string& dataRoot, const std::string& path, std::string& error);
  // A sheet from pixels already in memory (RGBA, top row first).
  static std::unique_ptr<SpriteSheet> FromPixels(std::string name, std::vector<uint8_t> rgba, int width, int height,
                                                 float pixelsPerUnit, TextureFilter filter = TextureFilter::Point);

  const std::string& Name() const { return m_Name; }
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  float PixelsPerUnit() const { return m_PixelsPerUnit; }
  // Adds a cell (or replaces one of the same name); false with a reason for a rectangle outside
  // the image or an empty one.
  bool AddSprite(const std::string& name, RectInt rect, Vector2 pivot, std::string& error);
  const Sprite* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<Sprite>>& Sprites() const { return m_Sprites; }
  const std::vector<uint8_t>& Pixels() const { return m_Pixels; }

  // The sheet's texture on `device`, made on first use (one device at a time: moving to another
  // gives the first its texture back); null when it cannot be made.
  TextureHandle Texture(RenderDevice& device) const;

  ~SpriteSheet();

 private:
  std::string m_Name;
  std::vector<uint8_t> m_Pixels;
  int m_Width = 0, m_Height = 0;
  float m_PixelsPerUnit = 100;
  TextureFilter m_Filter = TextureFilter::Point;
  std::vector<std::unique_ptr<Sprite>> m_Sprites;  // stable addresses: renderers point at them
  mutable uint64_t m_DeviceId = 0;  // the device m_Texture belongs to
  mutable TextureHandle m_Texture;
};

}  // namespace engine
