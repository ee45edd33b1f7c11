// A data asset file of any registered type (manager assets included), read and then destroyed.
#include "engine/assets/asset_database.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  fuzz::WriteDataFile("Fuzz.asset", data, size);
  engine::AssetDatabase::Get().Load("Fuzz.asset");
  fuzz::Reset();
  return 0;
}
