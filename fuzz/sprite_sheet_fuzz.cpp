// A sprite sheet description, read with the image it names (the shipped pictures are in the data
// folder's copy) and, when it loads, its sprites looked up and its texture made on the null device.
#include <memory>
#include <string>

#include "engine/render/null_render_device.h"
#include "engine/render/sprite_sheet.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  fuzz::WriteDataFile("Actors/Player/Fuzz.sheet", data, size);
  std::string error;
  std::unique_ptr<engine::SpriteSheet> sheet =
      engine::SpriteSheet::Load(fuzz::DataRoot(), fuzz::DataRoot() + "/Actors/Player/Fuzz.sheet", error);
  if (sheet) {
    for (const auto& s : sheet->Sprites()) {
      s->UvMin();
      s->UvMax();
      s->LocalRect();
    }
    engine::NullRenderDevice device;
    sheet->Texture(device);
  }
  return 0;
}
