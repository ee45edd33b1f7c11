// A controller icon map file (data/Input/ControllerIconMap.yaml's kind) over the shipped icon
// library: read, with its fallbacks, and asked for an icon of every device.
#include <memory>
#include <string>
#include <vector>

#include "engine/input/controller_icons.h"
#include "fuzz/fuzz_support.h"
#include "game/input/controller_icon_map.h"
#include "game/input/input_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  static engine::ControllerIconLibrary s_Library = [] {
    engine::ControllerIconLibrary library;
    std::string error;
    std::vector<std::string> warnings;
    engine::ControllerIconLibrary::Load(fuzz::DataRoot(), "Input/ControllerIcons.yaml", library, error, warnings);
    return library;
  }();
  fuzz::WriteDataFile("Input/FuzzMap.yaml", data, size);
  std::string error;
  std::unique_ptr<ControllerIconMap> map =
      ControllerIconMap::Load(fuzz::DataRoot(), "Input/FuzzMap.yaml", s_Library, error);
  if (map)
    for (int d = 0; d <= int(ControllerDevice::Touch); ++d)
      for (const char* name : {"South", "Space", "LeftStick", ""}) map->GetTextSpriteIndex(name, ControllerDevice(d));
  return 0;
}
