// A sprite atlas file, read with the sheets it names (the shipped ones are in the data folder's
// copy) and packed; when it loads, its cells looked up and its texture made on the null device.
#include <memory>
#include <string>

#include "engine/render/null_render_device.h"
#include "engine/render/sprite_atlas.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  fuzz::WriteDataFile("Atlases/Fuzz.atlas", data, size);
  std::string error;
  std::unique_ptr<engine::SpriteAtlas> atlas =
      engine::SpriteAtlas::Load(fuzz::DataRoot(), fuzz::DataRoot() + "/Atlases/Fuzz.atlas", error);
  if (atlas) {
    for (const auto& s : atlas->sheet().Sprites()) atlas->GetSprite(s->name);
    engine::NullRenderDevice device;
    atlas->sheet().Texture(device);
  }
  return 0;
}
