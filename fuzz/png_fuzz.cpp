// A PNG image, decoded as sprite sheets and fonts' pictures are.
#include <string>
#include <vector>

#include "engine/render/png.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  fuzz::WriteDataFile("Fuzz.png", data, size);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
  engine::LoadPng(fuzz::DataRoot() + "/Fuzz.png", rgba, width, height, error);
  return 0;
}
