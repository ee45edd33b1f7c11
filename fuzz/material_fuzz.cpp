// A material file, parsed and, when it reads, its properties given to a property block.
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  std::string error;
  std::unique_ptr<engine::Material> material =
      engine::Material::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.material", error);
  if (material) {
    auto copy = std::make_unique<engine::Material>(*material);
    copy->SetName("Copy");
  }
  return 0;
}
