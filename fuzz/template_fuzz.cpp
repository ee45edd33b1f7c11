// A template file: read as an asset, placed in a scene, stepped a frame and destroyed.
#include "engine/assets/asset_database.h"
#include "engine/scene/world.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::FrameDriver& driver = fuzz::Driver();
  fuzz::WriteDataFile("Fuzz.template", data, size);
  if (auto* t = dynamic_cast<engine::ObjectTemplate*>(engine::AssetDatabase::Get().Load("Fuzz.template"))) {
    engine::World& world = engine::World::Get();
    engine::Scene* scene = world.CreateScene("FuzzTemplate");
    world.SetActiveScene(scene);
    t->Instantiate(nullptr, scene);
    driver.Step(1.0f / 60.0f);
  }
  fuzz::Reset();
  return 0;
}
