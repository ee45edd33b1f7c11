// A controller icon library file (data/Input/ControllerIcons.yaml's kind), read with the sheets it
// names from the data folder's copy.
#include <string>
#include <vector>

#include "engine/input/controller_icons.h"
#include "engine/input/input_mapper.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  fuzz::WriteDataFile("Input/FuzzIcons.yaml", data, size);
  engine::ControllerIconLibrary library;
  std::string error;
  std::vector<std::string> warnings;
  if (engine::ControllerIconLibrary::Load(fuzz::DataRoot(), "Input/FuzzIcons.yaml", library, error, warnings))
    for (int f = 0; f <= int(engine::HardwareFamily::SwitchPro); ++f) library.SetForFamily(engine::HardwareFamily(f));
  return 0;
}
