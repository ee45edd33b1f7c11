#pragma once
// AssetDatabase: owns every loaded asset. Assets are YAML files under the data folder:
// "<name>.asset" (a data asset: `type:` plus its fields) and "<name>.template" (`object:` node).
// An asset's name is its file name without the extension.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/object_template.h"

namespace engine {

class AssetDatabase {
 public:
  static AssetDatabase& Get();

  // Indexes the asset files under `root`. Returns false (and says why) when the folder is missing.
  bool Init(const std::string& root, std::string& error);
  const std::string& root() const { return m_Root; }

  // Reads an asset file (path relative to the root); a file already loaded is returned as it is.
  // Errors are logged with the file and field and give null; a file that failed is not read again
  // (nor its errors logged again) until the next Clear.
  Asset* Load(const std::string& relativePath);
  // The asset of this name and type, loaded on first use; null when there is none.
  Asset* Find(const TypeInfo& type, const std::string& name);
  template <class T>
  T* Find(const std::string& name) {
    return static_cast<T*>(Find(TypeOf<T>(), name));
  }

  // Loaded assets of this type, in load order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  // Loads every asset of this type in a folder of the data (recursively), in path order.
  std::vector<Asset*> LoadAll(const TypeInfo& type, const std::string& folder);
  template <class T>
  std::vector<T*> LoadAll(const std::string& folder);

  bool IsLoaded(const std::string& relativePath) const;
  void Unload(Asset* asset);
  // Destroys every asset (shutdown and tests).
  void Clear();

  size_t loadedCount() const { return m_Loaded.size(); }

 private:
  AssetDatabase() = default;
  std::unique_ptr<Asset> ReadAssetFile(const std::string& relativePath);

  std::string m_Root;
  std::unordered_map<std::string, std::vector<std::string>> m_ByName;  // name -> relative paths
  std::vector<std::unique_ptr<Asset>> m_Loaded;
  std::unordered_map<std::string, Asset*> m_ByPath;
  std::unordered_set<std::string> m_Failed;  // files that could not be read, until the next Clear
};

template <class T>
std::vector<T*> AssetDatabase::FindObjectsOfType() const {
  std::vector<T*> out;
  for (const auto& a : m_Loaded)
    if (a->IsA(TypeOf<T>())) out.push_back(static_cast<T*>(a.get()));
  return out;
}

template <class T>
std::vector<T*> AssetDatabase::LoadAll(const std::string& folder) {
  std::vector<T*> out;
  for (Asset* a : LoadAll(TypeOf<T>(), folder)) out.push_back(static_cast<T*>(a));
  return out;
}

}  // namespace engine
