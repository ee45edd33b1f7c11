/*
 * Indexes the asset files of a data folder by name, then reads each on first demand and owns the
 * result. Find looks among the loaded assets and then loads candidates through Load, which checks
 * the cache and the failed set before ReadAssetFile parses the file. Loading is recursive: a
 * reference met while fields are read goes back into Find and may load another file. Init must run
 * first, since it builds the name index and installs the link functions that turn references into
 * assets and back.
 */
#include "engine/assets/asset_database.h"
#include "engine/base/error_text.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"

namespace engine {

namespace fs = std::filesystem;

PF_DEFINE_TYPE(Asset, "Engine.Asset", Object)
PF_DEFINE_TYPE(ObjectTemplate, "Engine.ObjectTemplate", Asset)

GameObject* ObjectTemplate::Instantiate(Transform* parent, Scene* scene) const {
  // The template's node is kept as YAML, and each call builds a new object from it. A failure is
  // logged and gives null.
  std::string error;
  GameObject* o = InstantiateNode(objectNode, assetPath(), scene, parent, error);
  if (!o) Log::Error("{0}", error);
  return o;
}

namespace {
bool IsAssetFile(const fs::path& p) { return p.extension() == ".asset" || p.extension() == ".template"; }
}  // namespace

AssetDatabase& AssetDatabase::Get() {
  static AssetDatabase s_Database;
  return s_Database;
}

bool AssetDatabase::Init(const std::string& root, std::string& error) {
  Clear();
  // Clear keeps the name index, so that assets can be loaded again; a new root needs a fresh one.
  m_ByName.clear();
  m_Root = root;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = fs::exists(root, ec) ? Format("Data folder '{0}' is a file, not a folder", root)
                                 : Format("Data folder '{0}' not found", root);
    return false;
  }
  std::vector<std::string> files;
  // An error during the walk ends it, and the files found up to then are still indexed.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && IsAssetFile(it->path()))
      files.push_back(fs::relative(it->path(), root).generic_string());
  // Directory order is unspecified. Sorting makes "the first of a name" the first by path, the
  // same on each run.
  std::sort(files.begin(), files.end());
  // The extension is not part of the key: "Levels/Intro.asset" and "Props/Intro.template" both go
  // under "Intro".
  for (const std::string& f : files) m_ByName[fs::path(f).stem().string()].push_back(f);
  // Assets are referred to by name alone: a second asset of a name is only found when the first
  // is of another type, which is rarely what its author meant.
  std::vector<std::string> shared;
  for (const auto& [name, paths] : m_ByName)
    if (paths.size() > 1) shared.push_back(name);
  // The index is a hash map, so the names are sorted to keep the warnings in a steady order.
  std::sort(shared.begin(), shared.end());
  for (const std::string& name : shared) {
    std::string list;
    for (const std::string& p : m_ByName[name]) list += (list.empty() ? "" : ", ") + (fs::path(root) / p).string();
    Log::Warning("Assets share the name '{0}': {1}; a reference by that name finds the first of the type it asks for",
                 name, list);
  }

  AssetLinks::resolve = [this](const TypeInfo& type, const std::string& name) -> Object* { return Find(type, name); };
  // Null and objects that are not assets give an empty name.
  AssetLinks::nameOf = [](const Object* o) -> std::string {
    auto* a = dynamic_cast<const Asset*>(o);
    return a ? a->Name() : std::string();
  };
  return true;
}

// Returns an asset that is not yet in the database; Load takes ownership and registers it. Each
// failure is logged here and gives null.
std::unique_ptr<Asset> AssetDatabase::ReadAssetFile(const std::string& relativePath) {
  std::string file, error;
  if (!ResolveDataFile(m_Root, relativePath, file, error)) {
    Log::Error("Asset '{0}' not loaded: {1}", relativePath, error);
    return nullptr;
  }
  YAML::Node root;
  if (!ParseYamlFile(file, root, error)) {
    Log::Error("{0}", error);
    return nullptr;
  }
  std::string name = fs::path(relativePath).stem().string();
  ReadContext ctx;
  ctx.file = file;
  ctx.object = name;
  ctx.resolveAsset = [this](const TypeInfo& type, const std::string& n) -> Object* { return Find(type, n); };

  std::unique_ptr<Asset> asset;
  if (fs::path(relativePath).extension() == ".template") {
    if (!root.IsMap() || !root["object"] || !root["object"].IsMap()) {
      Log::Error("{0}: a template is a map with an 'object' node", file);
      return nullptr;
    }
    auto t = std::make_unique<ObjectTemplate>();
    // Only stored: the objects are built later, by Instantiate.
    t->objectNode = root["object"];
    asset = std::move(t);
  } else {
    std::string typeName;
    if (!root.IsMap() || !root["type"] || !ReadScalar(root["type"], typeName)) {
      Log::Error("{0}: an asset is a map with a 'type'", file);
      return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    // This check is what makes the cast to Asset below valid. The abstract check likewise has to
    // come before create().
    if (!type || !type->IsA(TypeOf<Asset>())) {
      Log::Error("{0}: unknown asset type '{1}'", file, typeName);
      return nullptr;
    }
    if (type->IsAbstract()) {
      Log::Error("{0}: asset type '{1}' is abstract", file, typeName);
      return nullptr;
    }
    asset.reset(static_cast<Asset*>(type->create()));
    asset->SetName(name);
    asset->m_AssetPath = relativePath;
    // Registered before its fields are read, so a reference back to itself resolves.
    m_ByPath[relativePath] = asset.get();
    bool ok = false;
    try {
      ok = ReadObjectFields(*asset, root, ctx, {"type"});
    } catch (...) {
      // An exception becomes one more error and leaves ok false, so the code below still removes
      // the temporary entry.
      ctx.errors.push_back(Format("{0}: {1}", file, ErrorText(std::current_exception())));
    }
    // Removed on either outcome: after a failure the asset is destroyed on return and the pointer
    // would dangle, after a success Load enters it again.
    m_ByPath.erase(relativePath);
    if (!ok) {
      for (const std::string& e : ctx.errors) Log::Error("{0}", e);
      return nullptr;
    }
    for (const std::string& w : ctx.warnings) Log::Warning("{0}", w);
  }
  // For a template this is where name and path are set; a data asset already got them before its
  // fields were read.
  asset->SetName(name);
  asset->m_AssetPath = relativePath;
  return asset;
}

Asset* AssetDatabase::Load(const std::string& path) {
  std::string relativePath;
  // The normalised path is the key of both the cache and the failed set.
  if (!NormalizeDataPath(path, relativePath)) {
    Log::Error("Asset path '{0}' leaves the data folder", path);
    return nullptr;
  }
  // This may be an asset whose fields are still being read. Returning it unfinished is what ends a
  // cycle of references.
  if (auto it = m_ByPath.find(relativePath); it != m_ByPath.end()) return it->second;
  // A file that failed has said why once; asking again (each manager looks through the managers'
  // folder) would only repeat it.
  if (m_Failed.count(relativePath)) return nullptr;
  std::unique_ptr<Asset> asset = ReadAssetFile(relativePath);
  if (!asset) {
    m_Failed.insert(relativePath);
    return nullptr;
  }
  Asset* raw = asset.get();
  // Added only after its fields are read, so assets loaded on its behalf stand before it. Clear
  // relies on this order.
  m_Loaded.push_back(std::move(asset));
  m_ByPath[relativePath] = raw;
  // Runs once the asset is registered, so the callback can already find it by name or path.
  GuardedCall([&] { return Format("{0}.OnAfterLoad on '{1}'", raw->GetType().fullName, raw->Name()); },
              [&] { raw->OnAfterLoad(); });
  return raw;
}

Asset* AssetDatabase::Find(const TypeInfo& type, const std::string& name) {
  // A loaded match wins even if an unread file of that name comes earlier by path.
  for (const auto& a : m_Loaded)
    if (a->Name() == name && a->IsA(type)) return a.get();
  auto it = m_ByName.find(name);
  if (it == m_ByName.end()) return nullptr;
  for (const std::string& path : it->second) {
    // Catches an asset still being read, which is not in m_Loaded yet. One of another type is
    // passed over and the next path tried.
    if (m_ByPath.count(path)) {
      Asset* loaded = m_ByPath[path];
      if (loaded->IsA(type)) return loaded;
      continue;
    }
    // The type is known only after reading, so a candidate of the wrong type stays loaded.
    if (Asset* a = Load(path); a && a->IsA(type)) return a;
  }
  return nullptr;
}

std::vector<Asset*> AssetDatabase::LoadAll(const TypeInfo& type, const std::string& folder) {
  std::vector<Asset*> out;
  // The slash keeps "Managers" from matching "ManagersOld/A.asset". An empty folder gives an empty
  // prefix, which matches all paths.
  std::string prefix = folder.empty() ? "" : folder + "/";
  std::vector<std::string> paths;
  for (const auto& [name, list] : m_ByName)
    for (const std::string& p : list)
      if (p.rfind(prefix, 0) == 0) paths.push_back(p);
  std::sort(paths.begin(), paths.end());
  for (const std::string& p : paths)
    if (Asset* a = Load(p); a && a->IsA(type)) out.push_back(a);
  return out;
}

bool AssetDatabase::IsLoaded(const std::string& path) const {
  std::string relativePath;
  return NormalizeDataPath(path, relativePath) && m_ByPath.count(relativePath) > 0;
}

// A pointer the database does not own is ignored. The name index keeps the file, so a later Find
// reads it anew.
void AssetDatabase::Unload(Asset* asset) {
  auto it = std::find_if(m_Loaded.begin(), m_Loaded.end(), [&](const auto& p) { return p.get() == asset; });
  if (it == m_Loaded.end()) return;
  // Must come before the erase below, which destroys the asset and the path string with it.
  m_ByPath.erase(asset->assetPath());
  m_Loaded.erase(it);
}

void AssetDatabase::Clear() {
  // The path map holds plain pointers, so it is emptied before the assets go. Forgetting the
  // failures lets those files be tried again.
  m_ByPath.clear();
  m_Failed.clear();
  // Newest first, so an asset goes before those it was read from.
  while (!m_Loaded.empty()) m_Loaded.pop_back();
}

}  // namespace engine
