// A colour grade file, read and, when it loads, looked up across its colours and made a texture
// on the null device.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/color_grading.h"
#include "engine/render/null_render_device.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::unique_ptr<engine::ColorGradingTable> table = engine::ColorGradingTable::Parse(
      std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.grade", error);
  if (table) {
    for (float v : {0.0f, 0.3f, 1.0f}) table->Lookup({v, 1 - v, v * 0.5f, 1});
    engine::NullRenderDevice device;
    table->Texture(device);
  }
  return 0;
}
