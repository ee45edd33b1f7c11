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

std::string RenderAssets::FullPath(std::string_view path, bool& ok) const {
  std::string normal;
  ok = NormalizeDataPath(std::string(path), normal);
  const std::string& root = Application::dataPath();
  return root.empty() ? normal : root + "/" + normal;
}

const Material* RenderAssets::FindMaterial(std::string_view path) {
  for (const auto& e : m_Materials) {
    if (e.path == path) return e.value.get();
  }
  bool ok = false;
  std::string full = FullPath(path, ok);
  std::string error;
  std::unique_ptr<Material> m;
  if (!ok)
    error = Format("Material '{0}' not loaded: the name is not a path inside the data folder", path);
  else
    m = Material::LoadFile(full, error);
  if (!m) Log::Error("{0}", error);
  m_Materials.push_back({std::string(path), std::move(m)});
  return m_Materials.back().value.get();
}

const SpriteSheet* RenderAssets::FindSpriteSheet(std::string_view path) {
  for (const auto& e : m_Sheets) {
    if (e.path == path) return e.value.get();
  }
  bool ok = false;
  std::string full = FullPath(path, ok);
  std::string error;
  std::unique_ptr<SpriteSheet> s;
  if (!ok)
    error = Format("Sprite sheet '{0}' not loaded: the name is not a path inside the data folder", path);
  else
    s = SpriteSheet::Load(full, error);
  if (!s) Log::Error("{0}", error);
  m_Sheets.push_back({std::string(path), std::move(s)});
  return m_Sheets.back().value.get();
}

Material* RenderAssets::AddMaterial(std::string path, std::unique_ptr<Material> material) {
  Material* raw = material.get();
  for (auto& e : m_Materials) {
    if (e.path == path) {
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
