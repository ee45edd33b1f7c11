// A data asset file of any registered type (manager assets included), read, played for a few
// frames (what it made or hooked runs its steps), and then destroyed.
#include "engine/assets/asset_database.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::FrameDriver& driver = fuzz::Driver();
  fuzz::WriteDataFile("Fuzz.asset", data, size);
  if (engine::AssetDatabase::Get().Load("Fuzz.asset"))
    for (int frame = 0; frame < 3; ++frame) driver.Step(1.0f / 60);
  fuzz::Reset();
  return 0;
}
