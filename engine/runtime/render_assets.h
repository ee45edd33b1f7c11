#pragma once
// RenderAssets: the materials, sprite sheets and shaders the scene draws with, read from the data
// folder on first use and kept for the run. A file that is missing or malformed is reported once,
// naming it, and gives null: the drawable then shows the error material.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/shader_library.h"
#include "engine/render/sprite_sheet.h"

namespace engine {

class RenderDevice;

class RenderAssets {
 public:
  static RenderAssets& Get();

  // `path` is relative to the data folder.
  const Material* FindMaterial(std::string_view path);
  const SpriteSheet* FindSpriteSheet(std::string_view path);
  // Made by code (tests, generated art): found under `path` from now on.
  Material* AddMaterial(std::string path, std::unique_ptr<Material> material);
  const SpriteSheet* AddSpriteSheet(std::string path, std::unique_ptr<SpriteSheet> sheet);

  // Reads "Shaders" of the data folder (once) and compiles them on `device` (once per device).
  // Errors are logged, each naming the file and line.
  void PrepareDevice(RenderDevice& device);
  const ShaderLibrary& Shaders() const { return m_Shaders; }

  // Forgets everything (tests).
  void Clear();

 private:
  template <class T>
  struct Entry {
    std::string path;
    std::unique_ptr<T> value;  // null for a file that failed
  };
  // The cached entry of `path`, loading it with `load` (path in the data folder, error) at first.
  template <class T, class Load>
  T* Find(std::vector<Entry<T>>& entries, std::string_view path, const char* kind, Load load);

  std::vector<Entry<Material>> m_Materials;
  std::vector<Entry<SpriteSheet>> m_Sheets;
  ShaderLibrary m_Shaders;
  bool m_ShadersRead = false;
  std::vector<uint64_t> m_PreparedDevices;
};

}  // namespace engine
