// A scene file: read, woken, stepped a few frames and unloaded. Scenes it names by path come
// from the data folder; the fuzzed one is "Fuzz".
#include <memory>

#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "fuzz/fuzz_support.h"

namespace {

class FuzzSceneSource : public engine::SceneSource {
 public:
  explicit FuzzSceneSource(const std::string& root) : m_Data(root) {}
  std::string text;

  bool Exists(const std::string& path) const override { return path == "Fuzz" || m_Data.Exists(path); }
  bool Read(const std::string& path, engine::Scene& into, std::string& error) override {
    if (path != "Fuzz") return m_Data.Read(path, into, error);
    YAML::Node root;
    return engine::ParseYaml(text, "Fuzz.scene", root, error) &&
           engine::ReadSceneDocument(root, "Fuzz.scene", into, error);
  }

 private:
  engine::YamlSceneSource m_Data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzSceneSource s_Source(fuzz::DataRoot());
  engine::FrameDriver& driver = fuzz::Driver();
  s_Source.text.assign(reinterpret_cast<const char*>(data), size);
  engine::World& world = engine::World::Get();
  world.SetSceneSource(&s_Source);
  if (engine::Scene* loaded = world.LoadScene("Fuzz", engine::LoadSceneMode::Additive)) {
    // Held by a weak reference: what the scene runs may unload it.
    engine::Ref<engine::Scene> scene(loaded);
    for (int i = 0; i < 3; ++i) driver.Step(1.0f / 60.0f);
    if (engine::Scene* s = scene.Get()) world.UnloadScene(s);
    driver.Step(1.0f / 60.0f);
  }
  fuzz::Reset();
  world.SetSceneSource(nullptr);
  return 0;
}
