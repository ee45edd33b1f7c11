/*
 * Loads materials and sprite sheets on first request and remembers the outcome by path, so a
 * repeated lookup is a scan of a list with no disk access. Objects added from code go into the
 * same lists and are found the same way. Shaders take a separate path: the folder is read once
 * into one library, which is then compiled on a device the first time that device is prepared.
 */
#include "engine/runtime/render_assets.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/runtime/application.h"
#include "engine/serialize/data_path.h"

namespace engine {

RenderAssets& RenderAssets::Get() {
  static RenderAssets s_Assets;
  return s_Assets;
}

template <class T, class Load>
T* RenderAssets::Find(std::vector<Entry<T>>& entries, std::string_view path, const char* kind, Load load) {
  for (const auto& e : entries) {
    // A null value is returned here too, so a file that failed is not tried again until an Add
    // call replaces the entry or Clear drops it.
    if (e.path == path) return e.value.get();
  }
  std::string file, error;
  std::unique_ptr<T> value;
  const std::string& root = Application::dataPath();
  if (!ResolveDataFile(root, std::string(path), file, error))
    error = Format("{0} '{1}' not loaded: {2}", kind, path, error);
  else
    value = load(root, file, error);
  if (!value) Log::Error("{0}", error);  // once: the failure is kept as a null entry
  entries.push_back({std::string(path), std::move(value)});
  // The object lives on the heap, so this pointer survives later growth of the list.
  return entries.back().value.get();
}

const Material* RenderAssets::FindMaterial(std::string_view path) {
  return Find(m_Materials, path, "Material",
              [](const std::string&, const std::string& file, std::string& e) { return Material::LoadFile(file, e); });
}

const SpriteSheet* RenderAssets::FindSpriteSheet(std::string_view path) {
  return Find(m_Sheets, path, "Sprite sheet", [](const std::string& root, const std::string& file, std::string& e) {
    return SpriteSheet::Load(root, file, e);
  });
}

Material* RenderAssets::AddMaterial(std::string path, std::unique_ptr<Material> material) {
  Material* raw = material.get();
  for (auto& e : m_Materials) {
    if (e.path == path) {
      // Replacing destroys the object held before, so pointers obtained earlier for this path must
      // not be used again.
      e.value = std::move(material);
      return raw;
    }
  }
  m_Materials.push_back({std::move(path), std::move(material)});
  return raw;
}

const SpriteSheet* RenderAssets::AddSpriteSheet(std::string path, std::unique_ptr<SpriteSheet> sheet) {
  const SpriteSheet* raw = sheet.get();
  for (auto& e : m_Sheets) {
    if (e.path == path) {
      e.value = std::move(sheet);
      return raw;
    }
  }
  m_Sheets.push_back({std::move(path), std::move(sheet)});
  return raw;
}

void RenderAssets::PrepareDevice(RenderDevice& device) {
  if (std::find(m_PreparedDevices.begin(), m_PreparedDevices.end(), device.Id()) != m_PreparedDevices.end()) return;
  // Recorded before compiling, so shaders that fail are not compiled and logged again on the next
  // call.
  m_PreparedDevices.push_back(device.Id());
  if (!m_ShadersRead) {
    m_ShadersRead = true;
    const std::string& root = Application::dataPath();
    if (!root.empty()) {
      std::vector<std::string> errors;
      m_Shaders.LoadFolder(root + "/Shaders", errors);
      for (const std::string& e : errors) Log::Error("{0}", e);
    }
  }
  std::vector<std::string> errors;
  device.LoadShaders(m_Shaders, errors);
  for (const std::string& e : errors) Log::Error("Shader not compiled: {0}", e);
}

void RenderAssets::Clear() {
  m_Materials.clear();
  m_Sheets.clear();
  m_Shaders = {};
  m_ShadersRead = false;
  m_PreparedDevices.clear();
}

}  // namespace engine
