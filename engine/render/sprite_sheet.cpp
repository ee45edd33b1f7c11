/*
 * Loads a sheet description and its PNG, keeps the pixels in memory and uploads them when a device
 * first asks for the texture. Load checks the fields, builds the sheet through FromPixels and adds
 * each cell through AddSprite, where the bounds are checked. Sprites point back to their sheet for
 * its size, so they must not outlive it. A sheet holds a texture for one device at a time,
 * remembered by the device's id.
 */
#include "engine/render/sprite_sheet.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>

#include "engine/base/format.h"
#include "engine/render/png.h"
#include "engine/render/render_device.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"

namespace engine {

Rect Sprite::LocalRect() const {
  const Vector2 size = Size();
  // Puts the pivot at the local origin: a 2 x 1 sprite with pivot (0.5, 0.5) gives a rectangle at
  // (-1, -0.5).
  return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Vector2 Sprite::UvMin() const {
  if (!sheet || sheet->Width() <= 0) return {0, 0};
  // The casts avoid integer division, which would give 0 for any cell inside the image. A cell 32
  // wide at x 64 of a 256 wide image runs from 0.25 to 0.375.
  return {float(rect.x) / float(sheet->Width()), float(rect.y) / float(sheet->Height())};
}

Vector2 Sprite::UvMax() const {
  if (!sheet || sheet->Width() <= 0) return {1, 1};
  return {float(rect.x + rect.width) / float(sheet->Width()), float(rect.y + rect.height) / float(sheet->Height())};
}

SpriteSheet::~SpriteSheet() {
  // The device may be gone already (it took its textures with it).
  if (m_Texture) {
    if (RenderDevice* d = RenderDevice::FindLive(m_DeviceId)) d->DestroyTexture(m_Texture);
  }
}

std::unique_ptr<SpriteSheet> SpriteSheet::FromPixels(std::string name, std::vector<uint8_t> rgba, int width, int height,
                                                     float pixelsPerUnit, TextureFilter filter) {
  auto sheet = std::unique_ptr<SpriteSheet>(new SpriteSheet());
  sheet->m_Name = std::move(name);
  // The pixels are kept after an upload, since another device needs them for its own texture and
  // an atlas copies cells out of them.
  sheet->m_Pixels = std::move(rgba);
  sheet->m_Width = width;
  sheet->m_Height = height;
  // Zero, negative and NaN densities all fail the test and become 100.
  sheet->m_PixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  sheet->m_Filter = filter;
  return sheet;
}

bool SpriteSheet::AddSprite(const std::string& name, RectInt rect, Vector2 pivot, std::string& error) {
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > m_Width ||
      rect.y + rect.height > m_Height) {
    error = Format("sprite '{0}': rectangle ({1}, {2}, {3}, {4}) is empty or outside the {5} x {6} image", name, rect.x,
                   rect.y, rect.width, rect.height, m_Width, m_Height);
    return false;
  }
  // Redefining a name changes the existing Sprite object, so pointers to it stay valid and show
  // the new rectangle; its pixelsPerUnit is left as it was.
  for (auto& s : m_Sprites) {
    if (s->name == name) {
      s->rect = rect;
      s->pivot = pivot;
      return true;
    }
  }
  // Each sprite is allocated separately, so pointers from Find survive later additions.
  auto s = std::make_unique<Sprite>();
  s->name = name;
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = m_PixelsPerUnit;
  s->sheet = this;
  m_Sprites.push_back(std::move(s));
  return true;
}

const Sprite* SpriteSheet::Find(std::string_view name) const {
  for (const auto& s : m_Sprites) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

TextureHandle SpriteSheet::Texture(RenderDevice& device) const {
  // Only the id is compared: the same device gets the stored handle back without another upload.
  if (m_DeviceId == device.Id()) return m_Texture;
  // The old texture is released through its own device, and only if that one is still alive.
  // Alternating between two devices therefore uploads again on every switch.
  if (m_Texture) {
    if (RenderDevice* old = RenderDevice::FindLive(m_DeviceId)) old->DestroyTexture(m_Texture);
  }
  m_DeviceId = device.Id();
  m_Texture = device.CreateTexture(m_Width, m_Height, m_Pixels, m_Filter);
  return m_Texture;
}

std::unique_ptr<SpriteSheet> SpriteSheet::Load(const std::string& dataRoot, const std::string& path,
                                               std::string& error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    error = Format("Sprite sheet '{0}' not loaded: {1}", path, why);
    return nullptr;
  };
  YAML::Node root;
  std::string text, why;
  std::error_code ec;
  if (!fs::exists(path, ec)) return fail("the file cannot be read");
  if (!ReadRegularFile(path, kDataFileMaxBytes, text, why) || !ParseYaml(text, path, root, why)) return fail(why);
  try {
    if (!root.IsMap()) return fail("the file is not a map of fields");
    if (!root["image"] || !root["image"].IsScalar()) return fail("'image' must name the PNG");
    // The image is named from the sheet's own folder; as a data name it must stay in the data folder.
    const fs::path folder = fs::path(path).parent_path().lexically_relative(dataRoot.empty() ? "." : dataRoot);
    std::string image;
    // For a data root "Data" and a sheet "Data/Sprites/Trees.yaml", an image "Trees.png" is looked
    // up as "Sprites/Trees.png".
    if (!ResolveDataFile(dataRoot, (folder / root["image"].Scalar()).generic_string(), image, why))
      return fail(Format("field 'image': {0}", why));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!LoadPng(image, rgba, w, h, why)) return fail(why);
    const float ppu = root["pixelsPerUnit"] ? root["pixelsPerUnit"].as<float>() : 100.0f;
    // The negated test also refuses NaN.
    if (!(ppu > 0)) return fail("'pixelsPerUnit' must be above 0");
    TextureFilter filter = TextureFilter::Point;
    if (root["filter"]) {
      const std::string f = root["filter"].Scalar();
      if (f == "Bilinear")
        filter = TextureFilter::Bilinear;
      else if (f != "Point")
        return fail(Format("'filter' is '{0}', not Point or Bilinear", f));
    }
    std::string name = std::filesystem::path(path).stem().string();
    auto sheet = FromPixels(name, std::move(rgba), w, h, ppu, filter);
    const YAML::Node sprites = root["sprites"];
    if (sprites && !sprites.IsSequence()) return fail("'sprites' must be a list");
    // Without a 'sprites' field the loop has nothing to visit and the sheet loads with no cells.
    for (const YAML::Node& s : sprites) {
      if (!s["name"] || !s["rect"] || !s["rect"].IsSequence() || s["rect"].size() != 4)
        return fail("every sprite needs a 'name' and a 'rect' of 4 numbers");
      // A value that is not an integer throws, and the handler below turns that into an ordinary
      // load error.
      RectInt r(s["rect"][0].as<int>(), s["rect"][1].as<int>(), s["rect"][2].as<int>(), s["rect"][3].as<int>());
      Vector2 pivot{0.5f, 0.5f};
      if (s["pivot"]) {
        if (!s["pivot"].IsSequence() || s["pivot"].size() != 2) return fail("a 'pivot' needs 2 numbers");
        pivot = {s["pivot"][0].as<float>(), s["pivot"][1].as<float>()};
      }
      // One bad cell fails the whole sheet. A name listed twice is no error: the later rectangle
      // and pivot win.
      if (!sheet->AddSprite(s["name"].Scalar(), r, pivot, why)) return fail(why);
    }
    return sheet;
  } catch (const YAML::Exception& e) {
    return fail(e.what());
  }
}

}  // namespace engine
