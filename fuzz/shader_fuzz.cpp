// A shader file (data/Shaders/*.glsl), split into its stages by the shader library.
#include <string>

#include "engine/render/shader_library.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  engine::ShaderLibrary library;
  std::string error;
  if (library.Add(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.glsl", error))
    for (const engine::ShaderSource& s : library.Shaders()) library.Find(s.name);
  return 0;
}
